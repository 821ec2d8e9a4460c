#include "record/ReMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "record/DataTypes.h"
#include "record/NumericHelpers.h"

namespace vireon {
namespace {

// Magnitude 0.5 + 0.1·ln f and phase −100°·ln(f/20): straight lines in ln f, which the curve
// interpolation reproduces exactly. The phase passes ±180° three times and is stored wrapped.
double Magnitude(double f) { return 0.5 + 0.1 * std::log(f); }
double Phase(double f) { return -100.0 * std::log(f / 20.0); }

TDataMeas LineRecord() {
  TDataMeas record;
  record.FDataType = kFrequencyResponse;
  record.FNumFields = 3;
  record.FFields[1].Units = "dB";
  record.FFields[1].ShowAsDb = 1;
  record.FFields[2].Units = "\xB0";
  for (int i = 0; i < 40; ++i) {
    const double f = 20.0 * std::pow(1000.0, i / 39.0);
    record.FFields[0].Values.push_back(f);
    record.FFields[1].Values.push_back(Magnitude(f));
    record.FFields[2].Values.push_back(WrapAngle(180.0, Phase(f)));
  }
  record.FNumPoints = 40;
  record.FSampleRate = 48000;
  record.FStartTime = 20.0;
  record.FEndX = 20000.0;
  record.FLinearFreq = 1;  // wrongly: the new frequencies must decide
  record.FTraceA = 1;
  record.FTraceB = 2;
  record.FTitle = "Line";
  record.FWeighting.emplace().Name = "Pink";
  return record;
}

TEST(ReMap, LinesInLogFrequencyReMapExactlyWithGainAndDelayApplied) {
  const ReMapGrid grid = LogSpacedGrid(15000.0, 30.0, 25);
  ASSERT_EQ(grid.Frequencies.size(), 25u);
  EXPECT_NEAR(grid.Frequencies[12], std::sqrt(30.0 * 15000.0), 1e-9);  // the geometric middle
  const double gain_db = 6.0;
  const double delay = 1e-4;
  TDataMeas target;
  Notices notices;
  ASSERT_TRUE(ReMapRecord(LineRecord(), grid, {gain_db, delay}, target, notices));

  ASSERT_EQ(target.FNumPoints, 25);
  for (std::size_t i = 0; i < grid.Frequencies.size(); ++i) {
    const double f = grid.Frequencies[i];
    SCOPED_TRACE(f);
    EXPECT_EQ(target.FFields[0].Values[i], f);
    EXPECT_NEAR(target.FFields[1].Values[i], Magnitude(f) * std::pow(10.0, gain_db / 20.0), 1e-12);
    const double phase_error =
        WrapAngle(180.0, target.FFields[2].Values[i] - (Phase(f) + 360.0 * delay * f));
    EXPECT_NEAR(phase_error, 0.0, 1e-9);
    EXPECT_LE(std::abs(target.FFields[2].Values[i]), 180.0);
  }
  EXPECT_DOUBLE_EQ(target.FStartTime, 30.0);
  EXPECT_DOUBLE_EQ(target.FEndX, 15000.0);
  EXPECT_EQ(target.FLinearFreq, 0);
  EXPECT_EQ(target.FTitle, "Line");
  EXPECT_EQ(target.FTraceB, 2);
  ASSERT_TRUE(target.FWeighting.has_value());
  EXPECT_EQ(target.FWeighting->Name, "Pink");
  EXPECT_TRUE(notices.Texts().empty());
}

// A second column that is no phase is a magnitude: it takes the gain, and no delay.
TEST(ReMap, ASecondMagnitudeColumnTakesTheGain) {
  TDataMeas source = LineRecord();
  source.FFields[2].Units = "V";
  source.FFields[2].Values = source.FFields[1].Values;
  TDataMeas target;
  Notices notices;
  ASSERT_TRUE(ReMapRecord(source, LogSpacedGrid(100.0, 1000.0, 3), {20.0, 1.0}, target, notices));
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(target.FFields[2].Values[i], 10.0 * Magnitude(target.FFields[0].Values[i]), 1e-12);
  }
}

// 5000 points round up to 8193: the bins 0 .. 24 kHz of a 16384-point FFT at 48 kHz.
TEST(ReMap, FftFormatGivesTheBinsOfAnEvenGrid) {
  const ReMapGrid grid = FftFormatGrid(5000, 48000);
  ASSERT_EQ(grid.Frequencies.size(), 8193u);
  EXPECT_EQ(grid.Frequencies[1], 48000.0 / 16384.0);
  EXPECT_EQ(grid.Frequencies.back(), 24000.0);
  EXPECT_EQ(FftFormatGrid(4097, 48000).Frequencies.size(), 4097u);  // already 2^k + 1

  TDataMeas target;
  Notices notices;
  TDataMeas source = LineRecord();
  source.FLinearFreq = 0;
  source.FSampleRate = 44100;
  ASSERT_TRUE(ReMapRecord(source, FftFormatGrid(513, 96000), {}, target, notices));
  EXPECT_EQ(target.FLinearFreq, 1);
  EXPECT_EQ(target.FSampleRate, 96000);
  EXPECT_DOUBLE_EQ(target.FStartTime, 93.75);  // the 0 Hz bin cannot start a log axis
  EXPECT_DOUBLE_EQ(target.FEndX, 48000.0);
}

TEST(ReMap, EqualOrNonPositiveLimitsGiveNoLogGrid) {
  EXPECT_TRUE(LogSpacedGrid(100.0, 100.0, 10).Frequencies.empty());
  EXPECT_TRUE(LogSpacedGrid(0.0, 100.0, 10).Frequencies.empty());
  EXPECT_TRUE(LogSpacedGrid(10.0, 100.0, 1).Frequencies.empty());
}

TEST(ReMap, UnsuitableRecordsLeaveTheTargetAlone) {
  struct Case {
    const char* what;
    std::uint8_t type;
    std::int32_t plot_kind;
    std::int32_t columns;
  };
  const Case cases[] = {
      {"RTA", kRtaBands, 0, 3},
      {"waterfall", kFrequencyResponse, 2, 3},
      {"no value column", kSpectrum, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDataMeas source = LineRecord();
    source.FDataType = c.type;
    source.FPlotKind = c.plot_kind;
    source.FNumFields = c.columns;
    TDataMeas target;
    target.FTitle = "untouched";
    Notices notices;
    EXPECT_FALSE(ReMapRecord(source, LogSpacedGrid(100.0, 1000.0, 3), {}, target, notices));
    EXPECT_EQ(target.FTitle, "untouched");
  }
  TDataMeas impedance = LineRecord();
  impedance.FDataType = kImpedance;
  EXPECT_TRUE(CanReMap(impedance));
}

}  // namespace
}  // namespace vireon
