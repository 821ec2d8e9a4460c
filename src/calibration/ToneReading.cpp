#include "calibration/ToneReading.h"

#include <cmath>
#include <numbers>

#include "record/NumericHelpers.h"

namespace vireon {

double TestFrequencyOnBin(double frequency, int rate, std::int32_t n) {
  const double bin_width = static_cast<double>(rate) / n;
  return bin_width * std::nearbyint(frequency / bin_width);
}

double RmsLevelAtBinDb(std::span<const double> samples, double frequency, int rate) {
  // Summed in long double with the phase reduced to whole cycles, so that a long record keeps
  // the bin's value to the last digits of a double.
  long double real = 0.0L;
  long double imaginary = 0.0L;
  const long double cycles_per_sample = static_cast<long double>(frequency) / rate;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const long double cycles = cycles_per_sample * static_cast<long double>(i);
    const long double phase =
        2.0L * std::numbers::pi_v<long double> * (cycles - std::floor(cycles));
    real += samples[i] * std::cos(phase);
    imaginary -= samples[i] * std::sin(phase);
  }
  if (samples.empty()) return ToDb(0.0);
  // A sine of amplitude A on a bin gives |X| = A·n/2: its rms A/√2 is |X|·√2/n.
  const long double magnitude = std::sqrt(real * real + imaginary * imaginary);
  return ToDb(static_cast<double>(magnitude * std::numbers::sqrt2_v<long double> /
                                  static_cast<long double>(samples.size())));
}

}  // namespace vireon
