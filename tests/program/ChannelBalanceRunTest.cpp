// The channel balance on the virtual bench, both inputs fed from output 1 (no impedance jig),
// with a known mismatch on input 2 whose exact response is the truth: its gain, its Butterworth
// low-pass written out from the bilinear transform, and the two inputs' voltage scales.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

#include "audio/devices/simulated/BenchFile.h"
#include "calibration/CalibrationFileNames.h"
#include "calibration/CalibrationTargets.h"
#include "program/ChannelBalanceRun.h"
#include "record/NumericHelpers.h"
#include "support/BenchStation.h"
#include "support/RunConfiguration.h"
#include "support/TempFolder.h"

namespace vireon {
namespace {

constexpr double kCount = 8388608.0;
constexpr double kInput1Volts = 2.0;
constexpr double kInput2Gain = 0.8;
constexpr double kInput2Cutoff = 8000.0;

const char* const kMismatchBench =
    "[Input1]\nVolts=2\n"
    "[Input2]\nSource=Output1\nGain=0.8\nFilter=lowpass 2 8000\n";
// A wire on input 2 reads a 0 dB sweep within 1 dB of its full scale.
const char* const kWireBench = "[Input1]\nVolts=2\n[Input2]\nSource=Output1\n";

// Input 1's counts over input 2's at f: 1/Volts1 over Gain × H(f), H the second-order
// Butterworth low-pass prewarped at its cut-off, whose analog frequency is 2·rate·tan(πf/rate).
std::complex<double> CountRatio(double f) {
  const double rate = BenchStation::kRate;
  const double w =
      std::tan(std::numbers::pi * f / rate) / std::tan(std::numbers::pi * kInput2Cutoff / rate);
  const std::complex<double> lowpass =
      1.0 / std::complex<double>(1.0 - w * w, std::numbers::sqrt2 * w);
  return (1.0 / kInput1Volts) / (kInput2Gain * lowpass);
}

class ChannelBalanceRunTest : public ::testing::Test {
 protected:
  explicit ChannelBalanceRunTest(const char* bench = kMismatchBench)
      : bench_(ParseBench(bench, "bench.ini"), folder_.Path()) {
    LoadRunConfiguration(bench_, folder_.Path(), kBalanceConfigurationName);
  }

  LevelCalibrations& Calibrations() { return bench_.station().Calibrations(); }
  std::filesystem::path BalanceFile() { return Calibrations().BalanceFile(); }

  TempFolder folder_;
  BenchStation bench_;
};

TEST_F(ChannelBalanceRunTest, TheShippedConfigurationSweepsOutput1IntoBothProbes) {
  MeasurementController& controller = bench_.controller();
  EXPECT_EQ(controller.SelectedStimulus(), StimCode::ChirpResync);
  EXPECT_EQ(controller.SelectedAcquisition(), AcqType::FreqRespMagPhase);
  EXPECT_EQ(bench_.stimulus().chirp.time_length_s, 2.0);
  EXPECT_FALSE(bench_.stimulus().chirp.linear_sweep);
  EXPECT_TRUE(bench_.stimulus().output1_enabled);
  EXPECT_FALSE(bench_.stimulus().output2_enabled);
  EXPECT_EQ(bench_.audio().Soundcards().input1_designation, 0);  // Probe1
  EXPECT_EQ(bench_.audio().Soundcards().input2_designation, 1);  // Probe2
  EXPECT_TRUE(controller.Acquisition().avg_on);
  EXPECT_GE(controller.Acquisition().avg_target, 4);
  EXPECT_EQ(controller.Acquisition().auto_stop, AutoStopMode::kAvgs);
}

// Input 1 calibrated as Probe1 scales its counts to volts while the uncalibrated Probe2 keeps
// its counts: the curve is still the count ratio, whatever the states. The session puts back
// what it changed.
TEST_F(ChannelBalanceRunTest, TheStoredCurveIsTheMismatchInCountsWhateverTheCalibrations) {
  const struct {
    const char* states;
    bool input1_calibrated;
  } cases[] = {{"input 1 calibrated, input 2 not", true}, {"neither calibrated", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.states);
    Calibrations().Invalidate(kBalanceTarget);
    if (c.input1_calibrated) {
      Calibrations().SetCalibration(InputTarget(1, 2).index, kInput1Volts / kCount, 46000.0);
    } else {
      Calibrations().Invalidate(InputTarget(1, 2).index);
    }
    const bool ideal_norm = bench_.controller().Acquisition().use_ideal_norm;
    const double level = bench_.stimulus().output1_db;

    const BalanceResult result = RunChannelBalance(bench_.station(), 120.0);
    ASSERT_EQ(result.outcome, BalanceResult::Outcome::kStored) << result.message;
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(bench_.controller().Scales().a, c.input1_calibrated ? kInput1Volts / kCount : 1.0);
    EXPECT_EQ(bench_.controller().Scales().b, 1.0);
    ASSERT_TRUE(Calibrations().BalanceValid());
    EXPECT_GT(Calibrations().CalibrationOf(kBalanceTarget).date, 46000.0);

    // As written, read back with the calibrations of the device.
    LevelCalibrations reread(folder_.Path());
    reread.LoadCalibrations(Calibrations().RecordDevice(), Calibrations().PlayDevice());
    ASSERT_TRUE(reread.BalanceValid());
    const TDataMeas& curve = *reread.BalanceCurve();
    ASSERT_EQ(curve.FNumPoints, 500);
    for (std::size_t i = 0; i < 500; ++i) {
      const double f = curve.FFields[0].Values[i];
      const std::complex<double> truth = CountRatio(f);
      EXPECT_NEAR(f / std::exp(static_cast<double>(i) * std::log(21600.0) / 499.0), 1.0, 1e-6);
      EXPECT_NEAR(curve.FFields[1].Values[i] / std::abs(truth), 1.0, 1e-4) << f;
      EXPECT_NEAR(
          WrapAngle(180.0, curve.FFields[2].Values[i] - PhaseDeg(truth.real(), truth.imag())), 0.0,
          0.01)
          << f;
    }

    EXPECT_EQ(bench_.controller().Acquisition().use_ideal_norm, ideal_norm);
    EXPECT_EQ(bench_.stimulus().output1_db, level);
    EXPECT_EQ(bench_.audio().Soundcards().input1_designation, 0);
    EXPECT_EQ(bench_.audio().Soundcards().input2_designation, 1);
    EXPECT_FALSE(bench_.controller().Running());
  }
}

TEST_F(ChannelBalanceRunTest, NothingIsStoredWithoutACompletedFrequencyResponse) {
  {
    ChannelBalanceSession session(bench_.station());
    session.Prepare(true);
    const BalanceResult early = session.Accept();  // no pass measured yet
    EXPECT_EQ(early.outcome, BalanceResult::Outcome::kNotValid);
    EXPECT_EQ(early.message, "Measurement not valid!");
  }
  // A second of the card's time holds no complete average of 2 s sweeps.
  const BalanceResult late = RunChannelBalance(bench_.station(), 1.0);
  EXPECT_EQ(late.outcome, BalanceResult::Outcome::kNotMeasured);
  EXPECT_FALSE(late.message.empty());
  EXPECT_FALSE(Calibrations().BalanceValid());
  EXPECT_FALSE(std::filesystem::exists(BalanceFile()));
}

class WireBalanceTest : public ChannelBalanceRunTest {
 protected:
  WireBalanceTest() : ChannelBalanceRunTest(kWireBench) {}
};

TEST_F(WireBalanceTest, AnInputNearFullScaleStoresNothingUntilThePlayLevelIsReduced) {
  const BalanceResult loud = RunChannelBalance(bench_.station(), 120.0, 0.0);
  EXPECT_EQ(loud.outcome, BalanceResult::Outcome::kOverload);
  EXPECT_EQ(loud.message, "reduce Play level");
  EXPECT_FALSE(Calibrations().BalanceValid());
  EXPECT_FALSE(std::filesystem::exists(BalanceFile()));

  const BalanceResult reduced = RunChannelBalance(bench_.station(), 120.0, -3.0);
  ASSERT_EQ(reduced.outcome, BalanceResult::Outcome::kStored) << reduced.message;
  // A wire on input 2 and half the scale on input 1: half the counts at every frequency.
  const TDataMeas& curve = *Calibrations().BalanceCurve();
  for (std::size_t i = 0; i < 500; ++i) {
    EXPECT_NEAR(curve.FFields[1].Values[i], 0.5, 1e-5) << curve.FFields[0].Values[i];
  }
}

}  // namespace
}  // namespace vireon
