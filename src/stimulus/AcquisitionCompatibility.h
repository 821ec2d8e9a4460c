#pragma once

#include <optional>

#include "record/AcqType.h"
#include "stimulus/StimCode.h"

namespace vireon {

// Which acquisition types the main window lets the user pick with a stimulus.
bool IsAcquisitionCompatible(StimCode stim_code, AcqType acq_type);

// The first compatible acquisition type in list order; nullopt when none is.
std::optional<AcqType> FirstCompatibleAcquisition(StimCode stim_code);

}  // namespace vireon
