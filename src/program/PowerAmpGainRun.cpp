#include "program/PowerAmpGainRun.h"

#include "audio/settings/AudioInterfaceSettings.h"
#include "calibration/DriveCalculator.h"
#include "stimulus/CfgStim.h"

namespace vireon {

namespace {

constexpr int kGainRate = 48000;

void ApplyOutputLevels(MeasuringStation& station) {
  station.Audio().SetOutputLevels(OutputLevelsOf(station.Stimulus()));
}

}  // namespace

PowerAmpGainRun::PowerAmpGainRun(MeasuringStation& station, double level_db)
    : station_(station),
      stim_code_(station.Controller().SelectedStimulus()),
      acq_type_(station.Controller().SelectedAcquisition()),
      acquisition_(station.Controller().Acquisition()),
      play_rate_(station.Audio().Settings().PlayRate),
      record_rate_(station.Audio().Settings().RecRate),
      output1_db_(station.Stimulus().output1_db),
      output1_enabled_(station.Stimulus().output1_enabled) {
  MeasurementController& controller = station_.Controller();
  controller.SelectStimulus(StimCode::ChirpResync);
  if (!controller.SelectAcquisition(AcqType::FreqRespMagPhase)) return;
  station_.Audio().SelectRate(kGainRate, WaveDirection::kPlay);
  station_.Audio().SelectRate(kGainRate, WaveDirection::kRecord);
  station_.Stimulus().output1_db = level_db;
  station_.Stimulus().output1_enabled = true;
  ApplyOutputLevels(station_);
  controller.ClickStart();
  started_ = controller.Running();
}

PowerAmpGainRun::~PowerAmpGainRun() { Restore(); }

bool PowerAmpGainRun::Ended() {
  const MeasurementController& controller = station_.Controller();
  return !controller.Running() || controller.FreqRec().FAvgCount >= 1;
}

std::optional<double> PowerAmpGainRun::Finish(double reference_hz) {
  MeasurementController& controller = station_.Controller();
  if (controller.Running()) controller.ClickStop();
  std::optional<double> gain;
  if (started_ && controller.FreqRec().FAvgCount >= 1) {
    gain = BandMeanLevelDb(controller.FreqRec(), reference_hz);
  }
  Restore();
  return gain;
}

void PowerAmpGainRun::Restore() {
  if (restored_) return;
  restored_ = true;
  MeasurementController& controller = station_.Controller();
  if (controller.Running()) controller.ClickStop();
  controller.SelectStimulus(stim_code_);
  controller.SelectAcquisition(acq_type_);
  controller.Acquisition() = acquisition_;
  station_.Audio().SelectRate(play_rate_, WaveDirection::kPlay);
  station_.Audio().SelectRate(record_rate_, WaveDirection::kRecord);
  station_.Stimulus().output1_db = output1_db_;
  station_.Stimulus().output1_enabled = output1_enabled_;
  ApplyOutputLevels(station_);
}

}  // namespace vireon
