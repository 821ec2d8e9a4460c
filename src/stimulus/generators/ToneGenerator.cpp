/*
 * Plays tone lists P and Q through two ToneOscillators that share one sample counter, optionally
 * under a burst envelope. PrepareTonePlayers does the copying and rate setting, so the pump only
 * swaps ready players in. StartPeriod rewinds the counter and the envelope.
 */
#include "stimulus/generators/ToneGenerator.h"

#include <utility>

#include "stimulus/output/SamplePacking.h"

namespace vireon {

TonePlayers PrepareTonePlayers(const ToneLists& lists, int play_rate) {
  // Copies, so the rate is set on these and not on the caller's lists.
  SineParsArray p = lists.p;
  SineParsArray q = lists.q;
  SetToneRate(p, play_rate);
  SetToneRate(q, play_rate);
  TonePlayers players;
  players.output1.SetList(p);
  players.output2.SetList(q);
  return players;
}

ToneGenerator::ToneGenerator(const ToneLists& lists, bool two_channel, std::vector<float> envelope,
                             const StimulusSelection& selection)
    : SampleSource(FullScale(selection.play_bits), FullScale(selection.play_bits),
                   selection.gains),
      players_(PrepareTonePlayers(lists, selection.play_rate)),
      two_channel_(two_channel),
      envelope_(std::move(envelope)) {}

// The counter is not reset, so the new players continue from the next sample number.
void ToneGenerator::SwapPlayers(TonePlayers& players) noexcept { std::swap(players_, players); }

// Each period starts the tones afresh, so that every synchronous period plays the same burst.
void ToneGenerator::StartPeriod() {
  counter_ = 0;
  envelope_position_ = 0;
}

StereoValue ToneGenerator::Next(bool inverted) {
  double factor = inverted ? -1.0 : 1.0;
  if (!envelope_.empty()) {
    // Past the envelope the factor is 0: with a 480-sample envelope, sample 480 onward is silent
    // until StartPeriod.
    factor *= envelope_position_ < envelope_.size() ? envelope_[envelope_position_] : 0.0;
    ++envelope_position_;
  }
  const std::int64_t n = counter_++;
  const double p = players_.output1.Value(n);
  // One-channel stimuli play list P on both outputs, each through its own scale.
  if (!two_channel_) return {Scale1() * p * factor, Scale2() * p * factor};
  return {Scale1() * p * factor, Scale2() * players_.output2.Value(n) * factor};
}

}  // namespace vireon
