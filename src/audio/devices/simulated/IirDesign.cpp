#include "audio/devices/simulated/IirDesign.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace vireon {
namespace {

constexpr double kPi = std::numbers::pi;

// One analog section s^2 + s/q + 1 (or s + 1 when q is 0) mapped with s = (z - 1) / (k (z + 1)),
// k = tan(pi fc / rate): the analog cutoff lands exactly on fc.
BiquadStage DigitalSection(ButterworthKind kind, double k, double q) {
  if (q == 0.0) {
    const double norm = 1.0 / (1.0 + k);
    const double a1 = (k - 1.0) * norm;
    if (kind == ButterworthKind::kLowpass) return {k * norm, k * norm, 0.0, a1, 0.0};
    return {norm, -norm, 0.0, a1, 0.0};
  }
  const double k2 = k * k;
  const double norm = 1.0 / (1.0 + k / q + k2);
  const double a1 = 2.0 * (k2 - 1.0) * norm;
  const double a2 = (1.0 - k / q + k2) * norm;
  if (kind == ButterworthKind::kLowpass) return {k2 * norm, 2.0 * k2 * norm, k2 * norm, a1, a2};
  return {norm, -2.0 * norm, norm, a1, a2};
}

// The coefficients of z^-j, j = 0 .. m, of (1 - z^-1)^i (1 + z^-1)^(m - i).
std::vector<double> BilinearTerm(std::size_t i, std::size_t m) {
  std::vector<double> term = {1.0};
  for (std::size_t factor = 0; factor < m; ++factor) {
    const double sign = factor < i ? -1.0 : 1.0;
    term.push_back(0.0);
    for (std::size_t j = term.size() - 1; j > 0; --j) term[j] += sign * term[j - 1];
  }
  return term;
}

// sum over i of p_i (2 rate)^i (1 - z^-1)^i (1 + z^-1)^(m - i), p_i the coefficient of s^i.
std::vector<double> BilinearPolynomial(const std::vector<double>& highest_first, std::size_t m,
                                       int rate) {
  std::vector<double> mapped(m + 1, 0.0);
  double scale = 1.0;
  for (std::size_t i = 0; i < highest_first.size(); ++i) {
    const double coefficient = highest_first[highest_first.size() - 1 - i] * scale;
    const std::vector<double> term = BilinearTerm(i, m);
    for (std::size_t j = 0; j <= m; ++j) mapped[j] += coefficient * term[j];
    scale *= 2.0 * rate;
  }
  return mapped;
}

}  // namespace

std::vector<BiquadStage> ButterworthSections(const ButterworthStage& stage, int rate) {
  std::vector<BiquadStage> sections;
  if (stage.hz >= rate / 2.0) return sections;
  const double k = std::tan(kPi * stage.hz / rate);
  // The normalised poles lie on the unit circle at angles (2i - 1) pi / 2n from the imaginary
  // axis; each conjugate pair gives q = 1 / (2 sin(angle)).
  for (int i = 1; i <= stage.order / 2; ++i) {
    const double q = 1.0 / (2.0 * std::sin((2 * i - 1) * kPi / (2.0 * stage.order)));
    sections.push_back(DigitalSection(stage.kind, k, q));
  }
  if (stage.order % 2 == 1) sections.push_back(DigitalSection(stage.kind, k, 0.0));
  return sections;
}

std::optional<BiquadStage> PeakingBiquad(const PeakStage& stage, int rate) {
  if (stage.hz >= rate / 2.0) return std::nullopt;
  const double a = std::pow(10.0, stage.db / 40.0);
  const double w0 = 2.0 * kPi * stage.hz / rate;
  const double alpha = std::sin(w0) / (2.0 * stage.q);
  const double cos_w0 = std::cos(w0);
  const double a0 = 1.0 + alpha / a;
  return BiquadStage{(1.0 + alpha * a) / a0, -2.0 * cos_w0 / a0, (1.0 - alpha * a) / a0,
                     -2.0 * cos_w0 / a0, (1.0 - alpha / a) / a0};
}

DigitalTransfer BilinearTransform(const AnalogTransfer& analog, int rate) {
  const std::size_t m = std::max(analog.num.size(), analog.den.size()) - 1;
  DigitalTransfer digital{BilinearPolynomial(analog.num, m, rate),
                          BilinearPolynomial(analog.den, m, rate)};
  const double a0 = digital.a[0];
  for (double& b : digital.b) b /= a0;
  for (double& a : digital.a) a /= a0;
  return digital;
}

}  // namespace vireon
