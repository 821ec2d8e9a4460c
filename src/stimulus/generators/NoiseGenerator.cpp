#include "stimulus/generators/NoiseGenerator.h"

#include "stimulus/output/SamplePacking.h"

namespace vireon {

namespace {

// Uniform noise in ±0.5 peaks at 0.15 of full scale at 24 bits and at 0.5 at 16 bits.
double NoiseLevel(int bits, bool pink) {
  if (pink) return kPinkLevel;
  return bits == 16 ? 1.0 : 0.3;
}

}  // namespace

NoiseGenerator::NoiseGenerator(NoiseState& state, const StimulusSelection& selection, bool pink)
    : SampleSource(FullScale(selection.play_bits) * NoiseLevel(selection.play_bits, pink),
                   FullScale(selection.play_bits) * NoiseLevel(selection.play_bits, pink),
                   selection.gains),
      state_(state),
      pink_(pink) {}

StereoValue NoiseGenerator::Next(bool inverted) {
  const double white = state_.NextUniform();
  double value = pink_ ? filter_.Next(white) : white;
  if (inverted) value = -value;
  return {Scale1() * value, Scale2() * value};
}

}  // namespace vireon
