#pragma once

#include "record/DataObj.h"

namespace vireon {

enum class SpectralOperation { kDivide, kMultiply };

// The spectra of x and y, each zero-padded to `length` (a power of two), multiplied or divided
// (X·conj(Y)/|Y|²) bin by bin and transformed back; the first `keep` samples. A quotient bin
// where |Y|² ≤ divide_floor gives 0.
DataArray CombineSpectra(const DataArray& x, const DataArray& y, std::size_t length,
                         std::size_t keep, SpectralOperation operation, double divide_floor);

// Replaces column 0 (and column 1) of the sampled numerator by its deconvolution with the
// divisor (spectral division over Pow2Ceil of the longer length): "DeConvolved Ch1"/"Ch2". A
// bin where the divisor's spectrum is exactly zero gives 0. Records of other types or unequal
// sample rates are left unchanged.
void Deconvolve(TDataMeas& numerator, const TDataMeas& divisor);

// The same with the product of the spectra: "Convolved Ch1"/"Ch2".
void Convolve(TDataMeas& record, const TDataMeas& other);

}  // namespace vireon
