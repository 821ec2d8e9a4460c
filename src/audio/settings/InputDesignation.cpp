/*
 * Builds the texts of the two input designation lists and converts between a list index, a level
 * calibration slot and a designation's name as scripts or list texts give it. All three lookups
 * work on list indices 0..3, in the order Probe 1, Probe 2, Mic 1, Mic 2.
 */
#include "audio/settings/InputDesignation.h"

#include "common/NumberText.h"

namespace vireon {

namespace {

std::string WithNote(std::string_view name, std::string_view note) {
  return std::string(name) + " (" + std::string(note) + ")";
}

}  // namespace

std::array<std::string, kInputDesignationCount> InputListEntries(double probe1_ohms,
                                                                 double probe2_ohms,
                                                                 std::string_view mic1_file,
                                                                 std::string_view mic2_file) {
  const auto mic = [](std::string_view name, std::string_view file) {
    // A microphone with no calibration file loaded shows a row of dashes in the parentheses.
    return WithNote(name, file.empty() ? std::string_view("------------") : file);
  };
  return {WithNote("Probe 1", FormatDouble(probe1_ohms)),
          WithNote("Probe 2", FormatDouble(probe2_ohms)), mic("Mic 1", mic1_file),
          mic("Mic 2", mic2_file)};
}

int CalibrationSlotOf(int list_index) {
  // List index to slot: Probe 1 (0) maps to slot 2, Probe 2 (1) to 3, Mic 1 (2) to 0, Mic 2 (3) to
  // 1.
  constexpr std::array<int, kInputDesignationCount> kSlots = {2, 3, 0, 1};
  if (list_index < 0 || list_index >= kInputDesignationCount) return -1;
  return kSlots[static_cast<std::size_t>(list_index)];
}

// Linear search of the inverse. kSlots holds each of 0..3 exactly once, so every slot 0..3 finds
// one index and any other slot gives -1.
int ListIndexOfCalibrationSlot(int slot) {
  for (int list_index = 0; list_index < kInputDesignationCount; ++list_index) {
    if (CalibrationSlotOf(list_index) == slot) return list_index;
  }
  return -1;
}

std::optional<int> InputListIndexOf(std::string_view name) {
  constexpr std::array<std::string_view, kInputDesignationCount> kNames = {"Probe1", "Probe2",
                                                                           "Mic1", "Mic2"};
  constexpr std::array<std::string_view, kInputDesignationCount> kListTexts = {"Probe 1", "Probe 2",
                                                                               "Mic 1", "Mic 2"};
  for (int i = 0; i < kInputDesignationCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // Matching is exact and case-sensitive: "probe1" and "Probe 1 (x)" find nothing.
    if (name == kNames[at] || name == kListTexts[at]) return i;
  }
  return std::nullopt;
}

}  // namespace vireon
