/*
 * Turns a level in dB into a linear output gain, scaled by the calibrated full level and by the
 * balance between the two outputs.
 */
#include "stimulus/output/OutputGain.h"

#include <algorithm>
#include <cmath>

namespace vireon {

double OutputBalance(double own_scale, double other_scale) {
  return own_scale > other_scale ? other_scale / own_scale : 1.0;
}

double FullLevelFactor(const OutputLevel& output) {
  return output.maximum_code / 8388608.0 * OutputBalance(output.own_scale, output.other_scale);
}

double OutputGain(const OutputLevel& output) {
  if (!output.enabled) return 0.0;
  const double gain = std::pow(10.0, output.level_db / 20.0) * FullLevelFactor(output);
  if (std::isnan(gain)) return 0.0;
  // Example: 0 dB with full code and equal scales gives 1.0, which is clamped to 0.999.
  return std::clamp(gain, 0.0, kMaxOutputGain);
}

}  // namespace vireon
