// The main window's level calibration: the workspace set aside, the calibration window over the
// calibration's own measurement configuration, and the workspace put back.

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "audio/settings/InputDesignation.h"
#include "audio/ui/TSet_ADDA.h"
#include "calibration/CalibrationFileNames.h"
#include "calibration/CalibrationTargets.h"
#include "calibration/ui/TLevelCalForm.h"
#include "calibration/ui/TProbeBalanceForm.h"
#include "common/Notices.h"
#include "files/FileIO_Data.h"
#include "measure/ui/TCfgAcqForm.h"
#include "measure/ui/TestForm.h"
#include "plot/ui/PlotWindowList.h"
#include "plot/ui/TPlotForm.h"
#include "program/ChannelBalanceRun.h"
#include "program/LevelCalibrationRun.h"
#include "stimulus/ui/TCfgStimForm.h"

namespace vireon {

namespace {

constexpr const char* kFrequencyResultFile = "BUdata.vr2";
constexpr const char* kTimeResultFile = "BUdataT.vr2";
constexpr const char* kSetAsideConfigFile = "SaveConfig.ini";

// An empty record leaves no file behind.
void SaveOrRemove(const std::filesystem::path& file, const TDataMeas* record, Notices& notices) {
  std::error_code error;
  if (record == nullptr || record->FNumPoints <= 0) {
    std::filesystem::remove(file, error);
    return;
  }
  CollectedMessages messages;
  if (!SaveDataFile(file, *record, false, messages)) {
    for (const std::string& text : messages.Texts()) notices.Notice(text);
  }
}

}  // namespace

int TTestForm::PreselectedTarget(CalibratedChannel channel) {
  const TADDASettings& settings = station_.Audio().Settings();
  switch (channel) {
    case CalibratedChannel::kInput1:
    case CalibratedChannel::kInput2: {
      const int input = channel == CalibratedChannel::kInput1 ? 1 : 2;
      const int slot = CalibrationSlotOf(input == 1 ? settings.InSel1 : settings.InSel2);
      return slot < 0 ? 0 : InputTarget(input, slot).index;
    }
    case CalibratedChannel::kOutput1:
      return kOutput1Target;
    case CalibratedChannel::kOutput2:
      return kOutput2Target;
    case CalibratedChannel::kNone:
      break;
  }
  return 0;
}

void TTestForm::SetAsideResults(const std::filesystem::path& folder) {
  Notices& notices = Controller().NoticeLog();
  SaveOrRemove(folder / kFrequencyResultFile, display_ ? display_->FrequencyResult() : nullptr,
               notices);
  SaveOrRemove(folder / kTimeResultFile, display_ ? display_->TimeResult() : nullptr, notices);
}

void TTestForm::TakeBackResults(const std::filesystem::path& folder) {
  if (!display_) return;
  TDataMeas frequency;
  TDataMeas time;
  CollectedMessages messages;
  const FileContext files;
  LoadDataFile(folder / kFrequencyResultFile, frequency, false, false, files, messages);
  LoadDataFile(folder / kTimeResultFile, time, false, false, files, messages);
  display_->TakeResults(frequency, time);
  RedrawPlots();
}

// The calibration measures with "Tones1k.ini" and the inputs in the calibrated roles; whatever
// the user had is set aside in the calibration folder first and put back when the window
// closes, so that only the new calibration values remain.
void TTestForm::StartLevelCalibration(int first_target) {
  const std::filesystem::path tones =
      RunConfigurationFile(context_.data_directory, context_.resources, kToneConfigurationName);
  std::error_code error;
  if (!std::filesystem::is_regular_file(tones, error)) {
    context_.show_message(this, "The calibration's measurement \"" +
                                    std::string(kToneConfigurationName) + "\" is missing");
    return;
  }
  if (Controller().Running()) sbStopClick();
  const std::filesystem::path folder =
      CalibrationFileToWrite(context_.data_directory, kSetAsideConfigFile).parent_path();
  std::filesystem::create_directories(folder, error);
  SetAsideResults(folder);
  if (!SaveSoftwareConfig(folder / kSetAsideConfigFile)) return;
  const int input1 = station_.Audio().Soundcards().input1_designation;
  const int input2 = station_.Audio().Soundcards().input2_designation;
  // The calibration window stands alone with the plot that shows the tone.
  std::vector<QWidget*> workspace{this, audio_window_, stimulus_window_, acquisition_window_};
  if (plot_windows_ != nullptr) {
    for (TPlotForm* window : plot_windows_->OpenWindows()) workspace.push_back(window);
  }
  std::vector<std::pair<QWidget*, bool>> shown;
  for (QWidget* window : workspace) shown.emplace_back(window, window->isVisible());
  // A configuration's load shows the windows it names: they are hidden after it.
  LoadSoftwareConfig(tones);
  for (QWidget* window : workspace) window->hide();

  int mic_file_requested = 0;
  bool balance_requested = false;
  {
    LevelCalibrationSession session(station_);
    LevelCalHooks hooks;
    hooks.tune = [this, &session](const CalibrationTuning& tuning) {
      if (Controller().Running()) sbStopClick();
      const double on_bin = session.Tune(tuning);
      bbStartClick();
      return on_bin;
    };
    hooks.reading = [&session] { return session.Reading(); };
    hooks.calibrate = [&session](const CalibrationRequest& request, const LevelReading& reading) {
      return session.Calibrate(request, reading);
    };
    hooks.microphone_file = [this](int microphone) {
      return Controller().Corrections().Mic(microphone - 1).FileName;
    };
    hooks.probe_ohms = [this](int probe) {
      const ProbeImpedances& probes = Controller().Acquisition().probes;
      return probe == 1 ? probes.probe1_ohms : probes.probe2_ohms;
    };
    hooks.changed = [this] { station_.ApplyOutputCalibrations(); };
    TLevelCalForm form(station_.Calibrations(), std::move(hooks), first_target, this);
    form.exec();
    mic_file_requested = form.MicFileRequested();
    balance_requested = form.BalanceRequested();
    if (Controller().Running()) sbStopClick();
  }
  if (balance_requested) CalibrateChannelBalance(workspace);

  LoadSoftwareConfig(folder / kSetAsideConfigFile);
  station_.Audio().SetInputDesignations(input1, input2);
  TakeBackResults(folder);
  for (const auto& [window, visible] : shown) window->setVisible(visible);
  audio_window_->Refresh();
  if (mic_file_requested > 0) LoadMicFile(mic_file_requested - 1);
}

// The channel balance measures with "2SecSweep.ini" while its window is open, beside the audio
// interface window whose output levels it sets; the level calibration puts the workspace back
// afterwards.
void TTestForm::CalibrateChannelBalance(const std::vector<QWidget*>& workspace) {
  const std::filesystem::path sweep =
      RunConfigurationFile(context_.data_directory, context_.resources, kBalanceConfigurationName);
  std::error_code error;
  if (!std::filesystem::is_regular_file(sweep, error)) {
    context_.show_message(this, "The channel balance's measurement \"" +
                                    std::string(kBalanceConfigurationName) + "\" is missing");
    return;
  }
  LoadSoftwareConfig(sweep);
  for (QWidget* window : workspace) window->hide();
  audio_window_->show();
  {
    ChannelBalanceSession session(station_);
    ProbeBalanceHooks hooks;
    hooks.play_level = [this, &session](double level_db) {
      session.SetPlayLevel(level_db);
      audio_window_->Refresh();
    };
    hooks.reset_averaging = [&session] { session.RestartAveraging(); };
    hooks.overloaded = [&session] { return session.Overloaded(); };
    hooks.accept = [this, &session] {
      const BalanceResult result = session.Accept();
      if (result.outcome == BalanceResult::Outcome::kStored && !result.saved) {
        context_.show_message(this, result.message);
      }
      return result;
    };
    session.Prepare(true);
    bbStartClick();
    TProbeBalanceForm form(std::move(hooks), session.PlayLevel(), this);
    form.exec();
    if (Controller().Running()) sbStopClick();
  }
  audio_window_->hide();
}

}  // namespace vireon
