#pragma once

#include "common/Notices.h"
#include "postprocess/OperationContext.h"
#include "postprocess/PostProcessSettings.h"
#include "record/DataObj.h"

namespace vireon {

// Fractional-octave smoothing of a frequency record in place: column 1's magnitude (as a level
// when its unit is a dB unit, linearly in "Ohm") and column 2's phase as drawn (`phase_invert`:
// the plot turns it by 180°). The delays, the magnitude offset and the weighting are folded into
// the smoothed values. Unchanged, the record as it was, when the record does not suit.
OperationResult SmoothRecord(TDataMeas& record, const SmoothingSettings& settings,
                             bool phase_invert, Notices& notices);

}  // namespace vireon
