// Impedance measured on the simulated card's jig: a driver behind the reference resistor, probe
// 1 across it loading it, and input 2 at the drive reading 0.8 of what it sees. The jig's filter
// is the bilinear transform of the divider, so each bin's truth is the load's impedance at the
// analog frequency that bin maps to, 2·rate·tan(π·f/rate).

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "ControllerRig.h"
#include "audio/settings/InputDesignation.h"
#include "calibration/CalibrationTargets.h"
#include "record/DataTypes.h"
#include "record/RecordFixtures.h"
#include "stimulus/StimulusTable.h"

namespace vireon {
namespace {

using std::numbers::pi;

constexpr double kRr = 10.0;
constexpr double kProbe1 = 47500.0;
constexpr double kInput2Gain = 0.8;
// driver2 Re Le L2 R2 Fs Qms Qes
constexpr double kRe = 6.0, kLe = 0.0005, kL2 = 0.001, kR2 = 4.0, kFs = 40.0, kQms = 4.0,
                 kQes = 0.5;

std::string JigBench() {
  return "[Jig]\nRr=10\nLoad=driver2 6 0.0005 0.001 4 40 4 0.5\nProbe1=47500\n"
         "[Input2]\nGain=0.8\n";
}

std::complex<double> DriverAt(double f, int rate) {
  const std::complex<double> s(0.0, 2.0 * rate * std::tan(pi * f / rate));
  const double lces = kRe / (2 * pi * kFs * kQes);
  const double cmes = 1.0 / ((2 * pi * kFs) * (2 * pi * kFs) * lces);
  const double res = kRe * kQms / kQes;
  const std::complex<double> motional = 1.0 / (1.0 / res + 1.0 / (s * lces) + s * cmes);
  const std::complex<double> l2 = 1.0 / (1.0 / kR2 + 1.0 / (s * kL2));
  return kRe + s * kLe + l2 + motional;
}

struct Errors {
  double magnitude = 0.0;  // relative
  double phase_deg = 0.0;
  int points = 0;
};

Errors Compare(const TDataMeas& z, int rate, double from_hz, double to_hz) {
  Errors errors;
  const DataArray& x = z.FFields[0].Values;
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (x[k] < from_hz || x[k] > to_hz) continue;
    const std::complex<double> measured =
        std::polar(z.FFields[1].Values[k], z.FFields[2].Values[k] * pi / 180.0);
    const std::complex<double> ratio = measured / DriverAt(x[k], rate);
    errors.magnitude = std::max(errors.magnitude, std::abs(std::abs(ratio) - 1.0));
    errors.phase_deg = std::max(errors.phase_deg, std::abs(std::arg(ratio)) * 180.0 / pi);
    ++errors.points;
  }
  return errors;
}

class ImpedanceBench : public ::testing::Test {
 protected:
  explicit ImpedanceBench(int rate = ControllerRig::kRate) : rig_(JigBench(), rate) {
    rig_.audio().SetInputDesignations(0, 1);  // Probe1, Probe2
    MeasurementController& controller = rig_.controller();
    controller.Acquisition().probes.probe1_ohms = kProbe1;
    controller.Acquisition().reference_resistor = kRr;
  }

  // Input 1 over input 2 in raw counts while both read the drive: 1 / 0.8.
  void StoreBalance() {
    ASSERT_TRUE(rig_.station().Calibrations().SetBalance(
        fixtures::FrequencyRecord(kFrequencyResponse, {1.0, 21600.0},
                                  {{1.0 / kInput2Gain, 1.0 / kInput2Gain}, {0.0, 0.0}}),
        45000.0));
  }

  // One measurement of `avg` passes; the impedance record.
  const TDataMeas& Measure(StimCode stim_code, int avg, std::int64_t fft_size = 16384) {
    MeasurementController& controller = rig_.controller();
    controller.SelectStimulus(stim_code);
    EXPECT_TRUE(controller.SelectAcquisition(AcqType::Impedance));
    controller.SetFftSize(fft_size);
    rig_.events.clear();
    controller.Acquisition().avg_on = true;
    controller.SetAvgTarget(avg);
    controller.Acquisition().auto_stop = AutoStopMode::kAvgs;
    controller.ClickStart();
    EXPECT_TRUE(controller.Running()) << (rig_.messages.empty() ? "" : rig_.messages.back());
    EXPECT_TRUE(rig_.RunUntilStopped(120.0));
    return controller.FreqRec();
  }

  ControllerRig rig_;
};

TEST_F(ImpedanceBench, WithoutABalanceTheStartIsRefused) {
  const TDataMeas& before = rig_.controller().FreqRec();
  const std::int32_t points = before.FNumPoints;
  rig_.controller().SelectStimulus(StimCode::ChirpResync);
  ASSERT_TRUE(rig_.controller().SelectAcquisition(AcqType::Impedance));
  rig_.controller().ClickStart();
  EXPECT_FALSE(rig_.controller().Running());
  ASSERT_FALSE(rig_.messages.empty());
  EXPECT_EQ(rig_.messages.back(), "Need Channel Balance calibration before measuring impedance");
  EXPECT_EQ(rig_.controller().FreqRec().FNumPoints, points);
}

// The chirp keeps the bins its sweep covers: from the first at or above its start to the one
// nearest its stop, on a log axis.
TEST_F(ImpedanceBench, AChirpMeasuresTheDriverOverItsSweep) {
  StoreBalance();
  rig_.stimulus.chirp.start_hz = 20.0;
  rig_.stimulus.chirp.stop_hz = 20000.0;
  const TDataMeas& z = Measure(StimCode::ChirpResync, 2, 65536);
  ASSERT_EQ(z.FDataType, kImpedance);
  const double bin = ControllerRig::kRate / 65536.0;
  EXPECT_DOUBLE_EQ(z.FFields[0].Values.front(), 28 * bin);  // 27 bins lie below 20 Hz
  EXPECT_DOUBLE_EQ(z.FFields[0].Values.back(), std::nearbyint(20000.0 / bin) * bin);
  EXPECT_EQ(z.FLinearFreq, 0);
  EXPECT_EQ(z.FStartTime, 20.0);
  EXPECT_EQ(z.FEndX, 20000.0);
  EXPECT_EQ(z.FRefScale, kRr);
  EXPECT_EQ(z.FFields[1].Name, "Impedance Mag[A]");
  EXPECT_EQ(z.FFields[1].Units, "Ohm");
  EXPECT_EQ(z.FTitle, "Impedance Data");
  EXPECT_EQ(z.FAvgCount, 2);
  const Errors errors = Compare(z, ControllerRig::kRate, 25.0, 18000.0);
  EXPECT_GT(errors.points, 1000);
  EXPECT_LT(errors.magnitude, 2e-5);
  EXPECT_LT(errors.phase_deg, 0.002);
}

// The input scales cancel: a calibrated probe 1 beside an uncalibrated probe 2 changes nothing.
TEST_F(ImpedanceBench, MlsMeasuresTheDriverWhateverTheProbesCalibrations) {
  StoreBalance();
  rig_.station().Calibrations().SetCalibration(InputTarget(1, 2).index, 3e-7, 45000.0);
  rig_.stimulus.mls_length = 65535;
  const TDataMeas& z = Measure(StimCode::MlsResync, 2);
  ASSERT_EQ(z.FDataType, kImpedance);
  EXPECT_EQ(z.FLinearFreq, 1);
  const Errors errors = Compare(z, ControllerRig::kRate, 20.0, 18000.0);
  EXPECT_GT(errors.points, 1000);
  EXPECT_LT(errors.magnitude, 2e-5);
  EXPECT_LT(errors.phase_deg, 0.002);
}

// Each stepped tone gives one point, input 2 the drive. The first tone starts with the
// measurement and meets the driver before it has settled, so the truth holds from the second.
TEST_F(ImpedanceBench, SteppedTonesMeasureTheDriverPointByPoint) {
  StoreBalance();
  rig_.stimulus.stepped.steps = 9;
  rig_.stimulus.stepped.channel1 = {{.FreqStart = 20.0, .FreqStop = 5120.0}};
  rig_.stimulus.stepped.channel2 = rig_.stimulus.stepped.channel1;
  for (const StimCode code : {StimCode::SteppedTones1chAsynch, StimCode::SteppedTones2chAsynch}) {
    SCOPED_TRACE(ToInt(code));
    const TDataMeas& z = Measure(code, 1);
    ASSERT_EQ(z.FDataType, kImpedance);
    ASSERT_EQ(z.FNumPoints, 9);
    const Errors errors = Compare(z, ControllerRig::kRate, 30.0, 24000.0);
    EXPECT_EQ(errors.points, 8);
    EXPECT_LT(errors.magnitude, 1e-6);
    EXPECT_LT(errors.phase_deg, 1e-4);
  }
}

// The synchronous paths' rig: the probes on their inputs, the circuit, the probes' balance B and
// a flat channel balance.
void PrepareSynchronous(ControllerRig& rig, double probe_balance) {
  rig.audio().SetInputDesignations(0, 1);  // Probe1, Probe2
  rig.controller().Acquisition().probes.probe1_ohms = kProbe1;
  rig.controller().Acquisition().reference_resistor = kRr;
  rig.audio().SetProbeBalanceRatio(probe_balance);
  ASSERT_TRUE(rig.station().Calibrations().SetBalance(
      fixtures::FrequencyRecord(kFrequencyResponse, {1.0, 21600.0}, {{1.0, 1.0}, {0.0, 0.0}}),
      45000.0));
}

// Output 1 and probe 1 calibrated to the volts bench: 2 V at full scale out, 4 V in.
void CalibrateToVoltsBench(ControllerRig& rig) {
  LevelCalibrations& calibrations = rig.station().Calibrations();
  calibrations.SetCalibration(kOutput1Target, 2.0 / std::numbers::sqrt2, 45000.0);
  calibrations.SetCalibration(InputTarget(1, 2).index, 4.0 / 8388608.0, 45000.0);
  rig.station().ApplyOutputCalibrations();
}

// A synchronous MLS takes its drive from a reference pass on input 1, input 2 carrying the sync
// code. On a wire both passes read the same signal, so with the probes' balance B the device
// reads M = V/B and Z = Rr·Rp1 / (Rp1·(B − 1) − Rr), whatever the scales of the roles input 1
// measured the two in.
TEST(SynchronousImpedanceTest, TheReferencePassMeasuresTheDriveOnInput1) {
  ControllerRig rig("");
  MeasurementController& controller = rig.controller();
  constexpr double kBalance = 1.15;
  PrepareSynchronous(rig, kBalance);
  rig.station().Calibrations().SetCalibration(InputTarget(1, 2).index, 3e-7, 45000.0);
  controller.SelectStimulus(StimCode::MlsSynchronous);
  ASSERT_TRUE(controller.SelectAcquisition(AcqType::Impedance));
  controller.Acquisition().avg_on = true;
  controller.SetAvgTarget(2);
  controller.Acquisition().auto_stop = AutoStopMode::kAvgs;

  controller.ClickStart();  // no source given: the start is cancelled
  EXPECT_FALSE(controller.Running());
  rig.bench().reference_source = kUsualReferenceSource;
  int input1_during_reference = -1;
  controller.events.OnAcqBurst = [&] {
    if (rig.bench().references_measured == 0) {
      input1_during_reference = rig.audio().Soundcards().input1_designation;
    }
  };
  controller.ClickStart();
  ASSERT_TRUE(controller.Running());
  ASSERT_TRUE(rig.RunUntilStopped(60.0));
  EXPECT_EQ(rig.bench().reference_questions, 2);
  EXPECT_EQ(rig.bench().references_measured, 1);
  EXPECT_EQ(input1_during_reference, 1);                         // Probe2
  EXPECT_EQ(rig.audio().Soundcards().input1_designation, 0);  // Probe1 again
  const TDataMeas& z = controller.FreqRec();
  ASSERT_EQ(z.FDataType, kImpedance);
  EXPECT_EQ(z.FAvgCount, 2);
  const double truth = kRr * kProbe1 / (kProbe1 * (kBalance - 1.0) - kRr);
  int points = 0;
  for (std::size_t k = 0; k < z.FFields[0].Values.size(); ++k) {
    if (z.FFields[0].Values[k] < 20.0 || z.FFields[0].Values[k] > 18000.0) continue;
    EXPECT_NEAR(z.FFields[1].Values[k] / truth, 1.0, 1e-9) << z.FFields[0].Values[k];
    EXPECT_NEAR(z.FFields[2].Values[k], 0.0, 1e-7) << z.FFields[0].Values[k];
    ++points;
  }
  EXPECT_GT(points, 1000);

  // The reference is kept for the next start with this stimulus.
  rig.events.clear();
  controller.ClickStart();
  ASSERT_TRUE(rig.RunUntilStopped(60.0));
  EXPECT_EQ(rig.bench().reference_questions, 2);
  EXPECT_EQ(rig.bench().references_measured, 1);
}

// "VirtualOut1" takes the drive from the stimulus in volts, without a pass of its own: on a bench
// of known volts, with output 1 and the probe on input 1 calibrated to them, the wire reads as
// above. Without those calibrations the start is refused.
TEST(SynchronousImpedanceTest, VirtualOut1IsTheStimulusInVolts) {
  ControllerRig rig("[Card]\nOutputVolts=2\n[Input1]\nVolts=4\n");
  MeasurementController& controller = rig.controller();
  constexpr double kBalance = 0.9;
  PrepareSynchronous(rig, kBalance);
  controller.SelectStimulus(StimCode::MlsSynchronous);
  ASSERT_TRUE(controller.SelectAcquisition(AcqType::Impedance));
  controller.Acquisition().avg_on = true;
  controller.SetAvgTarget(1);
  controller.Acquisition().auto_stop = AutoStopMode::kAvgs;
  rig.bench().reference_source = kVirtualOutput1Reference;

  controller.ClickStart();
  EXPECT_FALSE(controller.Running());
  ASSERT_FALSE(rig.messages.empty());
  EXPECT_EQ(rig.messages.back(),
            "\"VirtualOut1\" as the reference needs a calibrated Output1 and a calibrated Input 1");

  CalibrateToVoltsBench(rig);
  const double truth = kRr * kProbe1 / (kProbe1 * (kBalance - 1.0) - kRr);
  for (const StimCode code : {StimCode::MlsSynchronous, StimCode::ImpulseSynchronous}) {
    SCOPED_TRACE(ToInt(code));
    controller.SelectStimulus(code);
    ASSERT_TRUE(controller.SelectAcquisition(AcqType::Impedance));
    rig.events.clear();
    controller.ClickStart();
    ASSERT_TRUE(controller.Running());
    ASSERT_TRUE(rig.RunUntilStopped(60.0));
    EXPECT_EQ(rig.bench().references_measured, 0);
    const TDataMeas& z = controller.FreqRec();
    ASSERT_EQ(z.FDataType, kImpedance);
    int points = 0;
    for (std::size_t k = 0; k < z.FFields[0].Values.size(); ++k) {
      if (z.FFields[0].Values[k] < 20.0 || z.FFields[0].Values[k] > 18000.0) continue;
      const std::complex<double> measured =
          std::polar(z.FFields[1].Values[k], z.FFields[2].Values[k] * pi / 180.0);
      // The play format's full scale is one step short of the capture's: 1.2e-7 of V, which
      // B/(B - 1) makes 1.1e-6 of Z.
      EXPECT_LT(std::abs(measured / truth - 1.0), 2e-6) << z.FFields[0].Values[k];
      ++points;
    }
    EXPECT_GT(points, 1000);
  }
}

// The driver on the jig through the synchronous stimuli with "VirtualOut1": the drive in volts
// from output 1's calibration, the device in volts from input 1's.
TEST(SynchronousImpedanceTest, VirtualOut1MeasuresTheDriverOnTheJig) {
  ControllerRig rig("[Card]\nOutputVolts=2\n[Input1]\nVolts=4\n[Jig]\nRr=10\n"
                    "Load=driver2 6 0.0005 0.001 4 40 4 0.5\nProbe1=47500\n"
                    "[Input2]\nSource=Output2\n");
  MeasurementController& controller = rig.controller();
  PrepareSynchronous(rig, 1.0);
  CalibrateToVoltsBench(rig);
  rig.bench().reference_source = kVirtualOutput1Reference;
  rig.stimulus.mls_length = 65535;
  // A single impulse carries little energy: its 24-bit quantisation and the record's end,
  // 96 ms after it, leave a few parts in ten thousand near the resonance.
  const struct {
    StimCode code;
    double magnitude;
    double phase_deg;
  } runs[] = {{StimCode::MlsSynchronous, 1e-3, 0.06}, {StimCode::ImpulseSynchronous, 3e-3, 0.2}};
  for (const auto& run : runs) {
    SCOPED_TRACE(ToInt(run.code));
    controller.SelectStimulus(run.code);
    ASSERT_TRUE(controller.SelectAcquisition(AcqType::Impedance));
    controller.Acquisition().avg_on = true;
    controller.SetAvgTarget(1);
    controller.Acquisition().auto_stop = AutoStopMode::kAvgs;
    rig.events.clear();
    controller.ClickStart();
    ASSERT_TRUE(controller.Running());
    ASSERT_TRUE(rig.RunUntilStopped(60.0));
    const Errors errors = Compare(controller.FreqRec(), ControllerRig::kRate, 20.0, 18000.0);
    EXPECT_GT(errors.points, 1000);
    EXPECT_LT(errors.magnitude, run.magnitude);
    EXPECT_LT(errors.phase_deg, run.phase_deg);
  }
}

// The synchronous stepped tones take their reference tone by tone, measured through the whole
// list first or made from each step's tone: on the wire each point reads as above.
TEST(SynchronousImpedanceTest, SteppedTonesTakeTheirReferenceToneByTone) {
  constexpr double kBalance = 0.9;
  const double truth = kRr * kProbe1 / (kProbe1 * (kBalance - 1.0) - kRr);
  for (const int source : {kUsualReferenceSource, kVirtualOutput1Reference}) {
    SCOPED_TRACE(source);
    ControllerRig rig("[Card]\nOutputVolts=2\n[Input1]\nVolts=4\n");
    MeasurementController& controller = rig.controller();
    PrepareSynchronous(rig, kBalance);
    CalibrateToVoltsBench(rig);
    rig.stimulus.stepped.steps = 6;
    rig.stimulus.stepped.channel1 = {{.FreqStart = 50.0, .FreqStop = 5000.0}};
    controller.SelectStimulus(StimCode::SteppedTonesSynchronous);
    ASSERT_TRUE(controller.SelectAcquisition(AcqType::Impedance));
    controller.Acquisition().avg_on = true;
    controller.SetAvgTarget(1);
    controller.Acquisition().auto_stop = AutoStopMode::kAvgs;
    rig.bench().reference_source = source;
    controller.ClickStart();
    ASSERT_TRUE(controller.Running());
    ASSERT_TRUE(rig.RunUntilStopped(120.0));
    EXPECT_EQ(rig.bench().references_measured, source == kVirtualOutput1Reference ? 0 : 1);
    const TDataMeas& z = controller.FreqRec();
    ASSERT_EQ(z.FDataType, kImpedance);
    ASSERT_EQ(z.FNumPoints, 6);
    for (std::size_t k = 0; k < 6; ++k) {
      const std::complex<double> measured =
          std::polar(z.FFields[1].Values[k], z.FFields[2].Values[k] * pi / 180.0);
      EXPECT_LT(std::abs(measured / truth - 1.0), 2e-6) << z.FFields[0].Values[k];
    }
  }
}

}  // namespace
}  // namespace vireon
