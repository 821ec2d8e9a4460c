#pragma once

#include <cstdint>

namespace vireon {

// The bins of an n-point transform at rate fs up to which a chirp distortion measurement counts
// an order towards its totals, and up to which its total and intermodulation curves are drawn:
// harmonics to 0.485·fs / order (the second one bin further), intermodulation orders to
// 0.485·fs·√r for the pair's frequency ratio r: past them the order's own frequency, or the
// pair's upper tone, lies in the top 3 % of the band.
std::int64_t HarmonicTotalLastBin(std::int32_t n, double fs, int order);
std::int64_t IntermodulationTotalLastBin(std::int32_t n, double fs, double ratio);

}  // namespace vireon
