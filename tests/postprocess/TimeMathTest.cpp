#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "TimeDomainRig.h"

namespace vireon {
namespace {

using rig::NewPlotRecord;
using rig::TimeRecord;

struct SampleMathCase {
  TimeMathMode mode;
  std::vector<DataArray> expected;
  std::vector<std::string> units;
};

// A one-channel source against a two-channel target of another length: the source serves both
// channels, each operand is held at its last value, and a unit that differs becomes "U".
TEST(TimeMathTest, SampleBySampleEntriesMatchHandComputedRecords) {
  const TDataMeas source = TimeRecord(1000, {{1, 2, 3}}, {"V"});
  const std::vector<SampleMathCase> cases = {
      {TimeMathMode::kCopy, {{1, 2, 3}}, {"V"}},
      {TimeMathMode::kInvert, {{-1, -2, -3}}, {"V"}},
      {TimeMathMode::kAdd, {{11, 22, 33, 43}, {6, 7, 8, 8}}, {"V", "U"}},
      {TimeMathMode::kSubtract, {{9, 18, 27, 37}, {4, 3, 2, 2}}, {"V", "U"}},
  };
  for (const SampleMathCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    rig::TimeDomainRig rig;
    rig.settings.time.math = c.mode;
    TDataMeas target = TimeRecord(1000, {{10, 20, 30, 40}, {5, 5, 5, 5}}, {"V", "A"});
    ASSERT_EQ(rig.Run(TimeMathOperation, source, target).outcome, OperationOutcome::kApplied);
    ASSERT_EQ(target.FNumFields, static_cast<std::int32_t>(c.expected.size()));
    ASSERT_EQ(target.FNumPoints, static_cast<std::int32_t>(c.expected[0].size()));
    for (std::size_t ch = 0; ch < c.expected.size(); ++ch) {
      EXPECT_EQ(target.Column(static_cast<int>(ch)), c.expected[ch]);
      EXPECT_EQ(target.FFields[ch].Units, c.units[ch]);
    }
    EXPECT_DOUBLE_EQ(target.FEndX, (target.FNumPoints - 1) / 1000.0);
    EXPECT_DOUBLE_EQ(target.FPeakTime[0], (target.FNumPoints - 1) / 1000.0);
    EXPECT_EQ(target.FTraceA, 0);
    EXPECT_EQ(target.FTraceB, c.expected.size() > 1 ? 1 : -1);
    EXPECT_EQ(target.FTitle, "Time Domain Data");
  }
}

TEST(TimeMathTest, WithoutATimeTargetOnlyCopyAndInvertApply) {
  const TDataMeas source = TimeRecord(48000, {{0.5, -0.25}});
  for (const TimeMathMode mode : {TimeMathMode::kCopy, TimeMathMode::kInvert}) {
    rig::TimeDomainRig rig;
    rig.settings.time.math = mode;
    TDataMeas target = NewPlotRecord();
    EXPECT_EQ(rig.Run(TimeMathOperation, source, target).outcome, OperationOutcome::kApplied);
    EXPECT_EQ(target.FDataType, kTimeDomain);
    EXPECT_EQ(target.Column(0)[0], mode == TimeMathMode::kCopy ? 0.5 : -0.5);
  }
  for (const TimeMathMode mode :
       {TimeMathMode::kAdd, TimeMathMode::kSubtract, TimeMathMode::kConvolve,
        TimeMathMode::kDeconvolve, TimeMathMode::kAppend, TimeMathMode::kResampleTarget}) {
    rig::TimeDomainRig rig;
    rig.settings.time.math = mode;
    TDataMeas target = NewPlotRecord();
    const OperationResult result = rig.Run(TimeMathOperation, source, target);
    EXPECT_EQ(result.outcome, OperationOutcome::kUnchanged);
    EXPECT_FALSE(result.message.empty());
    EXPECT_EQ(target.FDataType, 11);
    EXPECT_EQ(target.FNumPoints, 0);
  }
}

// Deterministic operands with no structure the transform could hide an error in.
DataArray Scrambled(std::size_t length, std::uint32_t seed) {
  DataArray values(length);
  std::uint32_t state = seed;
  for (double& v : values) {
    state = state * 1664525u + 1013904223u;
    v = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) - 0.5;
  }
  return values;
}

std::vector<long double> NaiveConvolution(const DataArray& a, const DataArray& b) {
  std::vector<long double> out(a.size() + b.size(), 0.0L);
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      out[i + j] += static_cast<long double>(a[i]) * static_cast<long double>(b[j]);
    }
  }
  return out;
}

// 4097 + 4097 samples need a 16384-point transform: a shorter one folds the tail onto the head.
TEST(TimeMathTest, ConvolutionIsTheFullLinearConvolutionWithoutWrapAround) {
  const DataArray a = Scrambled(4097, 1);
  const DataArray b = Scrambled(4097, 2);
  const TDataMeas source = TimeRecord(48000, {a}, {"V"}, 0.001);
  TDataMeas target = TimeRecord(48000, {b}, {"Pa"}, -0.0005);
  target.FDelayA = 0.002;
  rig::TimeDomainRig rig;
  rig.settings.time.math = TimeMathMode::kConvolve;
  ASSERT_EQ(rig.Run(TimeMathOperation, source, target).outcome, OperationOutcome::kApplied);

  const std::vector<long double> expected = NaiveConvolution(a, b);
  ASSERT_EQ(target.FNumPoints, 8194);
  ASSERT_EQ(target.Column(0).size(), 8194u);
  long double worst = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    worst = std::max(worst, std::fabs(static_cast<long double>(target.Column(0)[i]) - expected[i]));
  }
  EXPECT_LT(static_cast<double>(worst), 1e-10);
  EXPECT_EQ(target.FFields[0].Name, "Convolved Ch1");
  EXPECT_EQ(target.FFields[0].Units, "U");
  EXPECT_DOUBLE_EQ(target.FStartTime, 0.0005);
  EXPECT_DOUBLE_EQ(target.FDelayA, 0.002);
  EXPECT_DOUBLE_EQ(target.FEndX, 0.0005 + 8193 / 48000.0);
}

TEST(TimeMathTest, ConvolutionReusesAOneChannelOperandForBothChannels) {
  const TDataMeas source = TimeRecord(1000, {{1, 2}, {0, 1}});
  TDataMeas target = TimeRecord(1000, {{1, -1, 3}});
  rig::TimeDomainRig rig;
  rig.settings.time.math = TimeMathMode::kConvolve;
  ASSERT_EQ(rig.Run(TimeMathOperation, source, target).outcome, OperationOutcome::kApplied);
  ASSERT_EQ(target.FNumFields, 2);
  const std::vector<DataArray> expected = {{1, 1, 1, 6, 0}, {0, 1, -1, 3, 0}};
  for (int c = 0; c < 2; ++c) {
    ASSERT_EQ(target.Column(c).size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(target.Column(c)[i], expected[c][i], 1e-12);
  }
  EXPECT_EQ(target.FFields[1].Name, "Convolved Ch2");
}

// The target is a known filter h applied to the source reference s. Where s's spectrum
// vanishes (s = {1, 1 - 1e-10} has |S|² = 1e-20 at the Nyquist bin of the 8-point transform)
// that bin is dropped rather than amplified: h less its Nyquist component H(π)·(-1)^n / 8,
// with H(π) = Σ h[n]·(-1)^n.
TEST(TimeMathTest, DeconvolutionRecoversTheFilterAndDropsBinsWithoutReference) {
  const DataArray h = {0.5, -0.25, 0.125, 0.75, -0.5};
  struct Case {
    DataArray reference;
    bool nyquist_vanishes;
  };
  for (const Case& c : {Case{{1.0, 0.5}, false}, Case{{1.0, 1.0 - 1e-10}, true}}) {
    SCOPED_TRACE(c.nyquist_vanishes);
    DataArray filtered(h.size() + c.reference.size() - 1, 0.0);
    for (std::size_t i = 0; i < h.size(); ++i) {
      for (std::size_t j = 0; j < c.reference.size(); ++j) filtered[i + j] += h[i] * c.reference[j];
    }
    const TDataMeas source = TimeRecord(48000, {c.reference});
    TDataMeas target = TimeRecord(48000, {filtered});
    rig::TimeDomainRig rig;
    rig.settings.time.math = TimeMathMode::kDeconvolve;
    ASSERT_EQ(rig.Run(TimeMathOperation, source, target).outcome, OperationOutcome::kApplied);
    ASSERT_EQ(target.FNumPoints, 6);
    double nyquist = 0.0;
    for (std::size_t n = 0; n < h.size(); ++n) nyquist += h[n] * (n % 2 == 0 ? 1.0 : -1.0);
    for (std::size_t n = 0; n < 6; ++n) {
      const double sign = n % 2 == 0 ? 1.0 : -1.0;
      const double expected =
          (n < h.size() ? h[n] : 0.0) - (c.nyquist_vanishes ? nyquist * sign / 8.0 : 0.0);
      EXPECT_NEAR(target.Column(0)[n], expected, 1e-12) << n;
    }
    EXPECT_EQ(target.FFields[0].Name, "DeConvolved Ch1");
  }
}

TEST(TimeMathTest, AppendingATwoChannelSourceToAOneChannelTargetGivesTwoChannels) {
  TDataMeas source = TimeRecord(1000, {{3, 4}, {5, 6}});
  source.FWinStart = 1;
  source.FWinEnd = 3;
  TDataMeas target = TimeRecord(1000, {{1, 2}});
  target.FViewStart = 0.0005;
  target.FViewStop = 0.0007;
  rig::TimeDomainRig rig;
  rig.settings.time.math = TimeMathMode::kAppend;
  ASSERT_EQ(rig.Run(TimeMathOperation, source, target).outcome, OperationOutcome::kApplied);
  ASSERT_EQ(target.FNumFields, 2);
  EXPECT_EQ(target.Column(0), (DataArray{1, 2, 3, 4}));
  EXPECT_EQ(target.Column(1), (DataArray{1, 2, 5, 6}));
  EXPECT_DOUBLE_EQ(target.FEndX, 0.003);
  // The channel count changed: whole record in view, the source's window, trace B shown.
  EXPECT_DOUBLE_EQ(target.FViewStart, 0.0);
  EXPECT_DOUBLE_EQ(target.FViewStop, 0.003);
  EXPECT_EQ(target.FWinStart, 1);
  EXPECT_EQ(target.FWinEnd, 3);
  EXPECT_EQ(target.FTraceB, 1);
}

// Append meets at the higher rate, the other entries at the lower; "Resample Targ to Src rate"
// takes the source's. Each operand lasts 10 ms, so lengths follow the rates exactly.
TEST(TimeMathTest, RatesAreMatchedByTheEntrysRule) {
  struct Case {
    TimeMathMode mode;
    std::int32_t source_rate, target_rate;
    std::int32_t rate, length;
  };
  const std::vector<Case> cases = {
      {TimeMathMode::kAppend, 48000, 96000, 96000, 960 + 960},
      {TimeMathMode::kAppend, 96000, 48000, 96000, 960 + 960},
      {TimeMathMode::kAdd, 48000, 96000, 48000, 480},
      {TimeMathMode::kConvolve, 96000, 48000, 48000, 480 + 480},
      {TimeMathMode::kCopy, 48000, 96000, 48000, 480},
      {TimeMathMode::kCopy, 96000, 48000, 48000, 480},
      {TimeMathMode::kResampleTarget, 48000, 96000, 48000, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " " << c.source_rate);
    const TDataMeas source =
        TimeRecord(c.source_rate, {DataArray(static_cast<std::size_t>(c.source_rate / 100), 0.1)});
    TDataMeas target =
        TimeRecord(c.target_rate, {DataArray(static_cast<std::size_t>(c.target_rate / 100), 0.2)});
    rig::TimeDomainRig rig;
    rig.settings.time.math = c.mode;
    ASSERT_EQ(rig.Run(TimeMathOperation, source, target).outcome, OperationOutcome::kApplied);
    EXPECT_EQ(target.FSampleRate, c.rate);
    EXPECT_EQ(target.FNumPoints, c.length);
    EXPECT_DOUBLE_EQ(target.FEndX, (c.length - 1) / static_cast<double>(c.rate));
  }
}

TEST(TimeMathTest, RatesThatCannotBeMatchedLeaveTheTargetUnchanged) {
  const TDataMeas source = TimeRecord(48000, {{1, 2, 3}});
  TDataMeas target = TimeRecord(48000, {{4, 5, 6}});
  target.FSampleRate = 0;
  const TDataMeas before = target;
  rig::TimeDomainRig rig;
  rig.settings.time.math = TimeMathMode::kAdd;
  const OperationResult result = rig.Run(TimeMathOperation, source, target);
  EXPECT_EQ(result.outcome, OperationOutcome::kUnchanged);
  EXPECT_FALSE(result.message.empty());
  EXPECT_EQ(target.Column(0), before.Column(0));
  EXPECT_EQ(target.FTitle, before.FTitle);
}

}  // namespace
}  // namespace vireon
