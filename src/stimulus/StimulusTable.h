#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "stimulus/StimCode.h"

namespace vireon {

// The stimulus types of the main window's list, in list order, with the code each maps to, the
// generator that plays it, the engine that streams it and what the analysis needs to know of it.

enum class GeneratorKind {
  kMlsSynchronous = 0,
  kTones = 1,
  kWavFile = 2,
  kImpulse = 3,
  kChirp = 5,
  kWhiteNoise = 6,
  kPinkNoise = 7,
  kPinkMlsSynchronous = 8,
  kSilence = 9,
  kMlsAsynchronous = 10,
  kPinkMlsAsynchronous = 11,
  kWaveletBurst = 12,
};

// Generators that play a maximum-length sequence (plain or pink, either engine).
inline bool IsMls(GeneratorKind kind) {
  return kind == GeneratorKind::kMlsSynchronous || kind == GeneratorKind::kPinkMlsSynchronous ||
         kind == GeneratorKind::kMlsAsynchronous || kind == GeneratorKind::kPinkMlsAsynchronous;
}

enum class EngineKind { kSynchronous, kAsynchronous };

struct StimulusType {
  std::string_view name;
  StimCode code;
  GeneratorKind kind;
  EngineKind engine;
  bool resync;          // an asynchronous chirp or MLS that the analysis realigns to its period
  bool stepped;         // stepped tones: each pass plays the next step
  bool two_channel;     // tones with their own list on output 2
  bool aligns_to_line;  // successive periods start on the mains cycle, so averaging cancels hum
};

inline constexpr int kStimNone = ToInt(StimCode::None);

std::span<const StimulusType> StimulusTypes();  // the 19 entries in list order
const StimulusType& FactsOf(StimCode code);
// The entry of a stimulus code read from outside; nullptr for an unknown code.
const StimulusType* FindStimulus(int code);
std::optional<StimCode> StimCodeOf(int code);

// Tones that stay at their frequencies for the whole measurement.
inline bool IsFixedTones(const StimulusType& type) {
  return type.kind == GeneratorKind::kTones && !type.stepped;
}

}  // namespace vireon
