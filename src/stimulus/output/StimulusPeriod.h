#pragma once

#include <cstdint>

#include "stimulus/CfgStim.h"
#include "stimulus/StimulusSelection.h"
#include "stimulus/StimulusTable.h"

namespace vireon {

// The record length of one stimulus period: an MLS period, else `other_length` (the
// acquisition's record length; a chirp plays its sweep, after its pre-delay when asynchronous,
// at the start of each such period, which is at least that long).
std::int32_t StimulusRecordLength(const StimulusType& type, const StimulusSettings& settings,
                                  const StimulusSelection& selection, std::int32_t other_length);

}  // namespace vireon
