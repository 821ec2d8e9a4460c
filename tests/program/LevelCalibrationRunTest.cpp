// Calibrations on the virtual bench, whose voltage scales are the truth: output 1 gives 2 V at
// full scale, and 5 V reads full scale on input 1 and 4 V on input 2.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "audio/devices/simulated/BenchFile.h"
#include "audio/settings/InputDesignation.h"
#include "calibration/CalibrationFileNames.h"
#include "calibration/CalibrationTargets.h"
#include "calibration/DriveCalculator.h"
#include "calibration/ToneReading.h"
#include "config/IniFile.h"
#include "program/LevelCalibrationRun.h"
#include "stimulus/tones/ToneSet.h"
#include "support/BenchStation.h"
#include "support/RunConfiguration.h"
#include "support/TempFolder.h"

namespace vireon {
namespace {

constexpr double kOutputVolts = 2.0;
constexpr double kInput1Volts = 5.0;
constexpr double kInput2Volts = 4.0;
constexpr double kCount = 8388608.0;

Bench VoltBench() {
  Bench bench;
  bench.output_volts = kOutputVolts;
  bench.inputs[0].volts = kInput1Volts;
  bench.inputs[1].volts = kInput2Volts;
  return bench;
}

// The gain formula of the outputs, written out: 10^(L/20) × balance, at most 0.999.
double PlayedAmplitude(double level_db, double own_scale, double other_scale) {
  const double balance = own_scale > other_scale ? other_scale / own_scale : 1.0;
  return std::min(std::pow(10.0, level_db / 20.0) * balance, 0.999);
}

class LevelCalibrationRunTest : public ::testing::Test {
 protected:
  explicit LevelCalibrationRunTest(Bench bench = VoltBench())
      : bench_(std::move(bench), folder_.Path()) {
    LoadRunConfiguration(bench_, folder_.Path(), kToneConfigurationName);
    bench_.audio().SetInputDesignations(0, 1);  // Probe1 and Probe2
  }

  CalibrationResult Calibrate(const CalibrationRequest& request) {
    return RunLevelCalibration(bench_.station(), request, 30.0);
  }
  TargetCalibration Of(int target) { return bench_.station().Calibrations().CalibrationOf(target); }
  // The true rms volts of a full-scale sine at this amplitude on an output.
  static double TrueRms(double amplitude) { return amplitude * kOutputVolts / std::numbers::sqrt2; }

  TempFolder folder_;
  BenchStation bench_;
};

TEST_F(LevelCalibrationRunTest, TheShippedConfigurationMeasuresATwoChannelSpectrumOfTones) {
  const MeasurementController& controller = bench_.controller();
  EXPECT_EQ(controller.SelectedStimulus(), StimCode::FixedTones2chAsynch);
  EXPECT_EQ(controller.SelectedAcquisition(), AcqType::SpectrumFft2ch);
  EXPECT_EQ(bench_.controller().Acquisition().fft_size, 16384);
  EXPECT_EQ(bench_.controller().Acquisition().acq_size, 16384);
}

TEST_F(LevelCalibrationRunTest, AProbeStoresVoltsPerCountAndASecondCalibrationConverges) {
  const double expected = TrueRms(PlayedAmplitude(-3.0, 1.0, 1.0));
  for (const int target : {2, 7}) {
    const double truth = (target == 2 ? kInput1Volts : kInput2Volts) / kCount;
    const CalibrationResult first =
        Calibrate({.target = target, .expected = expected, .play_level_db = -3.0});
    ASSERT_EQ(first.outcome, CalibrationResult::Outcome::kCalibrated) << first.message;
    EXPECT_TRUE(first.saved);
    // Read with the uncalibrated probe value 1.5e-06 V per count.
    EXPECT_NEAR(first.reading_db, 20 * std::log10(expected / truth * 1.5e-06), 0.01);
    EXPECT_NEAR(Of(target).value / truth, 1.0, 1e-5) << target;
    const double value = Of(target).value;
    ASSERT_EQ(Calibrate({.target = target, .expected = expected, .play_level_db = -3.0}).outcome,
              CalibrationResult::Outcome::kCalibrated);
    EXPECT_NEAR(Of(target).value / value, 1.0, 1e-4) << target;
    EXPECT_TRUE(Of(target).calibrated);
  }
  // A measurement afterwards runs in volts: a tone of known volts on input 1 as Probe1 reads
  // its rms.
  const double bin = TestFrequencyOnBin(1000.0, BenchStation::kRate, 16384);
  ToneLists tones;
  AddComponent(tones.p, ToneKind::kSine, 0.5, 0.0, 0.25, bin, BenchStation::kRate);
  tones.q = tones.p;
  MeasurementController& controller = bench_.controller();
  controller.SetToneLists(tones);
  controller.Acquisition().propagation_time_s = 0.0;
  controller.SetAcqSize(controller.Acquisition().fft_size);
  bool stopped = false;
  controller.events.OnStopped = [&stopped] { stopped = true; };
  controller.ClickStart();
  ASSERT_TRUE(bench_.RunUntil([&] { return stopped; }, 30.0));
  const TDataMeas& record = controller.TimeRec();
  ASSERT_EQ(record.FFields[0].Values.size(), 16384u);
  EXPECT_NEAR(
      std::pow(10.0, RmsLevelAtBinDb(record.FFields[0].Values, bin, BenchStation::kRate) / 20.0) /
          TrueRms(0.25 * PlayedAmplitude(0.0, 1.0, 1.0)),
      1.0, 1e-5);

  LevelCalibrations& calibrations = bench_.station().Calibrations();
  const IniFile file = IniFile::FromFile(CalibrationFileToWrite(folder_.Path(), "Devices.ini"));
  EXPECT_EQ(file.ReadFloat(RecordSection(calibrations.RecordDevice()), "Value|Input1 as Probe1", 0),
            Of(2).value);
}

TEST_F(LevelCalibrationRunTest, AMicrophoneAsSplStoresPascalsPerCount) {
  // The calibrator: 94 dB SPL at the microphone while output 1 plays; the microphone's volts
  // per pascal then make the count's pascals: p / (counts rms).
  const double pascals = std::pow(10.0, 94.0 / 20.0) * 2e-5;
  const double counts_rms = TrueRms(PlayedAmplitude(-6.0, 1.0, 1.0)) / kInput1Volts * kCount;
  const CalibrationResult result =
      Calibrate({.target = 0, .expected = 94.0, .play_level_db = -6.0});
  ASSERT_EQ(result.outcome, CalibrationResult::Outcome::kCalibrated) << result.message;
  EXPECT_NEAR(Of(0).value / (pascals / counts_rms), 1.0, 1e-5);
  // "as Vrms": 50 mV from a 50 mV/Pa microphone is 1 Pa.
  ASSERT_EQ(Calibrate({.target = 5,
                       .expected = 0.05,
                       .reference = MicrophoneReference::kAsVrms,
                       .sensitivity = 0.05,
                       .play_level_db = -6.0})
                .outcome,
            CalibrationResult::Outcome::kCalibrated);
  const double counts2 = TrueRms(PlayedAmplitude(-6.0, 1.0, 1.0)) / kInput2Volts * kCount;
  EXPECT_NEAR(Of(5).value / (1.0 / counts2), 1.0, 1e-5);
}

// The calibration window's session: the measurement runs on until stopped, each pass gives a
// reading, a calibration takes the reading shown, and once restarted the reading is the
// expected value. The station's roles come back when the session ends.
TEST_F(LevelCalibrationRunTest, AContinuousSessionReadsEveryPassUntilStopped) {
  const double expected = TrueRms(PlayedAmplitude(-3.0, 1.0, 1.0));
  MeasurementController& controller = bench_.controller();
  int passes = 0;
  controller.events.OnAcqBurst = [&passes] { ++passes; };
  {
    LevelCalibrationSession session(bench_.station());
    const CalibrationTuning tuning{
        .target = 6, .frequency = 1000.0, .play_level_db = -3.0, .continuous = true};
    session.Tune(tuning);
    EXPECT_EQ(bench_.audio().Soundcards().input2_designation, ListIndexOfCalibrationSlot(2));
    EXPECT_FALSE(session.Reading().has_value());
    controller.ClickStart();
    ASSERT_TRUE(bench_.RunUntil([&] { return passes >= 3; }, 30.0));
    EXPECT_TRUE(controller.Running());
    const std::optional<LevelReading> first = session.Reading();
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->overloaded);
    EXPECT_NEAR(first->level_db, 20 * std::log10(expected / (kInput2Volts / kCount) * 1.5e-06),
                0.01);
    const CalibrationResult result = session.Calibrate({.target = 6, .expected = expected}, *first);
    ASSERT_EQ(result.outcome, CalibrationResult::Outcome::kCalibrated);
    EXPECT_NEAR(Of(6).value / (kInput2Volts / kCount), 1.0, 1e-5);

    controller.ClickStop();
    session.Tune(tuning);
    EXPECT_FALSE(session.Reading().has_value());
    const int before = passes;
    controller.ClickStart();
    ASSERT_TRUE(bench_.RunUntil([&] { return passes > before; }, 30.0));
    EXPECT_NEAR(session.Reading()->level_db, 20 * std::log10(expected), 0.001);
  }
  EXPECT_FALSE(controller.Running());
  EXPECT_EQ(bench_.audio().Soundcards().input2_designation, 1);  // Probe2, as the fixture set
}

// Output 2 is first calibrated as the weaker output, so output 1's gain is balanced down; at
// -6 dB the value stored is still the rms of a full-scale sine, and repeating does not drift.
TEST_F(LevelCalibrationRunTest, OutputsStoreTheRmsOfAFullScaleSineWhateverTheBalanceAndLevel) {
  const double weaker = 0.6;
  const double full_scale_rms = kOutputVolts / std::numbers::sqrt2;
  ASSERT_EQ(Calibrate({.target = 9,
                       .expected = weaker * TrueRms(PlayedAmplitude(0.0, 1.0, 1.0)),
                       .play_level_db = 0.0})
                .outcome,
            CalibrationResult::Outcome::kCalibrated);
  EXPECT_NEAR(Of(9).value, weaker * full_scale_rms, 1e-12);
  for (int repeat = 0; repeat < 3; ++repeat) {
    const double scale1 = Of(8).value;
    const double scale2 = Of(9).value;
    const double expected = TrueRms(PlayedAmplitude(-6.0, scale1, scale2));
    const CalibrationResult result =
        Calibrate({.target = 8, .expected = expected, .play_level_db = -6.0});
    ASSERT_EQ(result.outcome, CalibrationResult::Outcome::kCalibrated) << result.message;
    // The bench played what the voltmeter read: output 1 arrives on input 1 (a probe at its
    // uncalibrated value while the calibration ran).
    const TDataMeas& record = bench_.controller().TimeRec();
    const double bench_rms =
        std::pow(10.0, RmsLevelAtBinDb(record.FFields[0].Values, result.test_frequency,
                                       record.FSampleRate) /
                           20.0) /
        1.5e-06 * kInput1Volts / kCount;
    EXPECT_NEAR(bench_rms / expected, 1.0, 1e-4) << repeat;
    EXPECT_NEAR(Of(8).value / full_scale_rms, 1.0, 1e-12) << repeat;
  }
  // The output scales follow: the panel's 0 dB peak volts is the bench's full scale.
  EXPECT_NEAR(bench_.audio().DeviceCal(WaveDirection::kPlay).scale1 * std::numbers::sqrt2,
              kOutputVolts, 1e-12);
  EXPECT_EQ(bench_.audio().DeviceCal(WaveDirection::kPlay).scale2, Of(9).value);
}

// A wire on input 2 (the input's full scale is the output's) reads within 1 dB of full scale
// at 0 dB: nothing is stored or written, whatever the target.
class WireBenchTest : public LevelCalibrationRunTest {
 protected:
  WireBenchTest() : LevelCalibrationRunTest(WireBench()) {}
  static Bench WireBench() {
    Bench bench = VoltBench();
    bench.inputs[1].volts = kOutputVolts;
    return bench;
  }
};

TEST_F(WireBenchTest, AnInputNearFullScaleChangesNothing) {
  {  // the live reading tells it before any calibration is asked for
    LevelCalibrationSession session(bench_.station());
    session.Tune({.target = 2, .continuous = true});
    bench_.controller().ClickStart();
    ASSERT_TRUE(bench_.RunUntil([&] { return session.Reading().has_value(); }, 30.0));
    EXPECT_TRUE(session.Reading()->overloaded);
  }

  for (const int target : {2, 8}) {
    const CalibrationResult result = Calibrate({.target = target, .expected = 1.0});
    EXPECT_EQ(result.outcome, CalibrationResult::Outcome::kOverload) << target;
    EXPECT_EQ(result.message, "reduce input !");
    EXPECT_FALSE(Of(target).calibrated);
  }
  EXPECT_FALSE(std::filesystem::exists(CalibrationFileToWrite(folder_.Path(), "Devices.ini")));
  // 1 dB lower the same input is no longer overloaded.
  EXPECT_EQ(Calibrate({.target = 6, .expected = 1.0, .play_level_db = -1.5}).outcome,
            CalibrationResult::Outcome::kCalibrated);
}

// A drive the calculator sets on a calibrated output measures what was asked: output 1 and
// input 1 calibrated against their true volts, the setting for 0.5 Vrms through an amplifier of
// 0 dB plays a tone that the calibrated input reads as 0.5 Vrms.
TEST_F(LevelCalibrationRunTest, ADriveSetByTheCalculatorMeasuresTheDesiredVolts) {
  const double level_db = -6.0;
  // Both while the outputs are uncalibrated alike, so that neither is turned down to the other.
  const double played = TrueRms(PlayedAmplitude(level_db, 1.0, 1.0));
  ASSERT_EQ(Calibrate({.target = 2, .expected = played, .play_level_db = level_db}).outcome,
            CalibrationResult::Outcome::kCalibrated);
  ASSERT_EQ(Calibrate({.target = kOutput1Target, .expected = played, .play_level_db = level_db})
                .outcome,
            CalibrationResult::Outcome::kCalibrated);
  EXPECT_NEAR(Of(kOutput1Target).value, kOutputVolts / std::numbers::sqrt2, 1e-12);

  constexpr double kDesiredVrms = 0.5;
  const DriveLevel drive =
      DriveLevelFor({.level = kDesiredVrms, .unit = DriveUnit::kVrms},
                    {.gain_db = 0.0, .peak_volts = 5.0}, OutputDriveOf(bench_.audio(), 1));
  ASSERT_TRUE(drive.setting_db.has_value()) << drive.error;
  // Read back by the calibrated probe at that setting: 0 dB re 0.5 V.
  const CalibrationResult reading =
      Calibrate({.target = 2, .expected = kDesiredVrms, .play_level_db = *drive.setting_db});
  ASSERT_EQ(reading.outcome, CalibrationResult::Outcome::kCalibrated);
  EXPECT_NEAR(reading.reading_db, 20.0 * std::log10(kDesiredVrms), 0.001);
}

}  // namespace
}  // namespace vireon
