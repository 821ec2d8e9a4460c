#include "program/LevelCalibrationRun.h"

#include <algorithm>
#include <span>

#include "audio/settings/InputDesignation.h"
#include "calibration/CalibrationArithmetic.h"
#include "calibration/ToneReading.h"
#include "common/DateTime.h"
#include "program/StationMeasurement.h"
#include "stimulus/tones/ToneSet.h"

namespace vireon {
namespace {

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

LevelCalibrationSession::LevelCalibrationSession(MeasuringStation& station)
    : station_(station),
      stimulus_(station.Stimulus()),
      tones_(station.Controller().FixedTones()),
      input1_(station.Audio().Soundcards().input1_designation),
      input2_(station.Audio().Soundcards().input2_designation),
      on_pass_(station.Controller().events.OnAcqBurst) {
  station_.Calibrations().SetCalibrationRunning(true);
  // Read once per pass: the window asks for the reading far more often than passes come.
  station_.Controller().events.OnAcqBurst = [this] {
    reading_ = ReadPass();
    on_pass_();
  };
}

LevelCalibrationSession::~LevelCalibrationSession() {
  MeasurementController& controller = station_.Controller();
  if (controller.Running()) controller.ClickStop();
  controller.events.OnAcqBurst = on_pass_;
  station_.Calibrations().SetCalibrationRunning(false);
  station_.Stimulus() = stimulus_;
  station_.Audio().SetOutputLevels(OutputLevelsOf(stimulus_));
  station_.Audio().SetInputDesignations(input1_, input2_);
  controller.SetToneLists(tones_);
}

double LevelCalibrationSession::Tune(const CalibrationTuning& tuning) {
  const CalibrationTarget& target = TargetAt(tuning.target);
  AudioInterfaceSettings& audio = station_.Audio();
  MeasurementController& controller = station_.Controller();
  target_ = tuning.target;
  reading_.reset();
  if (target.input != 0) {
    int input1 = audio.Soundcards().input1_designation;
    int input2 = audio.Soundcards().input2_designation;
    (target.input == 1 ? input1 : input2) = ListIndexOfCalibrationSlot(tuning.target % 4);
    audio.SetInputDesignations(input1, input2);
  }
  StimulusSettings& stimulus = station_.Stimulus();
  stimulus.output1_db = stimulus.output2_db = std::min(tuning.play_level_db, 0.0);
  stimulus.output1_enabled = stimulus.output2_enabled = tuning.outputs_enabled;
  audio.SetOutputLevels(OutputLevelsOf(stimulus));

  // The record is one whole FFT of the steady tone: no propagation time may push its end past
  // the capture, where it would be padded with zeros.
  controller.Acquisition().propagation_time_s = 0.0;
  controller.SetAcqSize(controller.Acquisition().fft_size);
  test_frequency_ = TestFrequencyOnBin(tuning.frequency, audio.Settings().RecRate,
                                       controller.Acquisition().fft_size);
  ToneLists tones;
  for (SineParsArray* list : {&tones.p, &tones.q}) {
    AddComponent(*list, ToneKind::kSine, 0.5, 0.0, 1.0, test_frequency_,
                 audio.Settings().PlayRate);
  }
  controller.SetToneLists(tones);
  controller.Acquisition().avg_on = !tuning.continuous;
  controller.SetAvgTarget(1);
  controller.Acquisition().auto_stop = tuning.continuous ? AutoStopMode::kOff : AutoStopMode::kAvgs;
  return test_frequency_;
}

LevelReading LevelCalibrationSession::ReadPass() const {
  const MeasurementController& controller = station_.Controller();
  LevelReading reading{.overloaded = InputOverloaded(controller.Levels())};
  const int input = TargetAt(target_).input;
  if (input != 0) {
    const TDataMeas& record = controller.TimeRec();
    const DataArray& samples = record.FFields[static_cast<std::size_t>(input - 1)].Values;
    reading.level_db = RmsLevelAtBinDb(std::span<const double>(samples), test_frequency_,
                                       record.FSampleRate);
  }
  return reading;
}

CalibrationResult LevelCalibrationSession::Calibrate(const CalibrationRequest& request,
                                                     const LevelReading& reading) {
  CalibrationResult result{.test_frequency = test_frequency_, .reading_db = reading.level_db};
  if (TargetAt(request.target).kind == TargetKind::kBalance) {
    result.message = "The channel balance is measured by its own run";
    return result;
  }
  if (reading.overloaded) {
    result.outcome = CalibrationResult::Outcome::kOverload;
    result.message = kReduceInputText;
    return result;
  }
  const TADDASettings& settings = station_.Audio().Settings();
  const double played_amplitude =
      request.target == kOutput2Target ? settings.Gain2 : settings.Gain1;
  // The outputs are read by the voltmeter alone.
  const double value = TargetAt(request.target).input == 0 ? 1.0 : ReadingValue(reading.level_db);
  LevelCalibrations& calibrations = station_.Calibrations();
  const double present = calibrations.CalibrationOf(request.target).value;
  calibrations.SetCalibration(request.target,
                              CalibratedValue(request, present, value, played_amplitude),
                              NowAsDateTime());
  result.saved = calibrations.SaveCalibrations();
  station_.ApplyOutputCalibrations();
  result.outcome = CalibrationResult::Outcome::kCalibrated;
  return result;
}

CalibrationResult RunLevelCalibration(MeasuringStation& station, const CalibrationRequest& request,
                                      double timeout_s) {
  LevelCalibrationSession session(station);
  CalibrationResult result{.test_frequency =
                               session.Tune({.target = request.target,
                                             .frequency = request.frequency,
                                             .play_level_db = request.play_level_db})};
  const std::optional<LevelReading> reading =
      MeasureOnce(station, timeout_s) ? session.Reading() : std::nullopt;
  if (!reading) {
    result.message = NotMeasuredText(station);
    return result;
  }
  return session.Calibrate(request, *reading);
}

}  // namespace vireon
