#pragma once

#include <optional>
#include <string>

#include "record/AcqType.h"
#include "stimulus/StimCode.h"

namespace vireon {

// Whether the analysis of this pair reads input 2, so both inputs are captured.
bool NeedsSecondInput(StimCode stim_code, AcqType acq_type);

// The message a start shows for a type whose analysis is not available in this version; nullopt
// when it can be measured.
std::optional<std::string> UnavailableAnalysisMessage(AcqType acq_type);

}  // namespace vireon
