#include "measure/analysis/SpectrumTotal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "ControllerRig.h"
#include "record/Averaging.h"
#include "record/FftWindows.h"

namespace vireon {
namespace {

// The bench's levels are RMS in dB re full scale; input 1 reads uncalibrated, 1.5e-06 per count
// on the 24-bit scale.
constexpr double kFullScaleUnits = 8388608.0 * 1.5e-06;
double RmsOf(double db_re_full_scale) {
  return std::pow(10.0, db_re_full_scale / 20.0) * kFullScaleUnits;
}

constexpr int kHannWindow = 14;

struct SpectrumRun {
  int fft_size = 4096;
  std::uint8_t window = kBlackmanHarris4Window;
  int avg_type = kAverageMag;
  int passes = 1;
};

// Measures the bench's input 1 with no stimulus as "Spectrum FFT 1ch" for a number of passes
// (averaged when more than one) and returns the spectrum.
TDataMeas MeasureSpectrum(std::string_view bench, const SpectrumRun& run) {
  ControllerRig rig(bench);
  MeasurementController& controller = rig.controller();
  controller.SelectStimulus(StimCode::None);
  EXPECT_TRUE(controller.SelectAcquisition(AcqType::SpectrumFft1ch));
  AcquisitionSettings& settings = controller.Acquisition();
  controller.SetFftSize(run.fft_size);
  controller.SetAcqSize(run.fft_size + 500);
  settings.window = run.window;
  settings.avg_on = run.passes > 1;
  settings.avg_type = run.avg_type;
  controller.SetAvgTarget(run.passes);
  controller.ClickStart();
  EXPECT_TRUE(rig.RunUntilPasses(run.passes, 60.0));
  controller.ClickStop();
  return controller.FreqRec();
}

// A hum of -20 dB re full scale, 1 kHz (not on a bin of any FFT size at 48 kHz), over a floor
// far below it.
constexpr std::string_view kTone = "[Card]\nLatency=300\n[Input1]\nHum=1000 -20\nNoise=-120\n";

// A sine of amplitude A totals A/√2, its RMS, under every window, FFT size and averaging type:
// the window's noise bandwidth divides out, and a steady tone averages to itself.
TEST(SpectrumTotalTest, AToneTotalsItsRmsWhateverTheWindowSizeAndAveraging) {
  const struct Case {
    std::string_view name;
    SpectrumRun run;
  } cases[] = {
      {"Blackman-Harris, 4096", {4096, kBlackmanHarris4Window}},
      {"Blackman-Harris, 16384", {16384, kBlackmanHarris4Window}},
      {"Hann, 4096", {4096, kHannWindow}},
      {"Hann, 16384", {16384, kHannWindow}},
      {"Mag average", {4096, kBlackmanHarris4Window, kAverageMag, 3}},
      {"Log average", {4096, kBlackmanHarris4Window, kAverageLog, 3}},
      {"Rms average", {4096, kBlackmanHarris4Window, kAverageRms, 3}},
      {"Coh average", {4096, kBlackmanHarris4Window, kAverageCoh, 3}},
      {"Decay average", {4096, kBlackmanHarris4Window, kAverageDecay, 3}},
  };
  const double expected = RmsOf(-20.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TDataMeas spectrum = MeasureSpectrum(kTone, c.run);
    ASSERT_EQ(spectrum.FNumPoints, c.run.fft_size / 2 + 1);
    ASSERT_EQ(spectrum.FWindowType, c.run.window);
    EXPECT_NEAR(SpectrumTotal(spectrum, 1, std::nullopt) / expected, 1.0, 1e-3);
  }
}

// White noise of RMS σ totals σ over all frequencies under a power average. Each bin of a noise
// spectrum is a Rayleigh magnitude M with E[M²] = s², so averages of K passes that are not of
// power read low by closed forms: the mean magnitude has E[(ΣM/K)²] = s²·(π/4 + (1 − π/4)/K), the
// geometric mean E[(ΠM)^(2/K)] = s²·Γ(1 + 1/K)^K. Eight passes of some 1500 independent bins'
// worth (the window's noise bandwidth) estimate the power to about 1.3 %, the RMS to 0.6 %.
TEST(SpectrumTotalTest, WhiteNoiseTotalsItsRmsUnderAPowerAverage) {
  constexpr std::string_view kNoise = "[Card]\nLatency=300\n[Input1]\nNoise=-40\n";
  constexpr int kPasses = 8;
  constexpr double kQuarterPi = std::numbers::pi / 4;
  const struct Case {
    int fft_size;
    int avg_type;
    double power_read;
  } cases[] = {
      {4096, kAverageRms, 1.0},
      {16384, kAverageRms, 1.0},
      {4096, kAverageMag, kQuarterPi + (1 - kQuarterPi) / kPasses},
      {4096, kAverageLog, std::pow(std::tgamma(1.0 + 1.0 / kPasses), kPasses)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fft_size << " points, average type " << c.avg_type);
    const TDataMeas spectrum =
        MeasureSpectrum(kNoise, {c.fft_size, kBlackmanHarris4Window, c.avg_type, kPasses});
    EXPECT_NEAR(SpectrumTotal(spectrum, 1, std::nullopt) / RmsOf(-40.0), std::sqrt(c.power_read),
                0.02);
  }
}

// "Displayed Freqs" adds up only the bins the plot shows: a view beside the tone reads the
// floor's share of its band (white noise spreads evenly up to half the rate), not the tone.
TEST(SpectrumTotalTest, DisplayedFrequenciesBesideTheToneReadTheFloor) {
  constexpr std::string_view kToneOverFloor =
      "[Card]\nLatency=300\n[Input1]\nHum=1000 -20\nNoise=-60\n";
  TDataMeas spectrum =
      MeasureSpectrum(kToneOverFloor, {4096, kBlackmanHarris4Window, kAverageRms, 8});
  const double floor_rms = RmsOf(-60.0) * std::sqrt((20000.0 - 3000.0) / 24000.0);
  EXPECT_NEAR(SpectrumTotal(spectrum, 1, FrequencyBand{3000.0, 20000.0}) / floor_rms, 1.0, 0.03);
  EXPECT_NEAR(SpectrumTotal(spectrum, 1, FrequencyBand{20000.0, 3000.0}) / floor_rms, 1.0, 0.03)
      << "a reversed range is the same range";
  EXPECT_NEAR(SpectrumTotal(spectrum, 1, std::nullopt) / RmsOf(-20.0), 1.0, 1e-3);

  // The text reads the view of the record the plot shows; a record never shown has none.
  const std::string all = SpectrumTotalsText(spectrum, {true, false, false});
  // -20 dB re full scale of input 1, with the floor's noise in the last digit.
  EXPECT_TRUE(std::regex_match(all, std::regex(R"(Total\[A\]: 1\.25[89] \(2\.00 dB\))"))) << all;
  EXPECT_EQ(SpectrumTotalsText(spectrum, {true, false, true}), all);
  spectrum.FViewStart = 3000.0;
  spectrum.FViewStop = 20000.0;
  const double floor_db = 20.0 * std::log10(floor_rms);
  const std::string displayed = SpectrumTotalsText(spectrum, {true, false, true});
  ASSERT_EQ(displayed.rfind("Total[A]: ", 0), 0u) << displayed;
  const double shown_db = std::stod(displayed.substr(displayed.find('(') + 1));
  EXPECT_NEAR(shown_db, floor_db, 0.3) << displayed;

  // The plot's magnitude offset shows in the total as in the curve.
  spectrum.FDisplayScale = 10.0;
  EXPECT_NEAR(SpectrumTotal(spectrum, 1, std::nullopt) / RmsOf(-20.0), 10.0, 1e-2);
}

// The status text names each channel asked for that the spectrum holds, in the column's units,
// and follows the check boxes from the pass after they change.
TEST(SpectrumTotalTest, TheTextShowsTheChannelsAskedForFromTheNextPass) {
  ControllerRig rig("[Card]\nLatency=300\n[Input1]\nHum=1000 -20\n[Input2]\nHum=1000 -40\n");
  MeasurementController& controller = rig.controller();
  controller.SelectStimulus(StimCode::None);
  ASSERT_TRUE(controller.SelectAcquisition(AcqType::SpectrumFft2ch));
  controller.Acquisition().avg_on = false;
  SpectrumTotals& totals = controller.Extras().totals;
  totals = {true, true, false};
  controller.ClickStart();
  ASSERT_TRUE(rig.RunUntilPasses(1, 30.0));
  TDataMeas spectrum = controller.FreqRec();
  spectrum.FFields[1].Units = "dBV";
  spectrum.FFields[2].Units = "dBV";
  const double b = SpectrumTotal(spectrum, 2, std::nullopt);
  EXPECT_NEAR(b / (RmsOf(-40.0) / 1.5e-06), 1.0, 1e-3) << "input 2 reads 1 V per count";
  EXPECT_EQ(controller.SpectrumTotalsText(spectrum),
            "Total[A]: 1.258V (2.00 dBV)   Total[B]: 83.89kV (98.47 dBV)");

  totals.channel1 = false;
  EXPECT_EQ(controller.SpectrumTotalsText(spectrum).rfind("Total[A]", 0), 0u)
      << "not before the next pass";
  ASSERT_TRUE(rig.RunUntilPasses(2, 30.0));
  EXPECT_EQ(controller.SpectrumTotalsText(spectrum), "Total[B]: 83.89kV (98.47 dBV)");
  totals.channel2 = false;
  ASSERT_TRUE(rig.RunUntilPasses(3, 30.0));
  EXPECT_EQ(controller.SpectrumTotalsText(spectrum), "");
  controller.ClickStop();
}

}  // namespace
}  // namespace vireon
