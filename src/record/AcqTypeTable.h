#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "record/AcqType.h"

namespace vireon {

// The families of acquisition types that the analysis and the windows treat alike.
enum class AcqClass {
  kTime,
  kImpulse,
  kAsynchronousImpulse,  // recovered from the chirp ReSync, no frequency record
  kFftSpectrum,
  kRtaSpectrum,
  kFreqResp,
  kLiveMonitor,
  kImpedance,
  kComponentTrack,
  kDistortion,
  kDisplacement,
  kWavelet,
  kCustom,
};

// What the controller, the analysis and the windows need to know of an acquisition type.
struct AcqTypeFacts {
  AcqType type;
  std::string_view name;  // the text of the acquisition list
  AcqClass acq_class;
  bool reads_second_input;  // its own analysis divides by or shows input 2, whatever the stimulus
  bool shows_time;          // its primary plot shows the time record, not the frequency one
  bool single_pass;         // stops by itself after one pass
  bool analysis_available;  // measurable in this version
};

inline constexpr int kAcquisitionItemCount = 28;

// The entries in list order: the list item is the index.
std::span<const AcqTypeFacts> AcqTypeTable();
const AcqTypeFacts& FactsOf(AcqType type);

// The list item of a type and the type of a list item (nullopt for an item outside the list).
int ItemOfAcqType(AcqType type);
std::optional<AcqType> AcqTypeOfItem(int item);

// The type of a code read from outside; nullopt for a code outside the list (27 is the list item
// of 99, not a code).
std::optional<AcqType> AcqTypeOf(int code);

}  // namespace vireon
