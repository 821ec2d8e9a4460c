/*
 * Holds the fixed table of the 19 stimulus types in list order and answers lookups by code.
 * StimulusTypes exposes the table as it is for the list. FactsOf expects a code that has a row.
 * FindStimulus and StimCodeOf check an integer from outside against the table. Nothing changes the
 * table, and each lookup is a linear scan over the constexpr array.
 */
#include "stimulus/StimulusTable.h"

#include <algorithm>
#include <array>

namespace vireon {

namespace {

using enum GeneratorKind;
using enum StimCode;
constexpr EngineKind kSync = EngineKind::kSynchronous;
constexpr EngineKind kAsync = EngineKind::kAsynchronous;

// Rows follow list order, not code values: ChirpSynchronous (17) is fourth, after the three ReSync
// rows. Only the ReSync rows set resync. Every synchronous row except stepped tones aligns to the
// line, and of the asynchronous rows only Chirp (ReSync) does.
constexpr std::array<StimulusType, 19> kStimulusTypes = {{
    // name, code, generator, engine, resync, stepped, two channel, aligns to line
    {"Chirp (ReSync)", ChirpResync, kChirp, kAsync, true, false, false, true},
    {"MLS (ReSync)", MlsResync, kMlsAsynchronous, kAsync, true, false, false, false},
    {"MLS/Pink (ReSync)", MlsPinkResync, kPinkMlsAsynchronous, kAsync, true, false, false, false},
    {"Chirp (synchronous)", ChirpSynchronous, kChirp, kSync, false, false, false, true},
    {"IMpulse (synchronous)", ImpulseSynchronous, kImpulse, kSync, false, false, false, true},
    {"MLS (synchronous)", MlsSynchronous, kMlsSynchronous, kSync, false, false, false, true},
    {"MLS/Pink(synchronous)", MlsPinkSynchronous, kPinkMlsSynchronous, kSync, false, false, false,
     true},
    {"Fixed Tones (synchronous)", FixedTonesSynchronous, kTones, kSync, false, false, false, true},
    {"Fixed Tones (1ch asynch)", FixedTones1chAsynch, kTones, kAsync, false, false, false, false},
    {"Fixed Tones (2ch asynch)", FixedTones2chAsynch, kTones, kAsync, false, false, true, false},
    {"Stepped Tones(synchronous)", SteppedTonesSynchronous, kTones, kSync, false, true, false,
     false},
    {"Stepped Tones(1ch asynch)", SteppedTones1chAsynch, kTones, kAsync, false, true, false, false},
    {"Stepped Tones(2ch asynch)", SteppedTones2chAsynch, kTones, kAsync, false, true, true, false},
    {"WAV File (synch)", WavFileSynch, kWavFile, kSync, false, false, false, true},
    {"WAV File (asynch)", WavFileAsynch, kWavFile, kAsync, false, false, false, false},
    {"White Noise", WhiteNoise, kWhiteNoise, kAsync, false, false, false, false},
    {"Pink Noise", PinkNoise, kPinkNoise, kAsync, false, false, false, false},
    {"WaveletBurst(synchronous)", WaveletBurstSynchronous, kWaveletBurst, kSync, false, false,
     false, true},
    {"None", None, kSilence, kAsync, false, false, false, false},
}};

}  // namespace

std::span<const StimulusType> StimulusTypes() { return kStimulusTypes; }

const StimulusType& FactsOf(StimCode code) {
  // The find result is dereferenced unchecked, so callers must pass a code that has a row;
  // integers from outside go through FindStimulus instead.
  return *std::find_if(kStimulusTypes.begin(), kStimulusTypes.end(),
                       [code](const StimulusType& type) { return type.code == code; });
}

const StimulusType* FindStimulus(int code) {
  for (const StimulusType& type : kStimulusTypes) {
    // Compares as integers, so an outside value never has to be cast to StimCode before it is
    // known to be valid.
    if (ToInt(type.code) == code) return &type;
  }
  return nullptr;
}

std::optional<StimCode> StimCodeOf(int code) {
  const StimulusType* type = FindStimulus(code);
  // 99 maps to None, while a code with no row, such as 50, gives nullopt.
  return type != nullptr ? std::optional(type->code) : std::nullopt;
}

}  // namespace vireon
