/*
 * Holds the fixed table of the eleven calibration targets and maps a target to and from its index,
 * an input slot or its list text. The table's order is the index: input 1 takes 0–3 and input 2
 * takes 4–7, each as Mic1, Mic2, Probe1, Probe2, then the two outputs and the balance.
 */
#include "calibration/CalibrationTargets.h"

#include <charconv>

namespace vireon {
namespace {

constexpr double kMicrophoneDefault = 1.0;
constexpr double kProbeDefault = 1.5e-06;
constexpr double kOutputDefault = 1.0;

// Each entry's first field must equal its position, because TargetAt looks targets up by position
// while ParseTarget and SensorOfTarget use the stored index.
constexpr std::array<CalibrationTarget, kCalibrationTargetCount> kTargets = {{
    {0, "Input 1 as Mic1", "Input1 as Mic1", TargetKind::kMicrophone, 1, kMicrophoneDefault},
    {1, "Input 1 as Mic2", "Input1 as Mic2", TargetKind::kMicrophone, 1, kMicrophoneDefault},
    {2, "Input 1 as Probe1", "Input1 as Probe1", TargetKind::kProbe, 1, kProbeDefault},
    {3, "Input 1 as Probe2", "Input1 as Probe2", TargetKind::kProbe, 1, kProbeDefault},
    {4, "Input 2 as Mic1", "Input2 as Mic1", TargetKind::kMicrophone, 2, kMicrophoneDefault},
    {5, "Input 2 as Mic2", "Input2 as Mic2", TargetKind::kMicrophone, 2, kMicrophoneDefault},
    {6, "Input 2 as Probe1", "Input2 as Probe1", TargetKind::kProbe, 2, kProbeDefault},
    {7, "Input 2 as Probe2", "Input2 as Probe2", TargetKind::kProbe, 2, kProbeDefault},
    {8, "Output1", "Output1", TargetKind::kOutput, 0, kOutputDefault},
    {9, "Output2", "Output2", TargetKind::kOutput, 0, kOutputDefault},
    // The balance is a curve: its value is never used and is written as 0.
    {10, "ChBalance for Z", "Ch Balance for Z", TargetKind::kBalance, 0, 0.0},
}};

}  // namespace

const std::array<CalibrationTarget, kCalibrationTargetCount>& CalibrationTargets() {
  return kTargets;
}

const CalibrationTarget& TargetAt(int index) {
  // at() throws std::out_of_range for an index outside 0–10.
  return kTargets.at(static_cast<std::size_t>(index));
}

const CalibrationTarget& InputTarget(int input, int slot) {
  // Example: input 2, slot 2 (Probe1) gives (2 - 1) * 4 + 2 = 6, "Input 2 as Probe1"; slot must be
  // 0–3 to stay within the input's four entries.
  return TargetAt((input - 1) * 4 + slot);
}

int SensorOfTarget(const CalibrationTarget& target) {
  // Each input's slots alternate: Mic1, Mic2, Probe1, Probe2.
  return target.index % 2 + 1;
}

std::optional<int> ParseTarget(std::string_view text) {
  int index = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  // The number must fill the whole text: "2" gives 2, while "2x" or " 2" fail here and are tried
  // as list text.
  if (error == std::errc() && end == text.data() + text.size()) {
    if (index >= 0 && index < kCalibrationTargetCount) return index;
    // A whole number outside 0–10 gives none without the name search.
    return std::nullopt;
  }
  for (const CalibrationTarget& target : kTargets) {
    // The match is exact and against the list text, not the key suffix: "Input 1 as Probe1"
    // matches, "Input1 as Probe1" does not.
    if (target.entry == text) return target.index;
  }
  return std::nullopt;
}

}  // namespace vireon
