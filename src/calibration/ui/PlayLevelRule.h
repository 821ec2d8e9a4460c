#pragma once

#include "widgets/TEditRealSpin.h"

namespace vireon {

// The play level edit of the calibration windows: both outputs' level in dB, at most 0.
inline constexpr SpinRule kPlayLevelRule{.min = -140.0, .max = 0.0, .step = StepModeT::smReal,
                                         .step_size = 1.0, .eng_units = false, .units = "dB"};

}  // namespace vireon
