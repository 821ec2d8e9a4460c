#include "program/ChannelBalanceRun.h"

#include <algorithm>
#include <string>

#include "common/DateTime.h"
#include "measure/analysis/PassBuilder.h"
#include "program/StationMeasurement.h"

namespace vireon {

ChannelBalanceSession::ChannelBalanceSession(MeasuringStation& station)
    : station_(station),
      acquisition_(station.Controller().Acquisition()),
      stimulus_(station.Stimulus()),
      input1_(station.Audio().Soundcards().input1_designation),
      input2_(station.Audio().Soundcards().input2_designation),
      on_pass_(station.Controller().events.OnAcqBurst) {
  MeasurementController& controller = station_.Controller();
  controller.Acquisition().use_ideal_norm = false;
  controller.events.OnAcqBurst = [this] {
    ++passes_;
    overloaded_ = InputOverloaded(station_.Controller().Levels());
    overloaded_in_average_ = overloaded_in_average_ || overloaded_;
    on_pass_();
  };
}

ChannelBalanceSession::~ChannelBalanceSession() {
  MeasurementController& controller = station_.Controller();
  if (controller.Running()) controller.ClickStop();
  controller.events.OnAcqBurst = on_pass_;
  controller.Acquisition() = acquisition_;
  station_.Stimulus() = stimulus_;
  station_.Audio().SetOutputLevels(OutputLevelsOf(stimulus_));
  station_.Audio().SetInputDesignations(input1_, input2_);
}

void ChannelBalanceSession::Prepare(bool continuous) {
  AcquisitionSettings& acquisition = station_.Controller().Acquisition();
  acquisition.avg_on = true;
  acquisition.auto_stop = continuous ? AutoStopMode::kOff : AutoStopMode::kAvgs;
  passes_ = 0;
  overloaded_ = overloaded_in_average_ = false;
}

void ChannelBalanceSession::SetPlayLevel(double level_db) {
  StimulusSettings& stimulus = station_.Stimulus();
  stimulus.output1_db = stimulus.output2_db = std::min(level_db, 0.0);
  station_.Audio().SetOutputLevels(OutputLevelsOf(stimulus));
  overloaded_in_average_ = false;
}

double ChannelBalanceSession::PlayLevel() const { return station_.Stimulus().output1_db; }

void ChannelBalanceSession::RestartAveraging() {
  station_.Controller().RestartAverages();
  overloaded_in_average_ = false;
}

BalanceResult ChannelBalanceSession::Accept() {
  const MeasurementController& controller = station_.Controller();
  const ChannelScales& scales = controller.Scales();
  const std::optional<TDataMeas> curve =
      passes_ > 0 ? AcceptBalance(controller.PrimaryRecord(), {scales.a, scales.b}) : std::nullopt;
  if (!curve) {
    return {.outcome = BalanceResult::Outcome::kNotValid,
            .message = std::string(kBalanceNotValidText)};
  }
  const bool saved = station_.Calibrations().SetBalance(*curve, NowAsDateTime());
  return {.outcome = BalanceResult::Outcome::kStored,
          .saved = saved,
          .message = saved ? "" : "The channel balance cannot be written"};
}

BalanceResult RunChannelBalance(MeasuringStation& station, double timeout_s,
                                std::optional<double> play_level_db) {
  ChannelBalanceSession session(station);
  session.Prepare(false);
  if (play_level_db) session.SetPlayLevel(*play_level_db);
  if (!MeasureOnce(station, timeout_s)) {
    return {.outcome = BalanceResult::Outcome::kNotMeasured, .message = NotMeasuredText(station)};
  }
  if (session.OverloadedInAverage()) {
    return {.outcome = BalanceResult::Outcome::kOverload,
            .message = std::string(kReducePlayLevelText)};
  }
  return session.Accept();
}

}  // namespace vireon
