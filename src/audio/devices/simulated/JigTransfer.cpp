#include "audio/devices/simulated/JigTransfer.h"

#include <algorithm>
#include <cstddef>
#include <numbers>
#include <variant>
#include <vector>

namespace vireon {
namespace {

// Coefficients from s^0 up, the order in which sums and products line up.
using Polynomial = std::vector<double>;

Polynomial Sum(const Polynomial& p, const Polynomial& q) {
  Polynomial sum(std::max(p.size(), q.size()), 0.0);
  for (std::size_t i = 0; i < p.size(); ++i) sum[i] += p[i];
  for (std::size_t i = 0; i < q.size(); ++i) sum[i] += q[i];
  return sum;
}

Polynomial Product(const Polynomial& p, const Polynomial& q) {
  Polynomial product(p.size() + q.size() - 1, 0.0);
  for (std::size_t i = 0; i < p.size(); ++i) {
    for (std::size_t j = 0; j < q.size(); ++j) product[i + j] += p[i] * q[j];
  }
  return product;
}

// An impedance num(s) / den(s).
struct Impedance {
  Polynomial num;
  Polynomial den;
};

Impedance Resistor(double r) { return {{r}, {1.0}}; }
Impedance Inductor(double l) { return {{0.0, l}, {1.0}}; }
Impedance Capacitor(double c) { return {{1.0}, {0.0, c}}; }

Impedance Series(const Impedance& a, const Impedance& b) {
  return {Sum(Product(a.num, b.den), Product(b.num, a.den)), Product(a.den, b.den)};
}

Impedance Parallel(const Impedance& a, const Impedance& b) {
  return {Product(a.num, b.num), Sum(Product(a.num, b.den), Product(b.num, a.den))};
}

// The voice coil in series with the motional impedance: the moving mass, compliance and
// mechanical losses seen from the electrical side as Res, Lces and Cmes in parallel.
Impedance Driver(const DriverLoad& d) {
  const double resonance = 2.0 * std::numbers::pi * d.fs;
  const double lces = d.re / (resonance * d.qes);
  const double cmes = 1.0 / (resonance * resonance * lces);
  const double res = d.re * d.qms / d.qes;
  const Impedance motional = Parallel(Parallel(Resistor(res), Inductor(lces)), Capacitor(cmes));
  return Series(Series(Resistor(d.re), Inductor(d.le)), motional);
}

Impedance Load(const JigLoad& load) {
  if (const auto* resistor = std::get_if<ResistorLoad>(&load)) return Resistor(resistor->r);
  if (const auto* driver = std::get_if<DriverLoad>(&load)) return Driver(*driver);
  const auto& driver2 = std::get<Driver2Load>(load);
  return Series(Driver(driver2.driver), Parallel(Resistor(driver2.r2), Inductor(driver2.l2)));
}

// Highest power first, without the zero leading coefficients that parts of value 0 leave.
std::vector<double> HighestFirst(const Polynomial& p) {
  std::vector<double> reversed(p.rbegin(), p.rend());
  std::size_t zeros = 0;
  while (zeros + 1 < reversed.size() && reversed[zeros] == 0.0) ++zeros;
  reversed.erase(reversed.begin(), reversed.begin() + static_cast<std::ptrdiff_t>(zeros));
  return reversed;
}

}  // namespace

AnalogTransfer JigVoltageRatio(const BenchJig& jig) {
  Impedance zp = Load(jig.load);
  if (jig.probe1 > 0.0) zp = Parallel(zp, Resistor(jig.probe1));
  const Polynomial den = Sum(zp.num, Product(zp.den, {jig.rr}));
  return {HighestFirst(zp.num), HighestFirst(den)};
}

}  // namespace vireon
