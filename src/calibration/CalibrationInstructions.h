#pragma once

#include <string>
#include <vector>

#include "calibration/CalibrationTargets.h"

namespace vireon {

// The calibration window's instructions for a target, line by line.
std::vector<std::string> InstructionLines(TargetKind kind);

// The unit of a target's expected value: "dBSPL" for a microphone calibrated "as SPL", else
// "Vrms".
std::string ExpectedUnit(TargetKind kind, bool as_spl);

}  // namespace vireon
