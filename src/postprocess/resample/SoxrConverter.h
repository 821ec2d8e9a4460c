#pragma once

#include <span>
#include <vector>

#include "postprocess/OperationContext.h"

namespace vireon {

// Whole-channel conversion with libsoxr's very high quality, linear-phase recipe. The output
// is aligned with the input in time (an impulse at sample k comes out at round(k · to / from))
// and holds exactly round(to / from · length) samples.
class SoxrConverter final : public SampleRateConverter {
 public:
  std::vector<float> Convert(std::span<const float> samples, double from_rate,
                             double to_rate) const override;
};

}  // namespace vireon
