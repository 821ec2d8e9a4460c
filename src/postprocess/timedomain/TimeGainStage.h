#pragma once

#include "postprocess/PostProcessSettings.h"
#include "record/DataObj.h"
#include "record/ShownValues.h"

namespace vireon {

// The gain that ends every time-domain operation: channel gains in dB, or a normalisation to a
// peak of magnitude 1 that keeps each channel's polarity.
void ApplyTimeGain(TDataMeas& record, const TimeDomainSettings& settings);

// How math and channel routing leave their result: the gain stage, trace A on channel 1 and
// trace B on channel 2 (none with one channel), and, when the channel count changed, the whole
// record in view, the source's analysis window and both traces auto-scaled; the title "Time
// Domain Data".
void FinishTimeResult(TDataMeas& result, int previous_channels, const TDataMeas& source,
                      const TimeDomainSettings& settings, const ShownValueRules& rules);

}  // namespace vireon
