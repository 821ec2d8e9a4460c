// The second harmonic of an amplifier measured through the simulated card, drawn as trace B of
// the picture the command line writes: on the response's scale it sits the closed-form
// distortion level below the response, and it ends where twice its frequency reaches Nyquist.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <optional>
#include <vector>

#include "audio/devices/simulated/BenchFile.h"
#include "plot/PlotPicture.h"
#include "plot/axes/PlotAxes.h"
#include "plot/axes/ScaleRules.h"
#include "plot/format/DefaultView.h"
#include "plot/render/PlotImage.h"
#include "plot/render/QtTextMeasure.h"
#include "record/ShownValues.h"
#include "support/BenchStation.h"
#include "support/TempFolder.h"

namespace vireon {
namespace {

constexpr PlotColor kTraceA = 0xC03000;
constexpr PlotColor kTraceB = 0x00A000;
constexpr int kWidth = 703;
constexpr int kHeight = 328;

// y = x + 0.02·x² + 0.04·x³, a low-pass at 20 kHz and half gain (the shipped distorting
// amplifier). Driven by a·sin φ its second harmonic is c2·a²/2 against a fundamental of
// a + 3/4·c3·a³; with "Compensate For Resp" the filter cancels from their ratio.
constexpr const char* kAmplifier =
    "[Card]\nLatency=1024\n[Input1]\nPolynomial=0 1 0.02 0.04\nFilter=lowpass 2 20000\n"
    "Gain=0.5\nNoise=-120\n[Input2]\nNoise=-120\n";
// The sweep's amplitude at the bench: the chirp's 0.99 at an output gain of 0 dB (0.999).
constexpr double kDrive = 0.99 * 0.999;
const double kSecondHarmonicDb =
    20.0 * std::log10(0.02 * kDrive * kDrive / 2.0 / (kDrive + 0.75 * 0.04 * std::pow(kDrive, 3)));

TDataMeas MeasuredDistortion() {
  const TempFolder folder;
  BenchStation bench(ParseBench(kAmplifier, "amplifier.ini"), folder.Path());
  MeasurementController& controller = bench.controller();
  controller.SelectStimulus(StimCode::ChirpResync);
  EXPECT_TRUE(controller.SelectAcquisition(AcqType::HarmonicDistortion));
  controller.ClickStart();
  EXPECT_TRUE(controller.Running());
  EXPECT_TRUE(bench.RunUntil([&controller] { return !controller.Running(); }, 60.0));
  EXPECT_TRUE(bench.messages.empty());
  TDataMeas record = controller.PrimaryRecord();
  ApplyDefaultView(record, PlotOptions{});  // as `vireon-cli measure` saves it
  return record;
}

bool HasColor(QRgb rgb, PlotColor color) {
  return static_cast<PlotColor>(qRed(rgb)) == (color & 0xFF) &&
         static_cast<PlotColor>(qGreen(rgb)) == ((color >> 8) & 0xFF) &&
         static_cast<PlotColor>(qBlue(rgb)) == ((color >> 16) & 0xFF);
}

// The mean row of a colour in one column of the graph; none when the column lacks it.
std::optional<double> MeanRow(const QImage& image, const PixelRect& graph, int x, PlotColor color) {
  double sum = 0.0;
  int count = 0;
  for (int y = 0; y < graph.height; ++y) {
    if (HasColor(image.pixel(graph.left + x, graph.top + y), color)) {
      sum += y;
      ++count;
    }
  }
  if (count == 0) return std::nullopt;
  return sum / count;
}

TEST(DistortionPicture, MeasuredSecondHarmonicSitsItsLevelBelowTheResponse) {
  TDataMeas record = MeasuredDistortion();
  ASSERT_EQ(record.FPlotKind, 6);
  for (const DistortionOrderEntry& order : DistortionOrderEntries(record)) {
    if (order.label == "HD 2") record.FTraceB = order.curve;
  }
  ASSERT_EQ(record.FTraceB, record.FNumFields + 2);
  ASSERT_EQ(record.FFields[3].Units, record.FFields[1].Units) << "\"De-Normalize\" is on";
  record.FColors[3] = kTraceA;
  record.FColors[4] = kTraceB;

  PlotLayout layout;
  BuildPlotPicture(record, PlotView{}, PlotOptions{}, QtTextMeasure(PlotFont()), kWidth, kHeight,
                   &layout);
  const QImage image = RenderPlotImage(record, PlotView{}, PlotOptions{}, kWidth, kHeight);
  const PixelRect& graph = layout.graph;
  const HorizontalAxis axis = HorizontalAxis::ForRecord(record, graph.width);
  // Both traces on the response's scale (automatic scaling of a distortion curve in its units).
  const TFieldType& response = record.FFields[1];
  ASSERT_EQ(ScaleOf(record.FFields[3]), ScaleOf(response));
  const double pixels_per_db = (graph.height - 1.0) / (DivisionCount(record) * response.PerDiv);

  for (const double f : {300.0, 1000.0, 5000.0}) {
    const int x = axis.PixelOf(f);
    const std::optional<double> a = MeanRow(image, graph, x, kTraceA);
    const std::optional<double> b = MeanRow(image, graph, x, kTraceB);
    ASSERT_TRUE(a && b) << f << " Hz";
    // 0.3 dB of measurement, and half a pixel of rounding on each trace.
    EXPECT_NEAR(*b - *a, -kSecondHarmonicDb * pixels_per_db, 0.3 * pixels_per_db + 1.0)
        << f << " Hz";
  }

  // Nothing of trace B right of Nyquist / 2, up to its reference triangle at the right edge
  // (a third of a division wide).
  const int end = axis.PixelOf(0.499 * record.FSampleRate / 2.0);
  const int triangle =
      static_cast<int>(std::ceil((graph.height - 1.0) / DivisionCount(record) / 3));
  for (int x = end + 2; x < graph.width - triangle - 1; ++x) {
    EXPECT_FALSE(MeanRow(image, graph, x, kTraceB)) << "column " << x;
  }
  EXPECT_TRUE(MeanRow(image, graph, end - 1, kTraceB));
}

}  // namespace
}  // namespace vireon
