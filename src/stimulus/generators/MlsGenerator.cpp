/*
 * Plays a maximum-length sequence of the given order on both outputs. Plain play gives two-level
 * samples at 30% of the scaled level; pink play passes the ±1 bits through filter_ and scales them
 * by kPinkLevel. The register is seeded once, at construction.
 */
#include "stimulus/generators/MlsGenerator.h"

#include <cmath>

#include "stimulus/output/SamplePacking.h"

namespace vireon {

namespace {

constexpr double kMlsLevel = 0.3;

// The 16-bit negative level is the bitwise complement of the positive one, -A - 1.
double BitLevel(double amplitude, bool positive, bool sixteen_bit) {
  if (positive) return amplitude;
  // An amplitude of 100 gives +100 and −101 at 16 bits.
  return sixteen_bit ? -std::nearbyint(amplitude) - 1.0 : -amplitude;
}

}  // namespace

MlsGenerator::MlsGenerator(int order, const StimulusSelection& selection, bool pink)
    : SampleSource(FullScale(selection.play_bits), FullScale(selection.play_bits),
                   selection.gains),
      sequence_(MlsRegister::ForOrder(order)),
      pink_(pink),
      sixteen_bit_(selection.play_bits == 16) {
  sequence_.SeedMLS();
}

StereoValue MlsGenerator::Next(bool inverted) {
  const int bit = sequence_.NextMLSBit();
  if (pink_) {
    const double pink = filter_.Next(bit == 1 ? 1.0 : -1.0) * kPinkLevel * (inverted ? -1 : 1);
    return {Scale1() * pink, Scale2() * pink};
  }
  // Inversion swaps which bit value plays the positive level.
  const bool positive = (bit == 1) != inverted;
  return {BitLevel(Scale1() * kMlsLevel, positive, sixteen_bit_),
          BitLevel(Scale2() * kMlsLevel, positive, sixteen_bit_)};
}

}  // namespace vireon
