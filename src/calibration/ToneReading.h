#pragma once

#include <cstdint>
#include <span>

namespace vireon {

// The test frequency on the analysis grid: rate / n × round(f / (rate / n)), n the acquisition
// size, so that a steady tone falls on one bin and leaks into none.
double TestFrequencyOnBin(double frequency, int rate, std::int32_t n);

// The rms level, in dB re one unit of the samples, of the component at `frequency` (a bin of
// the record's length): the spectrum's bin read with a rectangular window, which is exact for a
// tone on the bin.
double RmsLevelAtBinDb(std::span<const double> samples, double frequency, int rate);

}  // namespace vireon
