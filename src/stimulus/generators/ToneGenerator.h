#pragma once

#include <cstdint>
#include <vector>

#include "stimulus/StimulusSelection.h"
#include "stimulus/generators/SampleSource.h"
#include "stimulus/generators/ToneOscillator.h"
#include "stimulus/tones/ToneSet.h"

namespace vireon {

// Lists P and Q made ready to play at one rate. Everything a change of tones allocates happens
// in building them, so that the pump only swaps them in.
struct TonePlayers {
  ToneOscillator output1;  // list P
  ToneOscillator output2;  // list Q
};
TonePlayers PrepareTonePlayers(const ToneLists& lists, int play_rate);

// The fixed and stepped tone stimuli: output 1 plays list P; output 2 plays list Q ("2ch asynch")
// or list P again ("1ch asynch"). The synchronous classes apply the burst envelope: each period
// plays the envelope's length of samples, then silence.
class ToneGenerator : public SampleSource {
 public:
  ToneGenerator(const ToneLists& lists, bool two_channel, std::vector<float> envelope,
                const StimulusSelection& selection);
  void StartPeriod() override;
  StereoValue Next(bool inverted) override;
  // Pump thread: plays `players` from the next sample on (the next step of stepped tones) and
  // hands back the ones played so far, to be released on the thread that built them.
  void SwapPlayers(TonePlayers& players) noexcept;

 private:
  TonePlayers players_;
  bool two_channel_;
  std::vector<float> envelope_;
  std::size_t envelope_position_ = 0;
  // 64-bit, so that hours of tones at high rates do not overflow it. Both lists count from the
  // same start, so one counter serves both.
  std::int64_t counter_ = 0;
};

}  // namespace vireon
