#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "common/LatestValueExchange.h"
#include "common/Notices.h"
#include "stimulus/CfgStim.h"
#include "stimulus/StimulusSelection.h"
#include "stimulus/StimulusTable.h"
#include "stimulus/generators/NoiseGenerator.h"
#include "stimulus/generators/SampleSource.h"
#include "stimulus/generators/ToneGenerator.h"
#include "stimulus/generators/WavFileGenerator.h"
#include "stimulus/tones/ToneSet.h"

namespace vireon {

// The stimulus the engine plays: chosen at start, restarted at every stimulus period, and asked
// block by block to fill frames of a play buffer. Lives for the program run, so that the noise
// sequence continues from one measurement to the next.
class StimulusGenerator {
 public:
  StimulusGenerator() = default;
  // The noise generator refers to the noise state held here.
  StimulusGenerator(const StimulusGenerator&) = delete;
  StimulusGenerator& operator=(const StimulusGenerator&) = delete;

  // Sets up the generator of the selected stimulus and starts its first period. False, with a
  // notice, when the start must end: an unknown code or an unusable WAV file (whose name is then
  // cleared from the settings).
  bool SelectGenerator(const StimulusSelection& selection, StimulusSettings& settings,
                       const ToneLists& tones, const WavLoader& wav_loader, Notices& notices);
  void ResetPeriod();
  // Writes frames first..last (inclusive) of a stereo buffer in the play format. The synchronous
  // engine's stimuli write output 1 only, leaving output 2 to the sync code.
  void FillStimulus(std::span<std::uint8_t> buffer, std::int32_t first_frame,
                    std::int32_t last_frame);

  void SetPolarity(bool inverted) { inverted_ = inverted; }
  void TogglePolarity() { inverted_ = !inverted_; }
  // Changes to the stimulus while streaming: the user-interface thread posts them, and the pump
  // takes them at the start of its next block (asynchronous) or period (synchronous).
  // New tone lists for the next stepped-tone step (tone stimuli only). The lists are made ready
  // to play here, and lists played before are released here too, so that the pump neither
  // allocates nor frees.
  void PostToneLists(const ToneLists& tones);
  // New output gains, the levels the user sets while measuring.
  void PostOutputGains(const OutputGains& gains);
  bool ChangesPending() const { return posted_tones_.Pending() || posted_gains_.Pending(); }
  // Pump thread: takes what was posted into the generator; true when the stimulus changed. Never
  // waits.
  bool ApplyPostedChanges();

  GeneratorKind Kind() const { return kind_; }
  EngineKind Engine() const { return engine_; }
  int MlsOrder() const { return mls_order_; }
  double ChirpOctavesPerSecond() const { return chirp_octaves_per_second_; }

 private:
  NoiseState noise_;
  std::unique_ptr<SampleSource> source_;
  GeneratorKind kind_ = GeneratorKind::kSilence;
  EngineKind engine_ = EngineKind::kAsynchronous;
  int bits_ = 24;
  bool inverted_ = false;
  int mls_order_ = 0;
  double chirp_octaves_per_second_ = 0.0;
  int play_rate_ = 48000;
  LatestValueExchange<TonePlayers> posted_tones_;
  LatestValueExchange<OutputGains> posted_gains_;
};

}  // namespace vireon
