#include "record/DistortionBands.h"

#include <algorithm>
#include <cmath>

namespace vireon {
namespace {

// The highest frequency a total counts, as a share of the rate.
constexpr double kTotalTop = 0.485;

std::int64_t BinAtOrBelow(std::int32_t n, double fs, double frequency) {
  return static_cast<std::int64_t>(std::trunc(n * frequency / fs));
}

}  // namespace

std::int64_t HarmonicTotalLastBin(std::int32_t n, double fs, int order) {
  const double top = std::min(kTotalTop * fs, kTotalTop * fs / order);
  return BinAtOrBelow(n, fs, top) + (order == 2 ? 1 : 0);
}

std::int64_t IntermodulationTotalLastBin(std::int32_t n, double fs, double ratio) {
  return BinAtOrBelow(n, fs, std::min(kTotalTop * fs, kTotalTop * fs * std::sqrt(ratio)));
}

}  // namespace vireon
