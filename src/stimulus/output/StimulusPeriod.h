#pragma once

#include <cstdint>

#include "stimulus/CfgStim.h"
#include "stimulus/StimulusSelection.h"
#include "stimulus/StimulusTable.h"

namespace vireon {

// The record length of one stimulus period: an MLS period, a synchronous chirp's sweep, else
// `other_length` (the acquisition's record length; an asynchronous chirp plays its pre-delay
// and its sweep at the start of each such period, which is at least that long).
std::int32_t StimulusRecordLength(const StimulusType& type, const StimulusSettings& settings,
                                  const StimulusSelection& selection, std::int32_t other_length);

}  // namespace vireon
