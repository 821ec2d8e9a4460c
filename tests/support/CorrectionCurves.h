#pragma once

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

namespace vireon {

// A sensor response in closed form: a first-order shelf rising 6.02 dB from 2 kHz to 4 kHz,
// (1 + if/2000) / (1 + if/4000), with the phase that goes with it. Dividing it out is what a
// correction must do.
inline std::complex<double> ShelfResponse(double f) {
  return std::complex<double>(1.0, f / 2000.0) / std::complex<double>(1.0, f / 4000.0);
}

// The correction file of a response: a title line, then "frequency level phase" lines in dB
// and degrees, `per_octave` points per octave from `from` to `to` Hz.
inline std::string CorrectionFileText(const std::function<std::complex<double>(double)>& response,
                                      double from, double to, int per_octave) {
  std::string text = "\"a measured sensor\"\r\n";
  const int points = static_cast<int>(std::ceil(std::log2(to / from) * per_octave)) + 1;
  for (int i = 0; i < points; ++i) {
    const double f = std::min(to, from * std::exp2(static_cast<double>(i) / per_octave));
    const std::complex<double> r = response(f);
    char line[80];
    std::snprintf(line, sizeof line, "%.8g %.8g %.8g\r\n", f, 20.0 * std::log10(std::abs(r)),
                  std::arg(r) * 180.0 / std::numbers::pi);
    text += line;
  }
  return text;
}

}  // namespace vireon
