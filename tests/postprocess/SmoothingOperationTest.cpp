#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "SmoothingTestSupport.h"
#include "postprocess/Operations.h"
#include "record/NumericHelpers.h"
#include "record/ShownValues.h"

namespace vireon {
namespace {

using testing::LogSpaced;
using testing::OperationHarness;
using testing::ResponseRecord;

constexpr double kPi = std::numbers::pi;

TDataMeas PreviousTarget() {
  TDataMeas target = ResponseRecord({1.0, 2.0, 3.0}, {7.0, 8.0, 9.0});
  target.FTitle = "Previous";
  return target;
}

void ExpectUntouched(const TDataMeas& target) {
  const TDataMeas previous = PreviousTarget();
  EXPECT_EQ(target.FTitle, previous.FTitle);
  EXPECT_EQ(target.FFields[0].Values, previous.FFields[0].Values);
  EXPECT_EQ(target.FFields[1].Values, previous.FFields[1].Values);
}

OperationResult Smooth(OperationHarness& harness, const TDataMeas& source, TDataMeas& target) {
  OperationEnvironment environment = harness.Environment();
  OperationRecords records{source, target, false, source};
  return SmoothingOperation(records, environment);
}

// A ±8 around 10 ripple at 4 cycles per octave, which 1/6 octave smooths away almost wholly.
// Over whole cycles a smoothed curve keeps its mean (the filter's gain at 0 is 1): smoothed
// linearly that mean is 10; smoothed as a level it is the mean level of 10 + 8·sin, which is
// 20·log10(10·(1 + √(1 − 0.8²))/2) = 20·log10(8).
enum class Domain { kLevel, kLinear, kUnchanged };
struct UnitCase {
  std::uint8_t type;
  const char* units;
  Domain domain;
  std::uint8_t show_as_db = 0;
};

class SmoothingUnits : public ::testing::TestWithParam<UnitCase> {};

TEST_P(SmoothingUnits, SmoothLevelsOfDbUnitsAndOhmsLinearly) {
  const UnitCase& c = GetParam();
  const std::vector<double> f = LogSpaced(20.0, 20000.0, 3000);
  std::vector<double> m(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) {
    m[i] = 10.0 + 8.0 * std::sin(2 * kPi * 4.0 * std::log2(f[i] / 20.0));
  }
  TDataMeas source = ResponseRecord(f, m, c.units);
  source.FDataType = c.type;
  source.FFields[1].ShowAsDb = c.show_as_db;
  TDataMeas target = PreviousTarget();
  OperationHarness harness;
  const OperationResult result = Smooth(harness, source, target);
  if (c.domain == Domain::kUnchanged) {
    EXPECT_EQ(result.outcome, OperationOutcome::kUnchanged);
    EXPECT_FALSE(result.message.empty());
    ExpectUntouched(target);
    return;
  }
  ASSERT_EQ(result.outcome, OperationOutcome::kApplied);
  ASSERT_EQ(target.FFields[1].Values.size(), f.size());
  double sum = 0.0;
  int count = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] < 80.0 || f[i] >= 80.0 * 32.0) continue;  // five octaves: twenty whole cycles
    const double v = target.FFields[1].Values[i];
    sum += c.domain == Domain::kLevel ? 20.0 * std::log10(v) : v;
    ++count;
  }
  const double expected = c.domain == Domain::kLevel ? 20.0 * std::log10(8.0) : 10.0;
  EXPECT_NEAR(sum / count, expected, 0.01);
  EXPECT_EQ(target.FFields[1].Units, c.units);
  EXPECT_EQ(target.FTitle, "Measured");
}

INSTANTIATE_TEST_SUITE_P(Units, SmoothingUnits,
                         ::testing::Values(UnitCase{kFrequencyResponse, "dB", Domain::kLevel},
                                           UnitCase{kSpectrum, "dBSPL", Domain::kLevel},
                                           UnitCase{kFrequencyResponse, "DBV", Domain::kLevel},
                                           UnitCase{kImpedance, "Ohm", Domain::kLinear},
                                           UnitCase{kFrequencyResponse, "Pa", Domain::kLevel, 1},
                                           UnitCase{kFrequencyResponse, "V", Domain::kUnchanged},
                                           UnitCase{kImpedance, "ohms", Domain::kUnchanged},
                                           UnitCase{kGroupDelay, "dB", Domain::kUnchanged}));

TEST(SmoothingOperation, RecordsWithNothingToSmoothLeaveTheTargetAsItWas) {
  OperationHarness harness;
  const TDataMeas one_frequency = ResponseRecord({0.0, 0.0, 0.0}, {1.0, 2.0, 1.0});
  TDataMeas target = PreviousTarget();
  EXPECT_EQ(Smooth(harness, one_frequency, target).outcome, OperationOutcome::kUnchanged);
  ExpectUntouched(target);

  const TDataMeas ordinary = ResponseRecord({100.0, 200.0, 400.0}, {1.0, 2.0, 1.0});
  harness.settings.smoothing.octaves = 0.0;
  EXPECT_EQ(Smooth(harness, ordinary, target).outcome, OperationOutcome::kUnchanged);
  harness.settings.smoothing = {1.0 / 6.0, 1000.0, 5000.0};  // no point inside
  EXPECT_EQ(Smooth(harness, ordinary, target).outcome, OperationOutcome::kUnchanged);
  ExpectUntouched(target);
}

// The smoothed phase is the phase as the plot drew it: the curve delay less the delay
// compensation taken out, the plot's phase inversion applied. Here the stored phase is a pure
// delay of 1.5 ms that the record's delays exactly take out, so the drawn phase is a constant
// −45° (135° inverted), which smoothing keeps. Magnitude offset and weighting are folded into
// the magnitude; trace B's phase loses its own curve delay; nothing is left to apply afterwards.
TEST(SmoothingOperation, SmoothsThePhaseAsDrawnAndFoldsTheDelaysIn) {
  const std::vector<double> f = LogSpaced(20.0, 20000.0, 2000);
  constexpr double kDelay = 1.5e-3;
  constexpr double kCompensation = 0.2e-3;
  constexpr double kDelayB = 0.7e-3;
  std::vector<double> phase_a(f.size());
  std::vector<double> phase_b(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) {
    phase_a[i] = WrapAngle(180.0, -360.0 * kDelay * f[i] - 45.0);
    phase_b[i] = WrapAngle(180.0, 360.0 * kDelayB * f[i] + 10.0);
  }
  TDataMeas source = ResponseRecord(f, std::vector<double>(f.size(), 1.0), "dB", phase_a);
  source.FNumFields = 5;
  source.FFields[3] = source.FFields[1];
  source.FFields[4] = source.FFields[2];
  source.FFields[4].Values = phase_b;
  source.FTraceA = 2;
  source.FTraceB = 4;
  source.FDisplayDelay = kCompensation;
  source.FDelayA = kCompensation - kDelay;
  source.FDelayB = kDelayB;
  source.FDisplayScale = 4.0;
  source.FWeighting.emplace().Points = {{10.0, 0.5, 0.0}, {30000.0, 0.5, 0.0}};

  OperationHarness harness;
  harness.rules.PhaseInvert = true;
  TDataMeas target = PreviousTarget();
  ASSERT_EQ(Smooth(harness, source, target).outcome, OperationOutcome::kApplied);

  EXPECT_EQ(target.FDelayA, 0.0);
  EXPECT_EQ(target.FDelayB, 0.0);
  EXPECT_EQ(target.FDisplayDelay, 0.0);
  EXPECT_EQ(target.FDisplayScale, 1.0);
  EXPECT_FALSE(target.FWeighting.has_value());
  const ShownPhase shown(target, 2);
  for (std::size_t i = 0; i < f.size(); i += 7) {
    SCOPED_TRACE(f[i]);
    EXPECT_NEAR(target.FFields[1].Values[i], 2.0, 1e-9);  // 1 × offset 4 × weighting 0.5
    EXPECT_NEAR(target.FFields[2].Values[i], 135.0, 1e-6);
    EXPECT_NEAR(shown.At(static_cast<std::int32_t>(i), false), 135.0, 1e-6);
    EXPECT_EQ(target.FFields[3].Values[i], 1.0);  // trace B's magnitude is not smoothed
    EXPECT_NEAR(WrapAngle(180.0, target.FFields[4].Values[i] - 10.0), 0.0, 1e-6);
  }
  EXPECT_EQ(target.FFields[2].WrapPhase, 1);
  EXPECT_EQ(target.FFields[2].Unwrapped, 0);
}

// An FFT grid starts at 0 Hz, below the default lower limit of 1 Hz: that point keeps its
// frequency and its value, and the rest smooths without a math error.
TEST(SmoothingOperation, ZeroHertzFirstPointIsKept) {
  std::vector<double> f(4097);
  std::vector<double> m(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) {
    f[i] = 24000.0 * static_cast<double>(i) / 4096.0;
    m[i] = i % 2 == 0 ? 2.0 : 0.5;
  }
  const TDataMeas source = ResponseRecord(f, m, "dB", std::vector<double>(f.size(), 30.0));
  OperationHarness harness;
  TDataMeas target = PreviousTarget();
  ASSERT_EQ(Smooth(harness, source, target).outcome, OperationOutcome::kApplied);
  ASSERT_EQ(target.FFields[0].Values.size(), f.size());
  EXPECT_EQ(target.FFields[0].Values[0], 0.0);
  EXPECT_EQ(target.FFields[1].Values[0], 2.0);
  for (std::size_t i = 1; i < f.size(); ++i) {
    ASSERT_TRUE(std::isfinite(target.FFields[1].Values[i])) << i;
    EXPECT_NEAR(target.FFields[2].Values[i], 30.0, 1e-6);
  }
  // The ±6 dB alternation between neighbouring bins is mostly smoothed away up there.
  EXPECT_LT(std::fabs(20.0 * std::log10(target.FFields[1].Values[3000])), 3.0);
  EXPECT_TRUE(harness.notices.Texts().empty());
}

}  // namespace
}  // namespace vireon
