/*
 * Drives MeasurementController through a ControllerRig, which builds a simulated bench from a
 * short INI-style text and records each controller event by name in rig.events and each message in
 * rig.messages. Each test picks a stimulus and an acquisition type, may adjust the settings, and
 * starts with ClickStart or RequestStart. It then advances the rig with Ticks or RunUntilStopped
 * and checks the event order, the status word and colour, and the time and frequency records. The
 * controller refuses a start it cannot serve, so selection comes first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "ControllerRig.h"
#include "common/AtomicFile.h"
#include "measure/acquisition/AcquisitionTypes.h"
#include "record/AcqTypeTable.h"
#include "stimulus/StimulusTable.h"

namespace vireon {
namespace {

// Bench text shared by most tests; tests that need something else, such as a missing loopback,
// stalling buffers or other rates, pass their own text to the rig instead.
constexpr std::string_view kWire = "[Card]\nLatency=300\n";

using Events = std::vector<std::string>;

// Each stimulus remembers the acquisition type last chosen with it, so returning to MLS ReSync
// brings back SpectrumFft2ch even though the chirp was last left on HarmonicDistortion.
TEST(MeasurementControllerTest, StimulusChangeRestoresTheTypeLastUsedWithIt) {
  ControllerRig rig(kWire);
  MeasurementController& controller = rig.controller();
  controller.SelectStimulus(StimCode::MlsResync);
  ASSERT_TRUE(controller.SelectAcquisition(AcqType::SpectrumFft2ch));
  // The chirp accepts the current type, so switching to it keeps SpectrumFft2ch rather than
  // restoring some other type.
  controller.SelectStimulus(StimCode::ChirpResync);
  EXPECT_EQ(controller.SelectedAcquisition(), AcqType::SpectrumFft2ch) << "still compatible: kept";
  ASSERT_TRUE(controller.SelectAcquisition(AcqType::HarmonicDistortion));
  controller.SelectStimulus(StimCode::MlsResync);
  EXPECT_EQ(controller.SelectedAcquisition(), AcqType::SpectrumFft2ch)
      << "the type last used with MLS (ReSync)";
  controller.SelectStimulus(StimCode::MlsPinkResync);
  EXPECT_EQ(controller.SelectedAcquisition(), AcqType::SpectrumFft2ch)
      << "compatible with MLS/Pink as well";
  // The synchronous chirp allows one type only, so the selection is forced to ImpulseViaChirp
  // whatever was chosen before.
  controller.SelectStimulus(StimCode::ChirpSynchronous);
  EXPECT_EQ(controller.SelectedAcquisition(), AcqType::ImpulseViaChirp)
      << "the only type of the synchronous chirp";
  // SelectAcquisition returns false for a type the current stimulus does not offer.
  EXPECT_FALSE(controller.SelectAcquisition(AcqType::TimeDomain1ch));
  EXPECT_FALSE(controller.SelectAcquisition(AcqType::Custom))
      << "Custom Acquisition is never selectable";
  controller.SelectStimulus(StimCode::WavFileSynch);
  EXPECT_EQ(controller.SelectedAcquisition(), AcqType::TimeDomain1ch);
}

TEST(MeasurementControllerTest, ScriptSettersKeepToTheWindowsRanges) {
  ControllerRig rig(kWire);
  MeasurementController& controller = rig.controller();
  controller.SelectStimulus(StimCode::WhiteNoise);
  controller.SelectAcquisition(AcqType::SpectrumFft1ch);
  // The FFT size is clamped and rounded: 3 rises to the minimum 256, 2^40 falls to the maximum
  // 33554432 (2^25), and 5000 drops to the power of two below it, 4096.
  controller.SetFftSize(3);
  EXPECT_EQ(controller.Acquisition().fft_size, 256);
  EXPECT_EQ(controller.Acquisition().acq_size, 256) << "follows the FFT size for spectra";
  controller.SetFftSize(std::int64_t{1} << 40);
  EXPECT_EQ(controller.Acquisition().fft_size, 33554432);
  controller.SetFftSize(5000);
  EXPECT_EQ(controller.Acquisition().fft_size, 4096) << "rounded down to a power of two";
  controller.SelectStimulus(StimCode::MlsSynchronous);
  controller.SelectAcquisition(AcqType::ImpulseViaMls);
  // For this synchronous type the acquisition size becomes the larger of the two sizes: max(300,
  // 1024) = 1024.
  controller.SetAcqSize(300);
  controller.SetFftSize(1024);
  EXPECT_EQ(controller.Acquisition().acq_size, 1024) << "synchronous: the larger of the two";
  // The averaging target is clamped to 1..1,000,000, so 0 becomes 1 and 5,000,000 becomes
  // 1,000,000.
  controller.SetAvgTarget(0);
  EXPECT_EQ(controller.Acquisition().avg_target, 1);
  controller.SetAvgTarget(5'000'000);
  EXPECT_EQ(controller.Acquisition().avg_target, 1'000'000);
}

// Synchronous MLS measuring the time record, stopping after `target` averages.
void ChooseMlsAveraging(MeasurementController& controller, int target) {
  controller.SelectStimulus(StimCode::MlsSynchronous);
  ASSERT_TRUE(controller.SelectAcquisition(AcqType::ImpulseViaMls));
  // Written straight into the settings, so the clamping setters checked in the range test are not
  // involved here.
  controller.Acquisition().avg_target = target;
  controller.Acquisition().auto_stop = AutoStopMode::kAvgs;
}

// With a target of 2 the run stops itself: two burst and once-done pairs, then the average-limit
// event, the set-done event and OnStopped, and the status turns to a blue "auto stop".
TEST(MeasurementControllerTest, AveragingTargetStopsTheRunWithItsEventsInOrder) {
  ControllerRig rig(kWire);
  MeasurementController& controller = rig.controller();
  ChooseMlsAveraging(controller, 2);
  controller.ClickStart();
  // If the start failed, the first rig message explains why and is printed with the failure.
  ASSERT_TRUE(controller.Running()) << (rig.messages.empty() ? "" : rig.messages.front());
  // RunUntilStopped advances the rig until the controller stops or the limit passes, and returns
  // false if the run is still going at the limit.
  ASSERT_TRUE(rig.RunUntilStopped(30.0));
  const Events expected = {"OnStarted",     "OnAcqBurst",         "OnAcqOnceDone",   "OnAcqBurst",
                           "OnAcqOnceDone", "OnAutoStopAvgLimit", "OnAcqAvgSetDone", "OnStopped"};
  EXPECT_EQ(rig.events, expected);
  EXPECT_FALSE(controller.Running());
  EXPECT_EQ(controller.StatusWord(), "auto stop");
  EXPECT_EQ(controller.StatusColour(), kStatusBlue);
  EXPECT_EQ(controller.TimeRec().FAvgCount, 2);
}

// "MME callbacks" 0 has the driver's callbacks hand the buffers back: the captures are the same
// as when the pump hands them back.
TEST(MeasurementControllerTest, EitherServicingModeMeasuresTheSame) {
  // Each call builds a fresh rig, so the two runs share only the bench text; the first field's
  // values must match sample for sample.
  const auto measure = [](int servicing_mode) {
    ControllerRig rig(kWire);
    rig.timing.servicing_mode = servicing_mode;
    ChooseMlsAveraging(rig.controller(), 2);
    rig.controller().ClickStart();
    EXPECT_TRUE(rig.RunUntilStopped(30.0));
    return rig.controller().TimeRec().FFields[0].Values;
  };
  const DataArray handled_by_the_pump = measure(1);
  EXPECT_FALSE(handled_by_the_pump.empty());
  EXPECT_EQ(measure(0), handled_by_the_pump);
}

// "Restart" after the first pass: the target is counted again from the next pass on.
TEST(MeasurementControllerTest, RestartCountsTheAveragesAgain) {
  ControllerRig rig(kWire);
  MeasurementController& controller = rig.controller();
  ChooseMlsAveraging(controller, 2);
  int passes = 0;
  // The rig's own handler is kept and chained, so rig.events still records OnAcqOnceDone while the
  // test counts passes.
  const auto record = controller.events.OnAcqOnceDone;
  controller.events.OnAcqOnceDone = [&] {
    record();
    // A restart during the first pass drops that pass from the count: the target of 2 then needs
    // two more passes, giving 3 passes in all but an FAvgCount of 2.
    if (++passes == 1) controller.RestartAverages();
  };
  controller.ClickStart();
  ASSERT_TRUE(rig.RunUntilStopped(30.0));
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(controller.TimeRec().FAvgCount, 2);
}

// "Find Window Edges" on the measured impulse narrows the analysis window, and the next start
// keeps it; while measuring, or before any measurement, it does nothing.
TEST(MeasurementControllerTest, FoundWindowEdgesStayForTheNextStart) {
  ControllerRig rig(kWire);
  MeasurementController& controller = rig.controller();
  // With no time record yet there is nothing to search, so FindWindowEdges returns false.
  EXPECT_FALSE(controller.FindWindowEdges()) << "no time record yet";
  ChooseMlsAveraging(controller, 1);
  controller.ClickStart();
  ASSERT_TRUE(rig.RunUntilStopped(30.0));
  // After the first run the window spans the whole record, from FWinStart to the last point,
  // FNumPoints - 1.
  const std::int32_t last = controller.TimeRec().FNumPoints - 1;
  ASSERT_EQ(controller.TimeRec().FWinEnd - controller.TimeRec().FWinStart, last) << "whole";

  ASSERT_TRUE(controller.FindWindowEdges());
  const std::int32_t start = controller.TimeRec().FWinStart;
  const std::int32_t end = controller.TimeRec().FWinEnd;
  EXPECT_LT(end - start, last);

  // Events are cleared before the second run; the edges found on the first record must survive the
  // second start unchanged.
  rig.events.clear();
  controller.ClickStart();
  EXPECT_FALSE(controller.FindWindowEdges()) << "not while measuring";
  ASSERT_TRUE(rig.RunUntilStopped(30.0));
  EXPECT_EQ(controller.TimeRec().FWinStart, start);
  EXPECT_EQ(controller.TimeRec().FWinEnd, end);
}

// RequestStart, the F12 path, schedules a start two ticks later; a second request during that
// countdown adds no second start, and ClickStart while running stops the run and returns the
// status to "ready".
TEST(MeasurementControllerTest, F12StartsOnceTwoTicksLaterAndStartWhileRunningStops) {
  ControllerRig rig(kWire);
  MeasurementController& controller = rig.controller();
  controller.SelectStimulus(StimCode::WhiteNoise);
  controller.SelectAcquisition(AcqType::SpectrumFft1ch);
  controller.RequestStart();
  controller.RequestStart();
  rig.Ticks(1);
  EXPECT_FALSE(controller.Running());
  rig.Ticks(1);
  EXPECT_TRUE(controller.Running());
  rig.Ticks(3);
  EXPECT_TRUE(controller.Running()) << "a second F12 within the countdown starts nothing more";
  controller.ClickStart();
  EXPECT_FALSE(controller.Running());
  EXPECT_EQ(controller.StatusWord(), "ready");
  // The extra tick shows nothing else starts after the stop: only one OnStarted and one OnStopped
  // are recorded.
  rig.Ticks(1);
  EXPECT_EQ(rig.events, (Events{"OnStarted", "OnStopped"}));
}

TEST(MeasurementControllerTest, UnavailableAnalysisRefusesToStart) {
  ControllerRig rig(kWire);
  MeasurementController& controller = rig.controller();
  controller.SelectStimulus(StimCode::WaveletBurstSynchronous);
  // The pair is selectable, yet ClickStart refuses it and leaves exactly one message naming the
  // analysis that is not available.
  ASSERT_TRUE(controller.SelectAcquisition(AcqType::WaveletMaxLevel));
  controller.ClickStart();
  EXPECT_FALSE(controller.Running());
  ASSERT_EQ(rig.messages.size(), 1u);
  EXPECT_NE(rig.messages[0].find("Wavelet Max Level Cap."), std::string::npos);
}

TEST(MeasurementControllerTest, SynchronousStartNeedsAUsableRate) {
  // This bench lists its own rates; the synchronous start succeeds because 48000 is among them.
  ControllerRig rig("[Card]\nRates=48000,44100\n");
  MeasurementController& controller = rig.controller();
  controller.SelectStimulus(StimCode::MlsSynchronous);
  controller.SelectAcquisition(AcqType::TimeDomain1ch);
  controller.ClickStart();
  EXPECT_TRUE(controller.Running()) << "48000 is usable";
  // Stopped explicitly, since this test does not wait for the run to end.
  controller.ClickStop();
}

// Buffers that stop completing let the driver run out of queued output while the measurement
// runs: it stops, and the status says the machine was too slow.
TEST(MeasurementControllerTest, AnUnderrunStopsTheRunAndShowsSpeedError) {
  // The fault section makes buffers stop completing; the large acquisition size keeps any pass
  // from finishing first, so only OnStarted and OnStopped are recorded.
  ControllerRig rig("[Faults]\nStallAfter=2\nStallBlocks=6\n");
  MeasurementController& controller = rig.controller();
  controller.SelectStimulus(StimCode::WhiteNoise);
  controller.SelectAcquisition(AcqType::SpectrumFft1ch);
  controller.Acquisition().acq_size = 100000;
  controller.ClickStart();
  ASSERT_TRUE(rig.RunUntilStopped(10.0));
  // EngineOverran reports the underrun, and the status shows it in red.
  EXPECT_TRUE(controller.EngineOverran());
  EXPECT_EQ(controller.StatusWord(), "SpeedError!!");
  EXPECT_EQ(controller.StatusColour(), kStatusRed);
  EXPECT_EQ(rig.events, (Events{"OnStarted", "OnStopped"}));
}

// Without its loopback a synchronous run completes no pass: the status says so, in red, with
// the failed searches counted, for as long as the run goes on.
TEST(MeasurementControllerTest, LostSyncShowsInTheStatusWithItsCount) {
  // Input 2 has no source, so the synchronous search never finds its reference and no pass
  // completes.
  ControllerRig rig("[Card]\nLatency=500\n[Input2]\nSource=None\n");
  MeasurementController& controller = rig.controller();
  ChooseMlsAveraging(controller, 1);
  controller.ClickStart();
  // False here means the run is still going when the limit passes.
  EXPECT_FALSE(rig.RunUntilStopped(4.0));
  const std::int32_t failures = controller.SyncLostCount();
  EXPECT_GT(failures, 0);
  // The status text embeds the current failure count, so the count is read once and the text is
  // compared against it.
  EXPECT_EQ(controller.StatusWord(), "sync lost (" + std::to_string(failures) + ")");
  EXPECT_EQ(controller.StatusColour(), kStatusRed);
  // A second wait shows the count still rising while the run goes on, with no pass events ever
  // recorded.
  EXPECT_FALSE(rig.RunUntilStopped(4.0));
  EXPECT_GT(controller.SyncLostCount(), failures) << "every failed search counts";
  EXPECT_EQ(rig.events, (Events{"OnStarted"}));
  controller.ClickStop();
}

// With the timer mode and an averaging target of 1000, only the timer can stop the run, so the
// second-to-last event must be OnAutoStopTimer.
TEST(MeasurementControllerTest, TimerAutoStopIsArmedAtTheFirstPass) {
  ControllerRig rig(kWire);
  MeasurementController& controller = rig.controller();
  controller.SelectStimulus(StimCode::WhiteNoise);
  controller.SelectAcquisition(AcqType::SpectrumFft1ch);
  controller.Acquisition().avg_target = 1000;
  controller.Acquisition().auto_stop = AutoStopMode::kTimer;
  controller.Acquisition().auto_stop_seconds = 2.0;
  controller.ClickStart();
  ASSERT_TRUE(rig.RunUntilStopped(20.0));
  ASSERT_GE(rig.events.size(), 4u);
  EXPECT_EQ(rig.events[rig.events.size() - 2], "OnAutoStopTimer");
  EXPECT_EQ(controller.StatusWord(), "auto stop");
  // The stop came about two seconds after the first pass, not after the start.
  const int passes = static_cast<int>(
      std::count(rig.events.begin(), rig.events.end(), std::string("OnAcqOnceDone")));
  EXPECT_GT(passes, 10);
}

TEST(MeasurementControllerTest, AutoStartRequestsAStartAtItsTime) {
  ControllerRig rig(kWire);
  MeasurementController& controller = rig.controller();
  controller.SelectStimulus(StimCode::WhiteNoise);
  controller.SelectAcquisition(AcqType::TimeDomain1ch);  // one capture, then it stops by itself
  controller.events.OnAutoStart = [&rig] { rig.events.push_back("OnAutoStart"); };
  // The argument is in days: 1/86400 of a day is one second. Until it fires, the status word shows
  // the scheduled time.
  controller.SetAutoStart(1.0 / 86400.0);  // one second after the rig's clock starts
  EXPECT_EQ(controller.StatusWord(), "1899-12-30 00:00:01");
  ASSERT_TRUE(rig.RunUntilStopped(10.0));
  // OnAutoStart fires before the start it requests, so it is the first recorded event and
  // OnStarted follows.
  EXPECT_EQ(rig.events.front(), "OnAutoStart");
  EXPECT_EQ(rig.events[1], "OnStarted");
  EXPECT_EQ(controller.StatusWord(), "auto stop");
}

TEST(MeasurementControllerTest, LevelTriggerWaitsThenRuns) {
  // The bench gives input 1 a noise level; with no stimulus that noise alone must cross the
  // trigger level.
  ControllerRig rig("[Input1]\nNoise=-20\n");
  MeasurementController& controller = rig.controller();
  controller.SelectStimulus(StimCode::None);  // no stimulus: the noise alone crosses the level
  controller.SelectAcquisition(AcqType::TimeDomain1ch);
  controller.Extras().trigger.polarity = TriggerPolarity::kPositive;
  // The product works out to 1.5e-06 × 8388608 × 0.2 ≈ 2.517.
  controller.Extras().trigger.threshold = 1.5e-06 * 8388608 * 0.2;  // 0.2 of full scale
  controller.events.OnTrigger = [&rig] { rig.events.push_back("OnTrigger"); };
  controller.ClickStart();
  ASSERT_TRUE(controller.Running());
  // One tick in, the trigger is armed and waiting, shown as "trig:Armed".
  rig.Ticks(1);
  EXPECT_EQ(controller.StatusWord(), "trig:Armed");
  ASSERT_TRUE(rig.RunUntilStopped(10.0));
  EXPECT_NE(std::find(rig.events.begin(), rig.events.end(), "OnTrigger"), rig.events.end());
}

// Types that read input 2 capture it whatever the stimulus; the one-channel types do not.
TEST(MeasurementControllerTest, TypesReadingInputTwoCaptureIt) {
  // Codes are given as numbers and turned into enums by StimCodeOf and AcqTypeOf; the expected
  // channel count is the number of fields the time record must hold.
  struct Case {
    int stimulus;
    int acquisition;
    int channels;
  };
  const Case cases[] = {{14, 0, 1}, {14, 1, 2}, {14, 4, 1}, {14, 5, 2},
                        {7, 6, 1},  {7, 7, 2},  {0, 1, 2},  {0, 26, 2}};
  for (const Case& c : cases) {
    ControllerRig rig(kWire);
    MeasurementController& controller = rig.controller();
    controller.SelectStimulus(*StimCodeOf(c.stimulus));
    ASSERT_TRUE(controller.SelectAcquisition(*AcqTypeOf(c.acquisition)));
    controller.Acquisition().auto_stop = AutoStopMode::kAvgs;
    controller.ClickStart();
    // The failing case is printed as stimulus/acquisition, so a timeout points to its pair.
    ASSERT_TRUE(rig.RunUntilStopped(30.0)) << c.stimulus << "/" << c.acquisition;
    EXPECT_EQ(controller.TimeRec().FNumFields, c.channels)
        << "stimulus " << c.stimulus << ", acquisition " << c.acquisition;
  }
}

// Every tone of a stepped list comes back through a wire at one level: a pass measures its own
// tone, not one still on its way from the last step.
TEST(MeasurementControllerTest, SteppedTonesMeasureEachToneOnce) {
  // Both stepped stimulus codes run the same check, each on a fresh rig with eight steps.
  for (const int stimulus : {9, 10}) {
    ControllerRig rig(kWire);
    rig.stimulus.stepped.steps = 8;
    MeasurementController& controller = rig.controller();
    controller.SelectStimulus(*StimCodeOf(stimulus));
    ASSERT_TRUE(controller.SelectAcquisition(AcqType::FreqRespMagPhase));
    controller.Acquisition().auto_stop = AutoStopMode::kAvgs;
    controller.ClickStart();
    ASSERT_TRUE(rig.RunUntilStopped(60.0)) << stimulus;
    // All eight steps make up a single pass: eight bursts but one OnAcqOnceDone.
    EXPECT_EQ(std::count(rig.events.begin(), rig.events.end(), "OnAcqBurst"), 8);
    EXPECT_EQ(std::count(rig.events.begin(), rig.events.end(), "OnAcqOnceDone"), 1);
    const TDataMeas& response = controller.FreqRec();
    ASSERT_EQ(response.FNumPoints, 8) << stimulus;
    const DataArray& magnitude = response.FFields[1].Values;
    // Tones from 100 Hz up fit whole cycles enough that the window's leakage stays small.
    for (int i = 3; i < 8; ++i) {
      // Indices 3 to 7 are compared with the last tone; a ratio within 1e-3 of 1 shows each tone
      // was measured at the wire's single level.
      EXPECT_NEAR(magnitude[i] / magnitude[7], 1.0, 1e-3)
          << "stimulus " << stimulus << " tone " << response.FFields[0].Values[i] << " Hz";
    }
  }
}

// With a list file chosen, its lines are the steps from the first on, and the tone table is
// not played.
TEST(MeasurementControllerTest, SteppedTonesFromAListFilePlayItsLines) {
  ControllerRig rig(kWire);
  rig.stimulus.stepped.steps = 8;
  // With use_spec false, the list file supplies the steps.
  rig.stimulus.stepped.use_spec = false;
  rig.stimulus.stepped.list_file_name = (rig.Folder() / "steps.qfl").string();
  // The first line is a header; the three numeric lines become three steps, replacing the step
  // count of 8.
  WriteFileAtomically(rig.stimulus.stepped.list_file_name, "#F\r\n1500\r\n500\r\n3000\r\n");
  MeasurementController& controller = rig.controller();
  controller.SelectStimulus(StimCode::SteppedTones1chAsynch);
  ASSERT_TRUE(controller.SelectAcquisition(AcqType::FreqRespMagPhase));
  controller.Acquisition().auto_stop = AutoStopMode::kAvgs;
  controller.ClickStart();
  ASSERT_TRUE(rig.RunUntilStopped(60.0));
  EXPECT_EQ(std::count(rig.events.begin(), rig.events.end(), "OnAcqBurst"), 3);
  const TDataMeas& response = controller.FreqRec();
  ASSERT_EQ(response.FNumPoints, 3);
  // The frequencies come back in ascending order, 500, 1500, 3000, not in file order.
  EXPECT_EQ(DataArray(response.FFields[0].Values.begin(), response.FFields[0].Values.begin() + 3),
            (DataArray{500, 1500, 3000}));
}

}  // namespace
}  // namespace vireon
