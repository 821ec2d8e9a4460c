#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "SmoothingTestSupport.h"
#include "postprocess/Operations.h"
#include "record/NumericHelpers.h"
#include "support/TempFolder.h"

namespace vireon {
namespace {

using testing::LogSpaced;
using testing::OperationHarness;
using testing::ResponseRecord;

// Straight lines in ln f, which the curve interpolation reproduces exactly between the knots.
double Magnitude(double f) { return 0.5 + 0.1 * std::log(f); }
double Phase(double f) { return -100.0 * std::log(f / 20.0); }

TDataMeas LineRecord(double first, double last) {
  const std::vector<double> f = LogSpaced(first, last, 60);
  std::vector<double> m(f.size());
  std::vector<double> p(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) {
    m[i] = Magnitude(f[i]);
    p[i] = WrapAngle(180.0, Phase(f[i]));
  }
  return ResponseRecord(f, m, "dB", p);
}

TDataMeas NewPlotRecord() {
  TDataMeas record;
  record.FDataType = 11;  // what a new plot holds before its first result
  record.FTitle = "Empty";
  return record;
}

OperationResult ReMap(OperationHarness& harness, const TDataMeas& source, TDataMeas& target) {
  OperationEnvironment environment = harness.Environment();
  OperationRecords records{source, target, false, source};
  return ReMapOperation(records, environment);
}

TEST(ReMapOperation, FftFormatRoundsTheCountUpToTheBinsOfAPowerOfTwoTransform) {
  OperationHarness harness;
  harness.settings.remap.mode = ReMapMode::kFftFormat;
  harness.settings.remap.points = 5000;
  harness.settings.remap.sample_rate = 44100;
  TDataMeas target = NewPlotRecord();
  ASSERT_EQ(ReMap(harness, LineRecord(5.0, 30000.0), target).outcome, OperationOutcome::kApplied);

  ASSERT_EQ(target.FNumPoints, 8193);
  const DataArray& f = target.FFields[0].Values;
  for (std::size_t i = 0; i < f.size(); i += 512) EXPECT_DOUBLE_EQ(f[i], i * 44100.0 / 16384.0);
  EXPECT_DOUBLE_EQ(f.back(), 22050.0);
  EXPECT_EQ(target.FLinearFreq, 1);
  EXPECT_EQ(target.FSampleRate, 44100);
  EXPECT_EQ(target.FTitle, "Measured");
  EXPECT_DOUBLE_EQ(target.FStartTime, f[1]);  // a log axis cannot start at the 0 Hz bin
  for (const std::size_t i : {7u, 100u, 4000u, 8192u}) {
    EXPECT_NEAR(target.FFields[1].Values[i], Magnitude(f[i]), 1e-12) << f[i];
  }
}

// Start and stop swap when reversed; the gain scales the magnitude and the removed delay adds
// its phase ramp.
TEST(ReMapOperation, LogSpacedTakesTheGainAndTheDelay) {
  OperationHarness harness;
  ReMapSettings& remap = harness.settings.remap;
  remap.mode = ReMapMode::kLogSpaced;
  remap.start = 8000.0;
  remap.stop = 50.0;
  remap.points = 41;
  remap.gain_db = -6.0;
  remap.delay_removed = 1e-3;
  TDataMeas target = NewPlotRecord();
  ASSERT_EQ(ReMap(harness, LineRecord(20.0, 20000.0), target).outcome, OperationOutcome::kApplied);

  ASSERT_EQ(target.FNumPoints, 41);
  const DataArray& f = target.FFields[0].Values;
  for (std::size_t i = 0; i < f.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(f[i], 50.0 * std::pow(160.0, i / 40.0), 1e-9 * f[i]);
    EXPECT_NEAR(target.FFields[1].Values[i], Magnitude(f[i]) * std::pow(10.0, -6.0 / 20.0), 1e-12);
    EXPECT_NEAR(WrapAngle(180.0, target.FFields[2].Values[i] - Phase(f[i]) - 360.0 * 1e-3 * f[i]),
                0.0, 1e-9);
  }
  EXPECT_EQ(target.FLinearFreq, 0);

  remap.stop = remap.start;  // no span: nothing to re-map onto
  TDataMeas untouched = NewPlotRecord();
  EXPECT_EQ(ReMap(harness, LineRecord(20.0, 20000.0), untouched).outcome,
            OperationOutcome::kUnchanged);
  EXPECT_EQ(untouched.FDataType, 11);
}

TEST(ReMapOperation, FrequencyListFileGivesItsFrequenciesAndAMissingOneNothing) {
  const TempFolder folder;
  std::ofstream(folder / "list.qfl") << "# my list\r\n200\r\n100,150\r\n\r\nabc\r\n";
  std::ofstream(folder / "empty.qfl") << "# nothing\r\n";
  OperationHarness harness;
  harness.settings.remap.mode = ReMapMode::kFrequencyList;
  harness.settings.remap.list_file = (folder / "list.qfl").string();
  TDataMeas target = NewPlotRecord();
  ASSERT_EQ(ReMap(harness, LineRecord(20.0, 20000.0), target).outcome, OperationOutcome::kApplied);
  EXPECT_EQ(target.FFields[0].Values, (std::vector<double>{100.0, 200.0}));
  EXPECT_NEAR(target.FFields[1].Values[1], Magnitude(200.0), 1e-12);

  for (const char* name : {"missing.qfl", "empty.qfl"}) {
    SCOPED_TRACE(name);
    harness.settings.remap.list_file = (folder / name).string();
    TDataMeas untouched = NewPlotRecord();
    const OperationResult result = ReMap(harness, LineRecord(20.0, 20000.0), untouched);
    EXPECT_EQ(result.outcome, OperationOutcome::kUnchanged);
    EXPECT_FALSE(result.message.empty());
    EXPECT_EQ(untouched.FDataType, 11);
  }
}

// The roles swap: the target's own curve moves onto the source's frequencies.
TEST(ReMapOperation, FromSourcePlotResamplesTheTargetOntoTheSourceFrequencies) {
  OperationHarness harness;
  harness.settings.remap.mode = ReMapMode::kFromSourcePlot;
  const TDataMeas source = ResponseRecord({100.0, 300.0, 1000.0, 3000.0}, {1.0, 1.0, 1.0, 1.0});
  TDataMeas target = LineRecord(20.0, 20000.0);
  target.FTitle = "Target curve";
  ASSERT_EQ(ReMap(harness, source, target).outcome, OperationOutcome::kApplied);
  EXPECT_EQ(target.FFields[0].Values, source.FFields[0].Values);
  for (std::size_t i = 0; i < 4; ++i) {
    const double f = source.FFields[0].Values[i];
    EXPECT_NEAR(target.FFields[1].Values[i], Magnitude(f), 1e-12);
    EXPECT_NEAR(WrapAngle(180.0, target.FFields[2].Values[i] - Phase(f)), 0.0, 1e-9);
  }
  EXPECT_EQ(target.FTitle, "Target curve");

  TDataMeas new_plot = NewPlotRecord();
  EXPECT_EQ(ReMap(harness, source, new_plot).outcome, OperationOutcome::kUnchanged);
  EXPECT_EQ(new_plot.FDataType, 11);
}

TEST(ReMapOperation, RecordsOtherThanFrequencyCurvesAreNotReMapped) {
  OperationHarness harness;
  TDataMeas source = LineRecord(20.0, 20000.0);
  source.FDataType = kGroupDelay;
  TDataMeas target = NewPlotRecord();
  EXPECT_EQ(ReMap(harness, source, target).outcome, OperationOutcome::kUnchanged);
  EXPECT_EQ(target.FDataType, 11);
}

}  // namespace
}  // namespace vireon
