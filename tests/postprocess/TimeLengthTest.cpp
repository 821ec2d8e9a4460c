#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "TimeDomainRig.h"

namespace vireon {
namespace {

using rig::TimeRecord;

// Sample i holds i + 1, so every kept sample tells where it came from; 0 marks an added one.
TDataMeas Ramp(std::int32_t length) {
  DataArray values(static_cast<std::size_t>(length));
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i + 1);
  TDataMeas record = TimeRecord(48000, {values});
  record.FWinStart = 100;
  record.FWinEnd = 199;
  record.FMarkerX[0] = static_cast<float>(150 / 48000.0);
  record.FViewStop = record.FEndX;
  return record;
}

struct LengthCase {
  TimeLengthMode mode;
  double seconds;
  std::int32_t length;
  std::int32_t shift;  // places the samples moved later
};

TEST(TimeLengthTest, EachEntryCutsExtendsOrDelaysBySamplesOfTheRecordsRate) {
  const std::vector<LengthCase> cases = {
      {TimeLengthMode::kWindowedOnly, 0.0, 100, -100},
      {TimeLengthMode::kExtendBeginning, -0.01, 5000 - 480, -480},
      {TimeLengthMode::kExtendBeginning, 0.001, 5048, 48},
      {TimeLengthMode::kExtendEnd, 0.001, 5048, 0},
      {TimeLengthMode::kExtendEnd, -0.001, 4952, 0},
      {TimeLengthMode::kDelay, 0.001, 5000, 48},
      {TimeLengthMode::kDelay, -0.001, 5000, -48},
      {TimeLengthMode::kTruncPow2, 0.0, 4096, 0},
      {TimeLengthMode::kExtendPow2, 0.0, 8192, 0},
  };
  const TDataMeas source = Ramp(5000);
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " " << c.seconds);
    rig::TimeDomainRig rig;
    rig.settings.time.length_mode = c.mode;
    rig.settings.time.length = c.seconds;
    TDataMeas target = rig::NewPlotRecord();
    ASSERT_EQ(rig.Run(TimeLengthOperation, source, target).outcome, OperationOutcome::kApplied);
    ASSERT_EQ(target.FNumPoints, c.length);
    ASSERT_EQ(target.Column(0).size(), static_cast<std::size_t>(c.length));
    for (std::int32_t i = 0; i < c.length; ++i) {
      const std::int32_t from = i - c.shift;
      const double expected = from >= 0 && from < 5000 ? from + 1.0 : 0.0;
      ASSERT_EQ(target.Column(0)[static_cast<std::size_t>(i)], expected) << i;
    }
    EXPECT_DOUBLE_EQ(target.FEndX, (c.length - 1) / 48000.0);
    EXPECT_LE(target.FViewStop, target.FEndX);
    // The window and the marker follow the samples, held within the record.
    EXPECT_EQ(target.FWinStart, std::clamp(100 + c.shift, 0, c.length - 1));
    EXPECT_EQ(target.FWinEnd, std::clamp(199 + c.shift, 0, c.length - 1));
    EXPECT_NEAR(target.FMarkerX[0], std::clamp(150 + c.shift, 0, c.length - 1) / 48000.0, 1e-7);
  }
}

TEST(TimeLengthTest, MarksPushedOutOfTheRecordAreHeldAtItsEnds) {
  TDataMeas source = Ramp(1000);
  source.FWinStart = 10;
  source.FWinEnd = 990;
  source.FMarkerX[1] = static_cast<float>(990 / 48000.0);
  struct Case {
    double seconds;
    std::int32_t window_start, window_end;
    double marker0, marker1;
  };
  for (const Case& c : {Case{0.001, 58, 999, 198 / 48000.0, 999 / 48000.0},
                        Case{-0.001, 0, 942, 102 / 48000.0, 942 / 48000.0}}) {
    rig::TimeDomainRig rig;
    rig.settings.time.length_mode = TimeLengthMode::kDelay;
    rig.settings.time.length = c.seconds;
    TDataMeas target = rig::NewPlotRecord();
    ASSERT_EQ(rig.Run(TimeLengthOperation, source, target).outcome, OperationOutcome::kApplied);
    EXPECT_EQ(target.FWinStart, c.window_start);
    EXPECT_EQ(target.FWinEnd, c.window_end);
    EXPECT_NEAR(target.FMarkerX[0], c.marker0, 1e-7);
    EXPECT_NEAR(target.FMarkerX[1], c.marker1, 1e-7);
  }
  rig::TimeDomainRig rig;
  rig.settings.time.length_mode = TimeLengthMode::kDelay;
  rig.settings.time.length = -0.5;  // further than the record is long
  TDataMeas target = rig::NewPlotRecord();
  ASSERT_EQ(rig.Run(TimeLengthOperation, source, target).outcome, OperationOutcome::kApplied);
  EXPECT_EQ(target.FNumPoints, 1000);
  EXPECT_EQ(target.FWinStart, 0);
  EXPECT_EQ(target.FWinEnd, 0);
  EXPECT_FLOAT_EQ(target.FMarkerX[0], 0.0f);
}

struct GainCase {
  TimeGainMode mode;
  double db1, db2;
  DataArray channel1, channel2;
};

// A negative-going impulse keeps its polarity when normalised: its magnitude is what counts.
TEST(TimeLengthTest, GainStageScalesOrNormalisesKeepingPolarity) {
  const TDataMeas source = TimeRecord(48000, {{0, -4, 1}, {0, 0.5, 0.25}});
  const std::vector<GainCase> cases = {
      {TimeGainMode::kNormalizeEach, 0, 0, {0, -1, 0.25}, {0, 1, 0.5}},
      {TimeGainMode::kNormalizeTogether, 0, 0, {0, -1, 0.25}, {0, 0.125, 0.0625}},
      {TimeGainMode::kSpecifyDb, 20, -40, {0, -40, 10}, {0, 0.005, 0.0025}},
  };
  for (const GainCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    rig::TimeDomainRig rig;
    rig.settings.time.length_mode = TimeLengthMode::kDelay;
    rig.settings.time.length = 0.0;
    rig.settings.time.gain_mode = c.mode;
    rig.settings.time.gain_db1 = c.db1;
    rig.settings.time.gain_db2 = c.db2;
    TDataMeas target = rig::NewPlotRecord();
    ASSERT_EQ(rig.Run(TimeLengthOperation, source, target).outcome, OperationOutcome::kApplied);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(target.Column(0)[i], c.channel1[i], 1e-12);
      EXPECT_NEAR(target.Column(1)[i], c.channel2[i], 1e-12);
    }
  }
  rig::TimeDomainRig rig;
  rig.settings.time.gain_mode = TimeGainMode::kNormalizeEach;
  const TDataMeas silence = TimeRecord(48000, {{0, 0, 0}});
  TDataMeas target = rig::NewPlotRecord();
  ASSERT_EQ(rig.Run(TimeLengthOperation, silence, target).outcome, OperationOutcome::kApplied);
  EXPECT_EQ(target.Column(0), (DataArray{0, 0, 0}));
}

}  // namespace
}  // namespace vireon
