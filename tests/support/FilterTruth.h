#pragma once

#include <cmath>
#include <complex>
#include <numbers>

namespace vireon {

// The simulated card's filter stages in closed form, for comparing measurements with.

// Butterworth of any order by the bilinear transform prewarped at the cutoff: the analog
// prototype 1/∏(s − p_k), p_k = e^{iπ(2k+n−1)/2n}, at s = i·x (lowpass) or 1/(i·x) (highpass),
// x = tan(πf/fs)/tan(πfc/fs).
inline std::complex<long double> Butterworth(bool highpass, int order, double fc, double f,
                                             double fs) {
  constexpr long double kPi = std::numbers::pi_v<long double>;
  const long double x = std::tan(kPi * f / fs) / std::tan(kPi * fc / fs);
  const std::complex<long double> s =
      highpass ? std::complex<long double>(0, -1.0L / x) : std::complex<long double>(0, x);
  std::complex<long double> h = 1;
  for (int k = 1; k <= order; ++k) {
    h /= s - std::polar(1.0L, kPi * (2 * k + order - 1) / (2 * order));
  }
  return h;
}

}  // namespace vireon
