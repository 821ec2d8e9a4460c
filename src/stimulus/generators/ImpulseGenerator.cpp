/*
 * Emits one pulse per period at 30% of full scale on output 1; every other sample is silent, and
 * output 2 always is.
 */
#include "stimulus/generators/ImpulseGenerator.h"

#include "stimulus/output/SamplePacking.h"

namespace vireon {

namespace {
constexpr std::int64_t kImpulseIndex = 40;
}  // namespace

ImpulseGenerator::ImpulseGenerator(const StimulusSelection& selection)
    : SampleSource(FullScale(selection.play_bits) * 0.3, 0.0, selection.gains) {}

StereoValue ImpulseGenerator::Next(bool inverted) {
  // Counting continues past the pulse, so a second pulse plays only after StartPeriod resets
  // position_.
  if (position_++ != kImpulseIndex) return {};
  return {inverted ? -Scale1() : Scale1(), 0.0};
}

}  // namespace vireon
