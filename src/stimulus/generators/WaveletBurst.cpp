/*
 * Computes a windowed carrier burst, optionally mixed with a second tone. WaveletShape turns the
 * settings, frequency and rate into per-sample steps once, and Value evaluates any sample.
 * BuildWaveletArray samples the shape for analysis, and WaveletBurstGenerator plays it on output 1
 * from the start of each period.
 */
#include "stimulus/generators/WaveletBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "stimulus/output/SamplePacking.h"

namespace vireon {

namespace {

constexpr double kPi = std::numbers::pi;

// Windows 0 to 2 have closed forms; higher indices select rows of kCosineSumTerms.
enum WindowIndex { kNone = 0, kRaisedCosine = 1, kCosineSquared = 2, kFirstCosineSum = 3 };

// Cosine-sum windows 3..8: Blackman-Harris, Hodie5, Hodie7, FlatTop, Blackman, Hamming.
const std::vector<std::vector<double>> kCosineSumTerms = {
    {0.355768, 0.487396, 0.144232, 0.012604},
    {0.67163459718823, 0.98017116095934, 0.36542092481817, 0.059489208003165, 0.0026481652930186},
    {0.6164032131405, 0.98537119272586, 0.49603771622007, 0.14992232793243, 0.02458719103474,
     0.0017660465148687},
    {0.99944841, 1.9114562, 1.0785782, 0.18316202},
    {0.42, 0.5, 0.08},
    {0.54, 0.46},
};

// Out-of-range windows get no terms, which makes Window return 1. After dividing by the sum of
// magnitudes the window reaches exactly 1 at t = π: for Hamming, 0.54 + 0.46 = 1.
std::vector<double> NormalisedTerms(int window) {
  if (window < kFirstCosineSum || window >= kFirstCosineSum + 6) return {};
  std::vector<double> terms = kCosineSumTerms[static_cast<std::size_t>(window - kFirstCosineSum)];
  double sum = 0.0;
  for (const double a : terms) sum += std::fabs(a);
  for (double& a : terms) a /= sum;
  return terms;
}

}  // namespace

WaveletShape::WaveletShape(const WaveletBurstSettings& settings, double frequency_hz, int play_rate)
    : settings_(settings) {
  const double c = settings.cycles;
  const double f = frequency_hz;
  // At 48000 Hz, 3 cycles of 1000 Hz give B = 144, so samples 0..144 play. A frequency of 0 makes
  // `burst` infinite, and B becomes -1.
  const double burst = play_rate * c / f;
  // A frequency the acquisition has not set yet plays silence.
  burst_length_ = std::isfinite(burst) && burst >= 0.0 && burst < 2147483647.0
                      ? static_cast<std::int32_t>(std::trunc(burst))
                      : -1;
  carrier_step_ = 2.0 * kPi * f / play_rate;
  // The angle is 0 at mid-burst, and the carrier chosen is zero at both ends: 1.5 cycles gives
  // cos(−1.5π) = 0, and 2 cycles gives sin(−2π) = 0.
  cosine_carrier_ = static_cast<long long>(std::nearbyint(2.0 * c)) % 2 != 0;
  const double second_level = std::pow(10.0, settings.second_tone_db / 20.0);
  // At 0 dB the second tone's share is 0.5; at −20 dB it is 0.1 / 1.1 ≈ 0.09. A multiple of 1
  // means no second tone.
  mix_ = settings.second_tone_multiple != 1.0 ? second_level / (second_level + 1.0) : 0.0;
  second_step_ = 2.0 * kPi * f * settings.second_tone_multiple / play_rate;
  // φ2 equals π·multiple·C + π/2, so the second tone is a sine centred on mid-burst.
  second_phase_ = 2.0 * kPi * f * settings.second_tone_multiple * (c / (2.0 * f)) + kPi / 2.0;
  window_step_ = 2.0 * kPi * f / (c * play_rate);
  window_terms_ = NormalisedTerms(settings.window);
}

double WaveletShape::Window(double n) const {
  switch (settings_.window) {
    case kNone:
      return 1.0;
    case kRaisedCosine:
      // Half a sine: 0 at n = 0, 1 at mid-burst, 0 again at n = B.
      return std::cos(n * window_step_ / 2.0 - kPi / 2.0);
    case kCosineSquared: {
      const double w = std::cos(n * window_step_ / 2.0 - kPi / 2.0);
      return w * w;
    }
    default:
      break;
  }
  if (window_terms_.empty()) return 1.0;
  // cos(i·t) by the Chebyshev recurrence: one cosine per sample however many terms.
  const double cos_t = std::cos(n * window_step_);
  double previous = 1.0;
  double current = cos_t;
  double w = window_terms_[0];
  for (std::size_t i = 1; i < window_terms_.size(); ++i) {
    // Odd terms subtract, so at the edges (t = 0) the window is a0 − a1 + a2 − …
    w += i % 2 == 0 ? window_terms_[i] * current : -window_terms_[i] * current;
    const double next = 2.0 * cos_t * current - previous;
    previous = current;
    current = next;
  }
  return w;
}

double WaveletShape::Value(std::int64_t n) const {
  // With B = -1 every sample is silent.
  if (n < 0 || n > burst_length_) return 0.0;
  const double x = static_cast<double>(n);
  const double angle = x * carrier_step_ - settings_.cycles * kPi;
  const double carrier = cosine_carrier_ ? std::cos(angle) : std::sin(angle);
  const double second = std::cos(x * second_step_ - second_phase_);
  return Window(x) * (mix_ * second + (1.0 - mix_) * carrier);
}

std::vector<double> BuildWaveletArray(const WaveletBurstSettings& settings, double frequency_hz,
                                      int play_rate, std::int32_t length) {
  const WaveletShape shape(settings, frequency_hz, play_rate);
  // A negative length gives an empty array.
  std::vector<double> values(static_cast<std::size_t>(std::max(length, 0)));
  for (std::size_t n = 0; n < values.size(); ++n) {
    values[n] = shape.Value(static_cast<std::int64_t>(n));
  }
  return values;
}

WaveletBurstGenerator::WaveletBurstGenerator(const WaveletBurstSettings& settings,
                                             const StimulusSelection& selection)
    : SampleSource(FullScale(selection.play_bits) * 0.99, 0.0, selection.gains),
      shape_(settings, selection.wavelet_frequency_hz, selection.play_rate) {}

StereoValue WaveletBurstGenerator::Next(bool inverted) {
  // position_ keeps counting past B, where Value returns 0, so the burst is followed by silence
  // until StartPeriod.
  const double value = Scale1() * shape_.Value(position_++);
  return {inverted ? -value : value, 0.0};
}

}  // namespace vireon
