// The impedance of a pass: the divider formula's limits, bins without an impedance, and the
// channel balance taken onto the measurement's frequencies.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "measure/analysis/ImpedanceAnalysis.h"
#include "record/DataTypes.h"
#include "record/RecordFixtures.h"

namespace vireon {
namespace {

using std::numbers::pi;

TEST(DividerImpedanceTest, LimitsOfTheDivider) {
  const std::complex<double> v(0.8, -0.3);
  const std::complex<double> m(0.21, 0.05);
  // An ideal probe: Rr·M / (V − M).
  const std::complex<double> ideal = *DividerImpedance(m, v, {.reference_ohms = 10.0,
                                                              .probe1_ohms = 1e300});
  EXPECT_LT(std::abs(ideal / (10.0 * m / (v - m)) - 1.0), 1e-12);
  // Half the drive across the device: Rr at zero phase.
  const std::complex<double> half = *DividerImpedance(v / 2.0, v, {.reference_ohms = 8.2,
                                                                   .probe1_ohms = 1e300});
  EXPECT_NEAR(half.real(), 8.2, 1e-12);
  EXPECT_NEAR(half.imag(), 0.0, 1e-12);
  // The probe in parallel with the device: a 100 Ω device behind 10 Ω with a 1 kΩ probe reads
  // M/V = Zp/(Rr + Zp), Zp = 100 ∥ 1000.
  const double zp = 100.0 * 1000.0 / 1100.0;
  const std::complex<double> loaded =
      *DividerImpedance(zp / (10.0 + zp), 1.0, {.reference_ohms = 10.0, .probe1_ohms = 1000.0});
  EXPECT_NEAR(loaded.real(), 100.0, 1e-9);
  // Nothing across Rr and the device: no impedance, never a NaN.
  EXPECT_FALSE(DividerImpedance(0.0, 0.0, {}).has_value());
  // The probe draws all the current: V = M·(1 + Rr/Rp1).
  EXPECT_FALSE(DividerImpedance(0.5, 1.0, {.reference_ohms = 10.0, .probe1_ohms = 10.0}));
  // A probe below 10 Ω counts as 10 Ω, a reference of 0 as 1e-6 Ω.
  EXPECT_EQ(*DividerImpedance(0.3, 1.0, {.reference_ohms = 10.0, .probe1_ohms = 2.0}),
            *DividerImpedance(0.3, 1.0, {.reference_ohms = 10.0, .probe1_ohms = 10.0}));
  EXPECT_EQ(*DividerImpedance(0.3, 1.0, {.reference_ohms = 0.0, .probe1_ohms = 50.0}),
            *DividerImpedance(0.3, 1.0, {.reference_ohms = 1e-6, .probe1_ohms = 50.0}));
}

// A balance whose phase steps across ±180° is interpolated through the step, in ln f, and holds
// its ends.
TEST(BalanceAtTest, InterpolatesMagnitudeAndUnwrappedPhaseInLogFrequency) {
  const TDataMeas balance =
      fixtures::FrequencyRecord(kFrequencyResponse, {10.0, 1000.0}, {{1.0, 3.0}, {170.0, -170.0}});
  const std::vector<double> at = {5.0, 10.0, 100.0, 1000.0, 5000.0};
  const std::vector<std::complex<double>> values = BalanceAt(balance, at);
  const auto expect = [&](std::size_t i, double magnitude, double phase_deg) {
    EXPECT_NEAR(std::abs(values[i]), magnitude, 1e-12) << at[i];
    EXPECT_NEAR(std::remainder(std::arg(values[i]) * 180 / pi - phase_deg, 360.0), 0.0, 1e-9)
        << at[i];
  };
  expect(0, 1.0, 170.0);
  expect(1, 1.0, 170.0);
  expect(2, 2.0, 180.0);  // halfway in ln f, through +180°
  expect(3, 3.0, 190.0);
  expect(4, 3.0, 190.0);
}

// A bin without an impedance holds 1e20 Ω before any average (0 Ω where the device reads
// nothing either) and keeps its average afterwards; no bin holds a NaN. With a 10 Ω probe
// behind 10 Ω, a device reading half the drive draws nothing but the probe's current.
TEST(StoreImpedanceTest, BinsWithoutAnImpedanceHoldAValueAndKeepTheirAverage) {
  constexpr std::size_t n = 16;
  std::vector<double> impulse(n, 0.0);
  impulse[0] = 1.0;
  const auto scaled = [&](double factor) {
    std::vector<double> samples = impulse;
    for (double& sample : samples) sample *= factor;
    return samples;
  };
  const auto pass = [&](double device, double drive) {
    return fixtures::TimeRecord(1600, 0.0, {scaled(device), scaled(drive)});
  };
  const ImpedanceInputs inputs{.circuit = {.reference_ohms = 10.0, .probe1_ohms = 10.0},
                               .balance = nullptr,
                               .raw_ratio = 1.0,
                               .sweep_hz = std::nullopt};
  const auto stored = [](const TDataMeas& z) {
    for (const double phase : z.FFields[2].Values) EXPECT_TRUE(std::isfinite(phase));
    return z.FFields[1].Values;
  };

  TDataMeas open;
  StoreImpedance(pass(0.5, 1.0), open, inputs, AnalysisContext{});
  EXPECT_EQ(stored(open), std::vector<double>(n / 2, 1e20));  // bins 1 .. n/2
  TDataMeas silent;
  StoreImpedance(pass(0.0, 0.0), silent, inputs, AnalysisContext{});
  EXPECT_EQ(stored(silent), std::vector<double>(n / 2, 0.0));

  TDataMeas averaged;
  averaged.FAvgTarget = 4;
  StoreImpedance(pass(0.25, 1.0), averaged, inputs, AnalysisContext{});  // Z = 5 Ω
  StoreImpedance(pass(0.5, 1.0), averaged, inputs, AnalysisContext{});
  EXPECT_EQ(averaged.FAvgCount, 2);
  for (const double magnitude : stored(averaged)) EXPECT_NEAR(magnitude, 5.0, 1e-12);
}

}  // namespace
}  // namespace vireon
