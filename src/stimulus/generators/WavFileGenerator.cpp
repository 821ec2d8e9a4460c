/*
 * Plays decoded WAV samples scaled per output, either once per period or looped, with position_
 * shared by both channels.
 */
#include "stimulus/generators/WavFileGenerator.h"

#include "stimulus/output/SamplePacking.h"

namespace vireon {

WavFileGenerator::WavFileGenerator(WavSamples samples, const StimulusSelection& selection,
                                   bool synchronous)
    : SampleSource(FullScale(selection.play_bits), FullScale(selection.play_bits),
                   selection.gains),
      samples_(std::move(samples)),
      synchronous_(synchronous) {
  // Channel 2 is replaced by channel 1 when it is empty or differs in length, so one position
  // indexes both safely.
  if (samples_.channel2.size() != samples_.channel1.size()) samples_.channel2 = samples_.channel1;
}

StereoValue WavFileGenerator::Next(bool inverted) {
  const std::size_t length = samples_.channel1.size();
  // For length 1000 and position 1000, an asynchronous source wraps to 0; a synchronous one
  // returns silence until StartPeriod.
  if (position_ >= length) {
    if (synchronous_ || length == 0) return {};
    position_ = 0;
  }
  const double sign = inverted ? -1.0 : 1.0;
  const StereoValue value{sign * Scale1() * samples_.channel1[position_],
                          sign * Scale2() * samples_.channel2[position_]};
  ++position_;
  return value;
}

}  // namespace vireon
