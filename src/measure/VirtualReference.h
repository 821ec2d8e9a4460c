#pragma once

#include <optional>

#include "common/Notices.h"
#include "measure/StartPlan.h"
#include "record/DataObj.h"

namespace vireon {

struct StimulusSettings;

// The pass a wire from output 1 would bring to input 1 over one period of the plan's synchronous
// stimulus, in volts: each played sample over the play format's full scale times the peak volts
// of a full-scale sine at 0 dB (√2 × the output's calibration), laid into the record as the
// synchronous engine lays the period out: an MLS period wrapped around from d samples in (d the
// converter delay, which its pre-roll leaves), any other stimulus from the record's start.
// None, with a notice, when the stimulus cannot play.
std::optional<TDataMeas> VirtualReferencePass(const StartPlan& plan, StimulusSettings& stimulus,
                                              double output_vrms_at_0db, Notices& notices);

}  // namespace vireon
