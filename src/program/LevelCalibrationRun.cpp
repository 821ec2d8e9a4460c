#include "program/LevelCalibrationRun.h"

#include <algorithm>
#include <functional>
#include <span>

#include "audio/settings/InputDesignation.h"
#include "calibration/CalibrationArithmetic.h"
#include "calibration/ToneReading.h"
#include "common/DateTime.h"
#include "stimulus/tones/ToneSet.h"

namespace vireon {
namespace {

// What the run changes in the station, put back when it ends however it ends.
class StationRestore {
 public:
  explicit StationRestore(MeasuringStation& station)
      : station_(station),
        stimulus_(station.Stimulus()),
        tones_(station.Controller().FixedTones()),
        input1_(station.Audio().Soundcards().input1_designation),
        input2_(station.Audio().Soundcards().input2_designation) {
    station_.Calibrations().SetCalibrationRunning(true);
  }
  StationRestore(const StationRestore&) = delete;
  StationRestore& operator=(const StationRestore&) = delete;
  ~StationRestore() {
    station_.Calibrations().SetCalibrationRunning(false);
    station_.Stimulus() = stimulus_;
    station_.Audio().SetOutputLevels(OutputLevelsOf(stimulus_));
    station_.Audio().SetInputDesignations(input1_, input2_);
    station_.Controller().SetToneLists(tones_);
  }

 private:
  MeasuringStation& station_;
  StimulusSettings stimulus_;
  ToneLists tones_;
  int input1_;
  int input2_;
};

// One measurement until it stops by itself; false when it did not start or did not stop in
// time (then it is stopped).
bool MeasureOnce(MeasuringStation& station, double timeout_s) {
  MeasurementController& controller = station.Controller();
  const std::function<void()> on_stopped = controller.events.OnStopped;
  bool stopped = false;
  controller.events.OnStopped = [&stopped, &on_stopped] {
    stopped = true;
    on_stopped();
  };
  controller.ClickStart();
  const bool ran = controller.Running() && station.RunUntil([&] { return stopped; }, timeout_s);
  if (controller.Running()) controller.ClickStop();
  controller.events.OnStopped = on_stopped;
  return ran;
}

// The new value of the target from its reading.
double CalibratedValue(const CalibrationRequest& request, double present_value, double reading,
                       double played_amplitude) {
  const CalibrationTarget& target = TargetAt(request.target);
  switch (target.kind) {
    case TargetKind::kProbe:
      return present_value * ProbeFactor(request.expected, reading);
    case TargetKind::kMicrophone:
      return present_value *
             (request.reference == MicrophoneReference::kAsSpl
                  ? MicrophoneFactorAsSpl(request.expected, reading)
                  : MicrophoneFactorAsVrms(request.expected, request.sensitivity, reading));
    case TargetKind::kOutput:
      return OutputValue(request.expected, played_amplitude);
    case TargetKind::kBalance:
      break;
  }
  return present_value;
}

}  // namespace

CalibrationResult RunLevelCalibration(MeasuringStation& station, const CalibrationRequest& request,
                                      double timeout_s) {
  const CalibrationTarget& target = TargetAt(request.target);
  StationRestore restore(station);
  AudioInterfaceSettings& audio = station.Audio();
  MeasurementController& controller = station.Controller();

  if (target.kind == TargetKind::kBalance) {
    CalibrationResult not_levelled;
    not_levelled.message = "The channel balance is measured by its own run";
    return not_levelled;
  }
  if (target.input != 0) {
    const int slot = request.target % 4;
    int input1 = audio.Soundcards().input1_designation;
    int input2 = audio.Soundcards().input2_designation;
    (target.input == 1 ? input1 : input2) = ListIndexOfCalibrationSlot(slot);
    audio.SetInputDesignations(input1, input2);
  }
  StimulusSettings& stimulus = station.Stimulus();
  stimulus.output1_db = stimulus.output2_db = std::min(request.play_level_db, 0.0);
  stimulus.output1_enabled = stimulus.output2_enabled = true;
  audio.SetOutputLevels(OutputLevelsOf(stimulus));

  CalibrationResult result;
  const int rate = audio.Settings().PlayRate;
  // The record is one whole FFT of the steady tone: no propagation time may push its end past
  // the capture, where it would be padded with zeros.
  controller.Acquisition().propagation_time_s = 0.0;
  controller.SetAcqSize(controller.Acquisition().fft_size);
  result.test_frequency = TestFrequencyOnBin(request.frequency, audio.Settings().RecRate,
                                             controller.Acquisition().fft_size);
  ToneLists tones;
  for (SineParsArray* list : {&tones.p, &tones.q}) {
    AddComponent(*list, ToneKind::kSine, 0.5, 0.0, 1.0, result.test_frequency, rate);
  }
  controller.SetToneLists(tones);
  controller.Acquisition().avg_on = true;
  controller.SetAvgTarget(1);
  controller.Acquisition().auto_stop = AutoStopMode::kAvgs;

  if (!MeasureOnce(station, timeout_s)) {
    const auto& notices = controller.NoticeLog().Texts();
    result.message = notices.empty() ? "The measurement did not complete" : notices.back();
    return result;
  }
  if (InputOverloaded(controller.Levels())) {
    result.outcome = CalibrationResult::Outcome::kOverload;
    result.message = kReduceInputText;
    return result;
  }

  const TDataMeas& record = controller.TimeRec();
  const int column = target.input == 2 ? 1 : 0;
  double reading = 1.0;  // the outputs are read by the voltmeter alone
  if (target.input != 0) {
    const DataArray& samples = record.FFields[static_cast<std::size_t>(column)].Values;
    result.reading_db = RmsLevelAtBinDb(std::span<const double>(samples), result.test_frequency,
                                        record.FSampleRate);
    reading = ReadingValue(result.reading_db);
  }
  const double played_amplitude =
      request.target == kOutput2Target ? audio.Settings().Gain2 : audio.Settings().Gain1;
  LevelCalibrations& calibrations = station.Calibrations();
  const double present = calibrations.CalibrationOf(request.target).value;
  calibrations.SetCalibration(request.target,
                              CalibratedValue(request, present, reading, played_amplitude),
                              NowAsDateTime());
  result.saved = calibrations.SaveCalibrations();
  station.ApplyOutputCalibrations();
  result.outcome = CalibrationResult::Outcome::kCalibrated;
  return result;
}

}  // namespace vireon
