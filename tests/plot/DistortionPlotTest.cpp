// Distortion orders of a harmonic or intermodulation plot shown as trace B: which index names
// an order, where an order is drawn and at what height, its labels in percent, its automatic
// scale and the pointer's reading on it.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "plot/FixedTextMeasure.h"
#include "plot/PlotMouse.h"
#include "plot/PlotPicture.h"
#include "plot/axes/AutoScale.h"
#include "plot/axes/PlotGrid.h"
#include "plot/axes/ScaleRules.h"
#include "plot/format/PlotFormat.h"
#include "record/DataTypes.h"
#include "record/ShownValues.h"

namespace vireon {
namespace {

// The bins 0 .. 256 of a 512-point transform at 48 kHz: 93.75 Hz apart.
constexpr int kTransform = 512;
constexpr int kBins = kTransform / 2 + 1;
constexpr double kRate = 48000.0;
constexpr double kBinHz = kRate / kTransform;
constexpr int kFirstValidBin = 3;
constexpr double kPairRatio = 0.925;
// Four columns: the orders are curves 4 (slice 0) onwards.
constexpr int kFirstOrderCurve = 4;

// Slice s holds -(10·s + 0.12·k) dB at bin k: each bin's pixel is known and none lies halfway
// between two pixels.
double OrderDb(int slice, int bin) { return -(10.0 * slice + 0.12 * bin); }

// A record laid out as the chirp distortion analysis leaves it, orders 2 .. 4: slice 0 empty,
// slice 1 the harmonics' total (zeros for intermodulation), slice p order p with its frequency
// factor as slice value. The distortion is relative to the response, in "dB".
TDataMeas DistortionRecord(int plot_kind) {
  const bool harmonic = plot_kind == 6;
  TDataMeas record;
  record.FDataType = kFrequencyResponse;
  record.FPlotKind = plot_kind;
  record.FNumPoints = kBins;
  record.FNumFields = 4;
  record.AllocColumns();
  record.FSampleRate = static_cast<std::int32_t>(kRate);
  record.FBinWidth[0] = kBinHz;
  for (int k = 0; k < kBins; ++k) record.FFields[0].Values[k] = k * kBinHz;
  record.FFields[1].Values.assign(kBins, 0.5);
  record.FFields[1].Units = "V";
  record.FFields[1].ShowAsDb = 1;
  record.FFields[2].Units = "°";
  record.FFields[3].Values.assign(kBins, 0.01);
  record.FFields[3].Units = "dB";
  record.FFields[3].ShowAsDb = 1;
  // 10 dB a division, 0 dB on line 1 of 8: the pixel of a value v dB is 100 - 10·v at height 801.
  record.FFields[3].PerDiv = 10.0;
  record.FFields[3].RefValue = 0.0;
  record.FFields[3].RefDiv = 7;
  record.FNumDivisions = 8;
  record.FStartTime = kBinHz;
  record.FEndX = 0.499 * kRate;
  record.FViewStart = 0.0;
  record.FViewStop = 24000.0;
  record.FLogX = 0;

  record.FSliceCount = 5;
  record.FSliceUnits = "dB";
  for (int s = 0; s < 5; ++s) {
    DataArray values(kBins, 0.0);
    if (s >= 2 || (s == 1 && harmonic)) {
      for (int k = 0; k < kBins; ++k) values[k] = std::pow(10.0, OrderDb(s, k) / 20.0);
    }
    record.FSlices.push_back(values);
    record.FSliceTags.push_back(s == 0 ? 0 : kFirstValidBin);
    if (s < 2) {
      record.FSliceValues.push_back(s);
      record.FSliceLabels.push_back(s == 1 && harmonic ? "THD to 4" : "");
    } else if (harmonic) {
      record.FSliceValues.push_back(s);
      record.FSliceLabels.push_back("HD " + std::to_string(s));
    } else {
      // The second and third intermodulation orders' factors, and a fourth's.
      const double factor = s == 2   ? 1.0 / kPairRatio - 1.0
                            : s == 3 ? 2.0 - 1.0 / kPairRatio
                                     : 2.0 * (1.0 / kPairRatio - 1.0);
      record.FSliceValues.push_back(factor);
      record.FSliceLabels.push_back("IM " + std::to_string(s));
    }
  }
  record.FTraceA = 1;
  record.FTraceB = 3;
  return record;
}

TEST(DistortionPlotTest, TraceBMayNameAnOrderOfADistortionPlotOnly) {
  struct Case {
    const char* what;
    int plot_kind;
    int trace;
    std::int32_t index;
    int shown;
  };
  const Case cases[] = {
      {"a column", 6, 1, 3, 3},
      {"the second harmonic", 6, 1, kFirstOrderCurve + 2, kFirstOrderCurve + 2},
      {"the empty first slice is still an index", 6, 1, kFirstOrderCurve, kFirstOrderCurve},
      {"the last order", 7, 1, kFirstOrderCurve + 4, kFirstOrderCurve + 4},
      {"one past the orders", 6, 1, kFirstOrderCurve + 5, -1},
      {"trace A shows columns only", 6, 0, kFirstOrderCurve + 2, -1},
      {"an x-y plot has no orders", 0, 1, kFirstOrderCurve + 2, -1},
      {"a waterfall's slices are not curves", 2, 1, kFirstOrderCurve + 2, -1},
      {"none", 6, 1, -1, -1},
  };
  for (const Case& c : cases) {
    TDataMeas record = DistortionRecord(6);
    record.FPlotKind = c.plot_kind;
    (c.trace == 0 ? record.FTraceA : record.FTraceB) = c.index;
    EXPECT_EQ(ShownCurve(record, c.trace), c.shown) << c.what;
  }
}

TEST(DistortionPlotTest, TraceBListsTheLabelledOrdersAfterTheColumns) {
  const auto labels = [](const TDataMeas& record) {
    std::vector<std::string> out;
    for (const DistortionOrderEntry& entry : DistortionOrderEntries(record)) {
      out.push_back(entry.label + "=" + std::to_string(entry.curve));
    }
    return out;
  };
  EXPECT_EQ(labels(DistortionRecord(6)),
            (std::vector<std::string>{"THD to 4=5", "HD 2=6", "HD 3=7", "HD 4=8"}));
  EXPECT_EQ(labels(DistortionRecord(7)), (std::vector<std::string>{"IM 2=6", "IM 3=7", "IM 4=8"}));
  TDataMeas plain = DistortionRecord(6);
  plain.FPlotKind = 0;
  EXPECT_TRUE(labels(plain).empty());

  // A saved plot format puts trace B back on the order, on a record that has it.
  TDataMeas shown = DistortionRecord(6);
  shown.FTraceB = kFirstOrderCurve + 3;
  const PlotFormat format = CapturePlotFormat(shown);
  TDataMeas next = DistortionRecord(6);
  ApplyPlotFormat(format, next, false, {});
  EXPECT_EQ(next.FTraceB, kFirstOrderCurve + 3);
  TDataMeas fewer = DistortionRecord(6);
  fewer.FSliceCount = 3;
  fewer.FSlices.resize(3);
  ApplyPlotFormat(format, fewer, false, {});
  EXPECT_EQ(fewer.FTraceB, 3) << "an order the record lacks leaves trace B as it was";
}

std::vector<PolylineItem> TraceLines(const DisplayLayer& graph, PlotColor color) {
  std::vector<PolylineItem> lines;
  for (const DisplayItem& item : graph.items) {
    const auto* line = std::get_if<PolylineItem>(&item);
    if (line != nullptr && line->pen.color == color) lines.push_back(*line);
  }
  return lines;
}

// 2400 pixels over 0 .. 24 kHz: 10 Hz a pixel, bin k at x = 9.375·k rounded, ties to even.
DisplayLayer Graph(const TDataMeas& record, const PlotOptions& options = {}) {
  return BuildGraph(record, PlotView{}, options, FixedTextMeasure{}, PixelRect{0, 0, 2400, 801});
}

int PixelOfBin(int bin) { return static_cast<int>(std::nearbyint(bin * kBinHz / 10.0)); }

TEST(DistortionPlotTest, AnOrderIsDrawnOnTheTotalsScaleWithinItsMeasuredBand) {
  struct Case {
    const char* what;
    int plot_kind;
    int slice;
    int last_bin;
  };
  // Harmonic n ends at the bin nearest 0.499·48000/n - 1 Hz; the harmonics' total and the
  // intermodulation orders at the last bin their totals count: trunc(512·0.2425) + 1 and
  // trunc(512·0.485·√0.925).
  const Case cases[] = {
      {"second harmonic: 11975 Hz", 6, 2, 128},    {"third harmonic: 7983 Hz", 6, 3, 85},
      {"fourth harmonic: 5987 Hz", 6, 4, 64},      {"total of the harmonics", 6, 1, 125},
      {"second intermodulation order", 7, 2, 238}, {"fourth intermodulation order", 7, 4, 238},
  };
  for (const Case& c : cases) {
    TDataMeas record = DistortionRecord(c.plot_kind);
    record.FTraceA = -1;
    record.FTraceB = kFirstOrderCurve + c.slice;
    const std::vector<PolylineItem> lines = TraceLines(Graph(record), record.FColors[4]);
    ASSERT_EQ(lines.size(), 1u) << c.what;
    const std::vector<PixelPoint>& points = lines[0].points;
    // One point a bin, from the first valid bin on.
    ASSERT_EQ(points.size(), static_cast<std::size_t>(c.last_bin - kFirstValidBin + 1)) << c.what;
    for (int k = kFirstValidBin; k <= c.last_bin; ++k) {
      const PixelPoint& p = points[static_cast<std::size_t>(k - kFirstValidBin)];
      EXPECT_EQ(p.x, PixelOfBin(k)) << c.what << " bin " << k;
      EXPECT_EQ(p.y, std::nearbyint(100.0 - 10.0 * OrderDb(c.slice, k))) << c.what << " bin " << k;
    }
  }

  // Without the first slice's tag the order starts at the minimum usable x, the first bin.
  TDataMeas untagged = DistortionRecord(6);
  untagged.FTraceB = kFirstOrderCurve + 2;
  untagged.FSliceTags[2] = 0;
  const std::vector<PolylineItem> lines = TraceLines(Graph(untagged), untagged.FColors[4]);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points.front().x, PixelOfBin(1));
}

std::vector<std::string> RightLabels(const DisplayLayer& graph) {
  std::vector<std::string> labels;
  for (const DisplayItem& item : graph.items) {
    const auto* text = std::get_if<TextItem>(&item);
    if (text != nullptr && text->anchor == TextAnchor::TopRight) labels.push_back(text->text);
  }
  return labels;
}

TEST(DistortionPlotTest, AnOrderInDbIsLabelledInPercentWhileTheOptionIsOn) {
  TDataMeas record = DistortionRecord(6);
  record.FTraceB = kFirstOrderCurve + 3;
  // Lines 1 .. 7 stand for 0, -10, ... -60 dB: 100 % down to 100 m%.
  EXPECT_EQ(RightLabels(Graph(record)),
            (std::vector<std::string>{"100%", "31.62", "10", "3.162", "1", "316.2m", "100m"}));
  EXPECT_TRUE(ShowsDistortionPercent(record, record.FTraceB, PlotOptions{}));

  PlotOptions off;
  off.DistortionAsPercent = false;
  EXPECT_EQ(RightLabels(Graph(record, off)),
            (std::vector<std::string>{"0dB", "-10", "-20", "-30", "-40", "-50", "-60"}));

  // Distortion in the response's units is not a relative level.
  record.FFields[3].Units = "V";
  EXPECT_FALSE(ShowsDistortionPercent(record, record.FTraceB, PlotOptions{}));
  EXPECT_EQ(RightLabels(Graph(record)).front(), "0V");
}

TEST(DistortionPlotTest, AutoScaleGivesAnOrderTheTotalsRule) {
  // Relative in dB: 0 dB on the top grid line, per division kept.
  TDataMeas relative = DistortionRecord(6);
  relative.FTraceB = kFirstOrderCurve + 2;
  relative.FFields[3].RefValue = 13.0;
  relative.FFields[3].RefDiv = 2;
  EXPECT_TRUE(AutoScale(relative, 1, AutoScaleMode::ScaleAndReference, PlotOptions{}));
  EXPECT_EQ(ScaleOf(relative.FFields[3]), (CurveScale{10.0, 0.0, 7}));

  // In the response's units: the response's scale.
  TDataMeas same = DistortionRecord(7);
  same.FTraceB = kFirstOrderCurve + 3;
  same.FFields[3].Units = "V";
  same.FFields[1].PerDiv = 5.0;
  same.FFields[1].RefValue = 20.0;
  same.FFields[1].RefDiv = 6;
  AutoScale(same, 1, AutoScaleMode::ScaleAndReference, PlotOptions{});
  EXPECT_EQ(ScaleOf(same.FFields[3]), (CurveScale{5.0, 20.0, 6}));
}

TEST(DistortionPlotTest, PointerReadsAnOrderOnTheTotalsScale) {
  TDataMeas record = DistortionRecord(6);
  record.FTraceB = kFirstOrderCurve + 2;
  const std::optional<PointerReading> reading = ReadPointer(record, 2400, 801, 400, 500);
  ASSERT_TRUE(reading.has_value());
  EXPECT_NEAR(reading->trace_b, -40.0, 1e-9);  // y = 100 - 10·v
}

}  // namespace
}  // namespace vireon
