#include "measure/acquisition/AcquisitionSettings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace vireon {

std::int32_t LimitFftSize(std::int64_t requested) {
  const std::int64_t limited = std::clamp<std::int64_t>(requested, kMinFftSize, kMaxFftSize);
  return static_cast<std::int32_t>(std::bit_floor(static_cast<std::uint64_t>(limited)));
}

std::int32_t LimitAcqSize(std::int64_t requested) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(requested, kMinFftSize, kMaxFftSize));
}

int LimitAvgTarget(std::int64_t requested) {
  return static_cast<int>(std::clamp<std::int64_t>(requested, kMinAvgTarget, kMaxAvgTarget));
}

int LimitRtaResolution(int requested) { return std::clamp(requested, 1, 48); }

double LimitAutoStopSeconds(double requested) {
  constexpr double kLongest = 1000000.0;
  // A time-out that is no number must not stop a run early: it waits as long as allowed.
  if (!std::isfinite(requested)) return kLongest;
  return std::clamp(requested, 0.0001, kLongest);
}

}  // namespace vireon
