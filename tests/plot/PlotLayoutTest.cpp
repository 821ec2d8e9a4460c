/*
 * Tests how a plot control is laid out and how its header is built. LayOutPlot stacks the header,
 * graph, legend, readouts and format panel top to bottom inside the control, and the graph gets
 * whatever height is left. AcquisitionText turns a day count into the date line. BuildPlotHeader
 * uses that layout to place the description, the date and a boxed, centred title. All widths come
 * from FixedTextMeasure at 7 pixels a character, so every expected pixel can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "plot/FixedTextMeasure.h"
#include "plot/PlotHeader.h"
#include "plot/PlotLayout.h"
#include "record/DataTypes.h"

namespace vireon {
namespace {

// One past the last row of the rectangle, so Bottom(a) <= b.top means a ends before b starts.
int Bottom(const PixelRect& rect) { return rect.top + rect.height; }

TEST(PlotLayoutGraph, TheHeightLeftByPanelReadoutsAndLegend) {
  struct Case {
    int width, height;
    bool panel;
    int readouts, legend;
    int graph_height;
  };
  // Every graph gives up 19 + 10 pixels, a panel 61, readouts their height plus a 4-pixel gap, and
  // a legend its height. For example, 328 - 19 - 10 = 299 for a bare control. The graph never
  // drops below 10 pixels.
  const Case cases[] = {
      {703, 328, false, 0, 0, 328 - 19 - 10},
      {703, 328, true, 0, 0, 328 - 61 - 19 - 10},
      {703, 328, false, 57, 0, 328 - (57 + 4) - 19 - 10},
      {703, 328, true, 57, 35, 328 - 61 - (57 + 4) - 35 - 19 - 10},
      {703, 39, false, 0, 0, 10},  // exactly the least height
      {703, 40, false, 0, 0, 11},
      {703, 100, true, 57, 35, 10},  // at least 20, then 10 lower
  };
  // The graph keeps a 5-pixel margin on each side, so its width is the control width minus 10.
  for (const Case& c : cases) {
    const PlotLayout layout = LayOutPlot({c.width, c.height, c.panel, c.readouts, c.legend});
    EXPECT_EQ(layout.graph.height, c.graph_height) << c.height << " " << c.panel;
    EXPECT_EQ(layout.graph.width, c.width - 10);
    EXPECT_EQ(layout.graph.left, 5);
  }
}

// Checks all four panel and readout combinations with a 35-pixel legend. In each one the parts
// must not overlap and must keep their requested heights.
TEST(PlotLayoutGraph, PartsStackInsideTheFrameWithoutOverlap) {
  for (const bool panel : {false, true}) {
    for (const int readouts : {0, 57}) {
      const int height = 400;
      const PlotLayout layout = LayOutPlot({703, height, panel, readouts, 35});
      EXPECT_GE(layout.header.top, 3);
      EXPECT_LE(Bottom(layout.header), layout.graph.top);
      EXPECT_LT(Bottom(layout.graph), layout.legend.top);
      EXPECT_EQ(layout.legend.height, 35);
      EXPECT_LE(Bottom(layout.legend), layout.readouts.top);
      EXPECT_EQ(layout.readouts.height, readouts);
      EXPECT_LE(Bottom(layout.readouts), layout.format_panel.top);
      EXPECT_EQ(layout.format_panel.height, panel ? 61 : 0);
      EXPECT_LE(Bottom(layout.format_panel), height - 2) << "over the bottom shadow";
    }
  }
}

// Day counts of 3000 or less, negative values, huge values, NaN and infinity all print as unknown.
// A fraction of a day becomes the time of day, for example 0.75 gives 18:00:00.
TEST(PlotHeaderDate, UnknownUpToDay3000AndForNoDate) {
  struct Case {
    double days;
    std::string text;
  };
  const Case cases[] = {
      {3000.0, "acq date unknown"},
      {3000.5, "acq: 1908-03-18 12:00:00"},
      {46000.75, "acq: 2025-12-09 18:00:00"},
      {45000.0 + 0.9999999, "acq: 2023-03-16 00:00:00"},  // rounds to the next day
      {2958465.0, "acq: 9999-12-31 00:00:00"},
      {-10.0, "acq date unknown"},
      {1e300, "acq date unknown"},
      {std::numeric_limits<double>::quiet_NaN(), "acq date unknown"},
      {std::numeric_limits<double>::infinity(), "acq date unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(AcquisitionText(c.days), c.text) << c.days;
}

// The header of a 300-pixel control: description "abc" ends at x 26, the date (24 characters,
// 168 pixels) starts at 295 - 168 = 127, leaving 101 pixels for the title's box.
class PlotHeaderTitle : public ::testing::Test {
 protected:
  // Gives the description "abc" and the timestamp that the header tests search for.
  PlotHeaderTitle() {
    record.FTitle = "abc";
    record.FTimeStamp = 46000.75;
  }

  // Lays out a 200-pixel-high control with no panel, readouts or legend; only the width varies.
  DisplayLayer Build(const std::string& title, int width = 300) const {
    return BuildPlotHeader(record, title, LayOutPlot({width, 200, false, 0, 0}), width, 200,
                           options, measure);
  }

  // Returns the first text item whose text matches exactly. A null result is how the tests check
  // that something was not drawn.
  static const TextItem* Text(const DisplayLayer& layer, const std::string& text) {
    for (const DisplayItem& item : layer.items) {
      const auto* found = std::get_if<TextItem>(&item);
      if (found && found->text == text) return found;
    }
    return nullptr;
  }

  // Collects every framed rectangle; the title box is the only one these tests expect.
  static std::vector<PixelRect> Boxes(const DisplayLayer& layer) {
    std::vector<PixelRect> boxes;
    for (const DisplayItem& item : layer.items) {
      if (const auto* frame = std::get_if<FrameRectItem>(&item)) boxes.push_back(frame->rect);
    }
    return boxes;
  }

  TDataMeas record;
  PlotOptions options;
  FixedTextMeasure measure;
};

TEST_F(PlotHeaderTitle, DrawnCentredOnlyWhenItFitsWithoutTouching) {
  const std::string fits(13, 'T');  // box 13 · 7 + 8 = 99: one free pixel each side
  const DisplayLayer header = Build(fits);
  ASSERT_NE(Text(header, fits), nullptr);
  const auto boxes = Boxes(header);
  ASSERT_EQ(boxes.size(), 1u);
  // The left edge of 27 is one pixel past the description's end at 26, and the right edge of 126
  // is one pixel before the date at 127.
  EXPECT_EQ(boxes[0].left, 27);
  EXPECT_EQ(boxes[0].left + boxes[0].width, 126);

  // 14 · 7 + 8 = 106 pixels, more than the 101 available, so neither the title nor its box is
  // drawn.
  const std::string too_wide(14, 'T');
  const DisplayLayer crowded = Build(too_wide);
  EXPECT_EQ(Text(crowded, too_wide), nullptr);
  EXPECT_TRUE(Boxes(crowded).empty());
}

TEST_F(PlotHeaderTitle, CarriesTheDelayCompensationUnlessSuppressed) {
  record.FDataType = kFrequencyResponse;
  record.FDisplayDelay = 0.001;
  constexpr int kRoomForTheNote = 500;
  EXPECT_NE(Text(Build("P", kRoomForTheNote), "P (DComp = 0.001sec)"), nullptr);
  // The note counts when the fit is judged: the title alone fits the 300-pixel header.
  EXPECT_TRUE(Boxes(Build("Data Plot")).empty());
  // Without the note, "Data Plot" needs 9 · 7 + 8 = 71 pixels and fits the 101-pixel space.
  options.SuppressDelayCompensation = true;
  EXPECT_EQ(Boxes(Build("Data Plot")).size(), 1u);
  EXPECT_NE(Text(Build("P", kRoomForTheNote), "P"), nullptr);
  EXPECT_EQ(Text(Build("P", kRoomForTheNote), "P (DComp = 0.001sec)"), nullptr);
}

TEST(DelayCompensationTitleTest, ShowsTheDisplayDelayWhereItApplies) {
  struct Case {
    double delay;
    std::uint8_t data_type;
    bool suppressed;
    std::string title;
  };
  // The delay prints to four significant digits, for example 56 / 48000 = 0.0011666… becomes
  // 0.001167. A delay of size 1e-6 or less, RTA or component-track data, or suppression each give
  // an empty string.
  const Case cases[] = {
      {56.0 / 48000.0, kFrequencyResponse, false, " (DComp = 0.001167sec)"},
      {-2.5e-05, kSpectrum, false, " (DComp = -2.5e-05sec)"},
      {0.0123456, kTimeDomain, false, " (DComp = 0.01235sec)"},
      {1.5e-06, kImpedance, false, " (DComp = 1.5e-06sec)"},
      {1e-06, kFrequencyResponse, false, ""},
      {-1e-06, kFrequencyResponse, false, ""},
      {0.001, kRtaBands, false, ""},
      {0.001, kComponentTrack, false, ""},
      {0.001, kFrequencyResponse, true, ""},
  };
  for (const Case& c : cases) {
    TDataMeas record;
    record.FDataType = c.data_type;
    record.FDisplayDelay = c.delay;
    EXPECT_EQ(DelayCompensationTitle(record, c.suppressed), c.title) << c.delay;
  }
}

TEST_F(PlotHeaderTitle, DescriptionLeftAndDateRightAboveTheGraph) {
  const PlotLayout layout = LayOutPlot({300, 200, false, 0, 0});
  const DisplayLayer header = Build("Data Plot");
  const TextItem* description = Text(header, "abc");
  const TextItem* date = Text(header, "acq: 2025-12-09 18:00:00");
  ASSERT_NE(description, nullptr);
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(description->anchor, TextAnchor::BottomLeft);
  EXPECT_EQ(description->at.x, layout.graph.left);
  EXPECT_EQ(date->anchor, TextAnchor::BottomRight);
  EXPECT_EQ(date->at.x, layout.graph.left + layout.graph.width);
  EXPECT_LT(date->at.y, layout.graph.top);
  // The date sits above the graph, and its top stays at least 3 pixels down.
  EXPECT_GE(date->at.y - measure.Height(), 3) << "below the top highlight";
}

TEST_F(PlotHeaderTitle, LivePlotsShowNoTitleAndPrintNoDate) {
  // Live plots drop the title, and printing drops the date, while the description is always kept.
  options.LivePlot = true;
  EXPECT_EQ(Text(Build("Live"), "Live"), nullptr);
  EXPECT_NE(Text(Build("Live"), "acq: 2025-12-09 18:00:00"), nullptr);
  options.Printing = true;
  EXPECT_EQ(Text(Build("Live"), "acq: 2025-12-09 18:00:00"), nullptr);
  EXPECT_NE(Text(Build("Live"), "abc"), nullptr);

  // A printout of an ordinary plot keeps both.
  options.LivePlot = false;
  const DisplayLayer printed = Build("Data Plot");
  EXPECT_NE(Text(printed, "Data Plot"), nullptr);
  EXPECT_NE(Text(printed, "acq: 2025-12-09 18:00:00"), nullptr);
}

}  // namespace
}  // namespace vireon
