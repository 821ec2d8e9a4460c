// The channel balance's grid, and the curve Accept makes of a shown frequency response, against
// the closed form of a known ratio between the two channels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "calibration/ChannelBalance.h"
#include "record/DataTypes.h"
#include "record/NumericHelpers.h"
#include "record/RecordFixtures.h"

namespace vireon {
namespace {

using Complex = std::complex<long double>;

// Input 1 over input 2 in counts: a gain, a shelf and a delay of 0.3 ms between the channels, so
// that the phase turns many times over the band.
Complex CountRatio(long double f) {
  constexpr long double kTwoPi = 2.0L * std::numbers::pi_v<long double>;
  const Complex j(0.0L, 1.0L);
  return 1.7L * (1.0L + j * f / 300.0L) / (1.0L + j * f / 3000.0L) *
         std::exp(-j * kTwoPi * f * 0.0003L);
}

double Degrees(const Complex& value) {
  return static_cast<double>(std::arg(value) * 180.0L / std::numbers::pi_v<long double>);
}

// The two channels' scales of a run with input 1 calibrated as a probe (volts per count) and
// input 2 an uncalibrated probe (its counts as they are).
constexpr AppliedScales kMixedScales{.input1 = 5.0 / 8388608.0, .input2 = 1.0};

// The response as the run shows it at these frequencies: the ratio of the scaled channels as
// magnitude and wrapped phase, a DC point of 0 where the frequencies start at 0 Hz.
TDataMeas Shown(const std::vector<double>& frequencies, int rate) {
  std::vector<double> magnitude;
  std::vector<double> phase;
  for (const double f : frequencies) {
    const Complex ratio = f > 0.0 ? CountRatio(f) : Complex(0.0L);
    magnitude.push_back(static_cast<double>(std::abs(ratio)) * kMixedScales.input1 /
                        kMixedScales.input2);
    phase.push_back(Degrees(ratio));
  }
  TDataMeas record = fixtures::FrequencyRecord(kFrequencyResponse, frequencies, {magnitude, phase});
  fixtures::MakePhaseColumn(record, 2);
  record.FSampleRate = rate;
  return record;
}

// The bins of an n-point transform from 0 Hz to below the Nyquist frequency, as the sweep's
// response holds them.
std::vector<double> Bins(int rate, int n) {
  std::vector<double> bins(static_cast<std::size_t>(n / 2));
  for (std::size_t k = 0; k < bins.size(); ++k) bins[k] = rate * static_cast<double>(k) / n;
  return bins;
}

double PhaseError(double phase, const Complex& truth) {
  return std::fabs(WrapAngle(180.0, phase - Degrees(truth)));
}

TEST(ChannelBalanceTest, TheGridRunsFrom1HzTo045TimesTheRateIn500LogSteps) {
  for (const int rate : {48000, 44100, 192000}) {
    const std::vector<double> grid = BalanceGrid(rate);
    ASSERT_EQ(grid.size(), 500u);
    for (std::size_t i = 0; i < grid.size(); ++i) {
      const double truth = std::exp(static_cast<double>(i) * std::log(0.45 * rate) / 499.0);
      EXPECT_NEAR(grid[i] / truth, 1.0, 1e-13) << rate << " " << i;
    }
    EXPECT_EQ(grid.front(), 1.0);
    EXPECT_NEAR(grid.back(), 0.45 * rate, 1e-9 * rate);
  }
  EXPECT_NEAR(BalanceGrid(48000).back(), 21600.0, 1e-9);
}

// The run scaled input 1 by its calibration and left input 2's counts as they were: the curve
// is the count ratio, not the ratio of calibration values (1.5e-06 for an uncalibrated probe).
TEST(ChannelBalanceTest, TheCurveIsTheCountRatioOnTheGrid) {
  const std::optional<TDataMeas> curve =
      AcceptBalance(Shown(Bins(48000, 65536), 48000), kMixedScales);
  ASSERT_TRUE(curve.has_value());
  EXPECT_EQ(curve->FDataType, kFrequencyResponse);
  ASSERT_EQ(curve->FNumPoints, 500);
  ASSERT_EQ(curve->FNumFields, 3);
  EXPECT_TRUE(curve->IsPhase(2));
  EXPECT_EQ(curve->FSampleRate, 48000);
  const std::vector<double> grid = BalanceGrid(48000);
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const Complex truth = CountRatio(grid[i]);
    EXPECT_EQ(curve->FFields[0].Values[i], grid[i]);
    EXPECT_NEAR(curve->FFields[1].Values[i] / static_cast<double>(std::abs(truth)), 1.0, 1e-6)
        << grid[i];
    EXPECT_LT(PhaseError(curve->FFields[2].Values[i], truth), 0.005) << grid[i];
    EXPECT_LE(std::fabs(curve->FFields[2].Values[i]), 180.0);
  }
}

// Measured from 100 Hz to 10 kHz only: the grid below and above keeps the end values.
TEST(ChannelBalanceTest, BeyondTheDataTheCurveHoldsItsEndValues) {
  std::vector<double> frequencies;
  for (int i = 0; i < 400; ++i) frequencies.push_back(100.0 * std::pow(100.0, i / 399.0));
  const std::optional<TDataMeas> curve = AcceptBalance(Shown(frequencies, 48000), kMixedScales);
  ASSERT_TRUE(curve.has_value());
  const Complex low = CountRatio(100.0L);
  const Complex high = CountRatio(10000.0L);
  int held_low = 0;
  int held_high = 0;
  for (int i = 0; i < curve->FNumPoints; ++i) {
    const double f = curve->FFields[0].Values[static_cast<std::size_t>(i)];
    const bool held = f < 100.0 || f > 10000.0;
    const Complex truth = f < 100.0 ? low : f > 10000.0 ? high : CountRatio(f);
    held_low += f < 100.0;
    held_high += f > 10000.0;
    // Held, the values are the end points' own; between the points, the spline's.
    EXPECT_NEAR(curve->FFields[1].Values[static_cast<std::size_t>(i)] /
                    static_cast<double>(std::abs(truth)),
                1.0, held ? 1e-12 : 1e-4)
        << f;
    EXPECT_LT(PhaseError(curve->FFields[2].Values[static_cast<std::size_t>(i)], truth),
              held ? 1e-9 : 0.05)
        << f;
  }
  EXPECT_GT(held_low, 200);
  EXPECT_GT(held_high, 30);
}

TEST(ChannelBalanceTest, OnlyAFrequencyResponseIsAccepted) {
  TDataMeas spectrum = Shown(Bins(48000, 1024), 48000);
  spectrum.FDataType = kSpectrum;
  TDataMeas empty = Shown({}, 48000);
  TDataMeas dc_only = Shown({0.0}, 48000);
  TDataMeas no_rate = Shown(Bins(48000, 1024), 48000);
  no_rate.FSampleRate = 0;
  // Input 2 read nothing: a ratio of 0 would leave no impedance to divide out.
  TDataMeas silent_input2 = Shown(Bins(48000, 1024), 48000);
  std::fill(silent_input2.FFields[1].Values.begin(), silent_input2.FFields[1].Values.end(), 0.0);
  const struct {
    const char* what;
    TDataMeas shown;
  } cases[] = {
      {"a time record", fixtures::TimeRecord(48000, 0.0, {{0.1, 0.2, 0.3, 0.4}, {1, 2, 3, 4}})},
      {"a spectrum", spectrum},
      {"no points", empty},
      {"only the DC bin", dc_only},
      {"no rate for the grid", no_rate},
      {"a zero ratio", silent_input2},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(AcceptBalance(c.shown, kMixedScales).has_value()) << c.what;
  }
}

}  // namespace
}  // namespace vireon
