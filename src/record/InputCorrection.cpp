/*
 * Holds input corrections as complex values C(f): a callback gives C per input kind, and
 * CorrectionTable stores it as straight segments over a grid even in ln f. Through builds the
 * segments from values at the grid points, At looks up a frequency, ClearMicCorrection resets a
 * table to C = 1, and ApplyInputCorrection multiplies spectrum bins by C.
 */
#include "record/InputCorrection.h"

#include <algorithm>
#include <cmath>

namespace vireon {
namespace {

// The grid's step in ln f and its reciprocal, the points per e-fold of frequency.
constexpr double kGridStep = 0.005300967848924462231;
// Being 1/kGridStep, it makes Position and GridFrequency inverses: Position(GridFrequency(k)) =
// (ln 5 + kGridStep·k)·kPointsPerLn − kPositionOffset = k.
constexpr double kPointsPerLn = 188.64479628996327591;
constexpr double kPositionOffset = 303.61208667329424876;  // ln(5 Hz) points
constexpr double kLowestGridFrequency = 5.0;

}  // namespace

std::complex<double> CorrectionAt(const InputCorrection& correction, std::uint8_t input_kind,
                                  double frequency) {
  // With no callback, every input is uncorrected.
  if (!correction) return 1.0;
  return correction(input_kind, frequency).value_or(1.0);
}

double CorrectionTable::Position(double frequency) {
  return std::log(frequency) * kPointsPerLn - kPositionOffset;
}

double CorrectionTable::GridFrequency(std::size_t k) {
  return kLowestGridFrequency * std::exp(kGridStep * static_cast<double>(k));
}

std::complex<double> CorrectionTable::At(double frequency) const {
  // A frequency of 0 or below is taken at grid point 0.
  return AtPosition(frequency > 0 ? Position(frequency) : 0.0);
}

std::complex<double> CorrectionTable::AtPosition(double u) const {
  const std::size_t count =
      std::min({SlopeRe.size(), InterceptRe.size(), SlopeIm.size(), InterceptIm.size()});
  if (count == 0) return 1.0;
  // Only the segment index is clamped; u itself is not, so below the grid or above its end the
  // first or last segment's line is extended. For u = 12.7 the value is 12.7·Slope[12] +
  // Intercept[12].
  const double segment = std::clamp(std::trunc(u), 0.0, static_cast<double>(count - 1));
  const auto index = static_cast<std::size_t>(segment);
  return {u * SlopeRe[index] + InterceptRe[index], u * SlopeIm[index] + InterceptIm[index]};
}

CorrectionTable CorrectionTable::Through(std::span<const std::complex<double>> grid_values) {
  const std::size_t n = grid_values.size();
  CorrectionTable table;
  table.SlopeRe.resize(n);
  table.InterceptRe.resize(n);
  table.SlopeIm.resize(n);
  table.InterceptIm.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    // The slope runs from point k to k+1; for the last point, min(k+1, n−1) and min(k, n−2) give
    // n−1 and n−2, so it repeats the one before. A single value gets slope 0.
    const std::complex<double> slope =
        n < 2 ? 0.0 : grid_values[std::min(k + 1, n - 1)] - grid_values[std::min(k, n - 2)];
    const double u = static_cast<double>(k);
    table.SlopeRe[k] = slope.real();
    table.SlopeIm[k] = slope.imag();
    // The intercept puts the line through the value at u = k, so with its slope it also meets the
    // value at k+1 and segments join.
    table.InterceptRe[k] = grid_values[k].real() - u * slope.real();
    table.InterceptIm[k] = grid_values[k].imag() - u * slope.imag();
  }
  return table;
}

void ClearMicCorrection(MicCorrectionSet& set) {
  CorrectionTable& t = set.Table;
  t.SlopeRe.assign(CorrectionTable::kGridPoints, 0.0);
  t.SlopeIm.assign(CorrectionTable::kGridPoints, 0.0);
  t.InterceptIm.assign(CorrectionTable::kGridPoints, 0.0);
  // Zero slopes with intercept 1 give C = 1 at every position.
  t.InterceptRe.assign(CorrectionTable::kGridPoints, 1.0);
  set.RefMagnitude = 100.0;
}

void ApplyInputCorrection(std::span<double> re, std::span<double> im, std::uint8_t input_kind,
                          std::span<const double> frequencies, const InputCorrection& correction) {
  if (!correction) return;
  // Only bins present in all three spans are corrected.
  const std::size_t count = std::min({re.size(), im.size(), frequencies.size()});
  for (std::size_t k = 0; k < count; ++k) {
    const std::optional<std::complex<double>> c = correction(input_kind, frequencies[k]);
    // Returning at the first none leaves that bin and all later ones unchanged.
    if (!c) return;  // this input has no table
    const std::complex<double> corrected = std::complex<double>(re[k], im[k]) * *c;
    re[k] = corrected.real();
    im[k] = corrected.imag();
  }
}

}  // namespace vireon
