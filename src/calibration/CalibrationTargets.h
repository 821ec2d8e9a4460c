#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vireon {

// What one calibration target stands for.
enum class TargetKind { kMicrophone, kProbe, kOutput, kBalance };

struct CalibrationTarget {
  int index;
  std::string_view entry;       // the list text
  std::string_view key_suffix;  // what the calibration file's keys end in
  TargetKind kind;
  int input;  // 1 or 2 for the input targets, 0 for the others
  double default_value;
};

inline constexpr int kCalibrationTargetCount = 11;
inline constexpr int kOutput1Target = 8;
inline constexpr int kOutput2Target = 9;
inline constexpr int kBalanceTarget = 10;

// The targets in list order; a target's index is its position.
const std::array<CalibrationTarget, kCalibrationTargetCount>& CalibrationTargets();
const CalibrationTarget& TargetAt(int index);

// The target of an input's calibration slot (Mic1 = 0, Mic2 = 1, Probe1 = 2, Probe2 = 3).
const CalibrationTarget& InputTarget(int input, int slot);
// The microphone or probe, 1 or 2, that an input target calibrates on its input.
int SensorOfTarget(const CalibrationTarget& target);

// A target named by its index ("2") or its list text ("Input 1 as Probe1"); none otherwise.
std::optional<int> ParseTarget(std::string_view text);

}  // namespace vireon
