// The main window's configuration windows: the audio interface, stimulus and acquisition
// windows, what they are told when the choices change, and the device panels of the status bar.

#include "measure/ui/TestForm.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "audio/settings/InputDesignation.h"
#include "audio/settings/LevelTexts.h"
#include "audio/settings/StatusPanels.h"
#include "audio/settings/TDeviceCal.h"
#include "audio/ui/TSet_ADDA.h"
#include "calibration/LevelCalibrations.h"
#include "calibration/ui/TDriveCalcForm.h"
#include "calibration/ui/TProbeSelForm.h"
#include "common/VireonError.h"
#include "config/ui/BackdropWindow.h"
#include "config/ui/VolumeControlLaunch.h"
#include "measure/ui/MlsWaitWindow.h"
#include "measure/ui/TCfgAcqForm.h"
#include "plot/render/QtText.h"
#include "stimulus/mls/MlsTables.h"
#include "stimulus/ui/SweepStimEdit.h"
#include "stimulus/ui/TCfgStimForm.h"
#include "stimulus/ui/WavCompEdit.h"

namespace vireon {
namespace {

// The audio interface window's calibration labels: each input's value for its designation and
// each output's rms volts at 0 dB, where calibrated; the caller adds the rest.
AddaSurroundings CalibrationSurroundings(MeasuringStation& station) {
  AddaSurroundings surroundings;
  const LevelCalibrations& calibrations = station.Calibrations();
  const TADDASettings& settings = station.Audio().Settings();
  const std::array<int, 2> designations = {settings.InSel1, settings.InSel2};
  for (std::size_t k = 0; k < 2; ++k) {
    const int slot = CalibrationSlotOf(designations[k]);
    if (slot < 0) continue;
    const TargetCalibration input =
        calibrations.CalibrationOf(InputTarget(static_cast<int>(k) + 1, slot).index);
    if (input.calibrated) surroundings.input_calibration[k] = input.value;
    const TargetCalibration output =
        calibrations.CalibrationOf(k == 0 ? kOutput1Target : kOutput2Target);
    if (output.calibrated) surroundings.output_rms_volts_at_0db[k] = output.value;
  }
  return surroundings;
}

}  // namespace

void TTestForm::BuildConfigWindows() {
  const auto show_message = [this](QWidget* parent, const std::string& text) {
    context_.show_message(parent, text);
  };

  AddaWindowHooks audio_hooks;
  audio_hooks.changed = [this] { ShowDevicePanels(); };
  audio_hooks.devices_changed = [this] {
    ShowDevicePanels();
    RefreshConfigWindows();
  };
  audio_hooks.show_message = show_message;
  audio_hooks.start_level_calibration = [this](CalibratedChannel channel) {
    StartLevelCalibration(PreselectedTarget(channel));
  };
  audio_hooks.open_mixer = [show_message](QWidget* parent, MixerSide side) {
    OpenVolumeControl(parent, side, show_message);
  };
  audio_hooks.surroundings = [this] {
    AddaSurroundings surroundings = CalibrationSurroundings(station_);
    surroundings.mic1_file = Controller().Corrections().Mic(0).FileName;
    surroundings.mic2_file = Controller().Corrections().Mic(1).FileName;
    surroundings.probes = Controller().Acquisition().probes;
    surroundings.power_amp_gain_db = power_amp_.gain_db;
    surroundings.power_amp_peak_volts = power_amp_.peak_volts;
    return surroundings;
  };
  audio_hooks.edit_probe_impedances = [this] { EditProbeResistors(); };
  audio_hooks.open_drive_calculator = [this] {
    drive_window_->Refresh();
    drive_window_->show();
    drive_window_->raise();
  };
  audio_window_ = new TSet_ADDA(this, station_.Audio(), station_.Stimulus(), station_.Timing(),
                                std::move(audio_hooks));
  DriveCalcHooks drive_hooks;
  drive_hooks.output_drive = [this] { return OutputDriveOf(station_.Audio(), 1); };
  drive_hooks.set_output_level = [this](double setting_db) {
    station_.Stimulus().output1_db = setting_db;
    audio_window_->Refresh();
  };
  drive_hooks.measure_gain = [this] { MeasurePowerAmpGain(); };
  drive_window_ = new TDriveCalcForm(power_amp_, std::move(drive_hooks), this);

  StimFormHooks stimulus_hooks;
  stimulus_hooks.changed = [] {};
  stimulus_hooks.measuring = [this] { return Controller().Running(); };
  stimulus_hooks.stop = [this] { sbStopClick(); };
  stimulus_hooks.build_mls_tables = [this](int order) {
    MlsTableStore store(context_.data_directory);
    return BuildWithMlsWaitWindow(this, store, order);
  };
  stimulus_hooks.show_message = show_message;
  stimulus_hooks.edit_tones = [this](int channel) { OpenToneEditor(channel); };
  stimulus_hooks.edit_steps = [this](int channel) { OpenStepEditor(channel); };
  stimulus_window_ = new TCfgStimForm(station_.Stimulus(), std::move(stimulus_hooks), this);

  CfgAcqHooks acquisition_hooks;
  acquisition_hooks.restart_averages = [this] { Controller().RestartAverages(); };
  acquisition_hooks.balance_valid = [this] { return station_.Calibrations().BalanceValid(); };
  acquisition_hooks.find_window_edges = [this] {
    if (Controller().FindWindowEdges()) RedrawPlots();
  };
  acquisition_window_ = new TCfgAcqForm(Controller(), std::move(acquisition_hooks), this);

  connect(findChild<QPushButton*>("bbStimulusConfig"), &QPushButton::clicked, this, [this] {
    RefreshConfigWindows();
    stimulus_window_->show();
    stimulus_window_->raise();
  });
  connect(findChild<QPushButton*>("bbAcqConfig"), &QPushButton::clicked, acquisition_window_,
          &TCfgAcqForm::ShowForCurrentType);
  ShowDevicePanels();
}

QWidget& TTestForm::AudioWindow() { return *audio_window_; }

void TTestForm::EditProbeResistors() {
  if (EditProbeImpedances(this, Controller().Acquisition().probes)) audio_window_->Refresh();
}

// "Preferences" → "BackDrop": the picture behind the program's windows.
void TTestForm::BuildBackdrop() {
  backdrop_ = new BackdropWindow(context_.data_directory, this);
  QMenu* preferences = menuBar()->addMenu("Preferences");
  preferences->setObjectName("PreferencesMenu");
  QMenu* backdrop = preferences->addMenu("BackDrop");
  backdrop->addAction("Select", this, &TTestForm::SelectBackdrop)->setObjectName("BackDropSelect");
  backdrop->addAction("Toggle", this, [this] { ShowBackdrop(!backdrop_->isVisible()); })
      ->setObjectName("BackDropToggle");
}

// Cancelling the choice returns to the default picture; the backdrop is shown either way.
void TTestForm::SelectBackdrop() {
  const std::filesystem::path current = preferences_.backdrop_bitmap.empty()
                                            ? context_.data_directory / ""
                                            : std::filesystem::path(preferences_.backdrop_bitmap);
  const auto file = context_.config_dialogs.choose_file(
      this, {false, "", std::string(kBackdropFilter), "bmp", current});
  preferences_.backdrop_bitmap = backdrop_->SetBackdropBitmap(file ? file->string() : "");
  ShowBackdrop(true);
}

void TTestForm::ShowBackdrop(bool shown) {
  preferences_.backdrop_shown = shown;
  if (shown) {
    backdrop_->ShowBehind();
  } else {
    backdrop_->hide();
  }
}

// "Edit Tones (Ch n)": the Waveform Component Editor of list P (1) or Q (2), made once.
void TTestForm::OpenToneEditor(int channel) {
  WavCompEdit*& editor = tone_editors_[channel == 2 ? 1 : 0];
  if (editor == nullptr) {
    ToneEditorHooks hooks;
    hooks.changed = [this] { Controller().SetToneLists(tones_); };
    hooks.show_message = [this](QWidget* parent, const std::string& text) {
      context_.show_message(parent, text);
    };
    editor = new WavCompEdit(tones_, channel, station_.Audio().Settings().PlayRate,
                             std::move(hooks), this);
  }
  editor->Open();
}

// "Edit Steps (Ch n)": the stepped tones of that channel, made once.
void TTestForm::OpenStepEditor(int channel) {
  SweepStimEdit*& editor = step_editors_[channel == 2 ? 1 : 0];
  if (editor == nullptr) {
    SweepStimEditHooks hooks;
    hooks.changed = [this] { stimulus_window_->Refresh(); };
    hooks.show_message = [this](QWidget* parent, const std::string& text) {
      context_.show_message(parent, text);
    };
    editor = new SweepStimEdit(station_.Stimulus().stepped, channel, std::move(hooks), this);
  }
  editor->Open();
}

// The windows follow the stimulus, the acquisition type and the rates chosen.
// The drive calculator's gain measurement: the configuration in force is kept aside in
// "VireonTempConfig.ini", one pass runs with the Start and Stop buttons reading "GAINMEAS", and
// the measured gain becomes the amplifier's.
void TTestForm::MeasurePowerAmpGain() {
  if (gain_run_ || Controller().Running()) return;
  const double level_db = power_amp_.gain_measurement_level_db;
  const std::string question =
      "Probe2 resistor = " + DisplayNumber(Controller().Acquisition().probes.probe2_ohms) +
      " Ohm, level = " + DisplayNumber(level_db) + " dB\r\r" +
      "Continue with Power Amplifier Gain Measurement?";
  if (!context_.ask_yes_no(this, question)) return;
  try {
    configuration_.SoftwareConfig(context_.data_directory / "VireonTempConfig.ini",
                                  WalkDirection::kSave);
  } catch (const VireonError& error) {
    context_.show_message(this, error.what());
    return;
  }
  gain_run_.emplace(station_, level_db);
  if (!gain_run_->Started()) {
    gain_run_.reset();
    return;
  }
  start_button_->setText("GAINMEAS");
  stop_button_->setText("GAINMEAS");
}

void TTestForm::FollowGainRun() {
  if (!gain_run_ || !gain_run_->Ended()) return;
  const std::optional<double> gain = gain_run_->Finish(power_amp_.reference_hz);
  gain_run_.reset();
  start_button_->setText("Start [F12]");
  stop_button_->setText("Stop [Esc]");
  if (gain) power_amp_.gain_db = std::clamp(*gain, -20.0, 40.0);
  ShowStimulusOfController();
  ShowAcquisitionOfController();
  audio_window_->Refresh();
  drive_window_->Refresh();
}

void TTestForm::RefreshConfigWindows() {
  const TADDASettings& audio = station_.Audio().Settings();
  StimulusSelection selection;
  selection.stim_code = Controller().SelectedStimulus();
  selection.acq_type = Controller().SelectedAcquisition();
  selection.play_rate = audio.PlayRate;
  selection.record_rate = audio.RecRate;
  selection.play_bits = audio.PlayBits;
  stimulus_window_->ShowFor(selection);
  stimulus_window_->Refresh();
  acquisition_window_->Refresh();
  for (WavCompEdit* editor : tone_editors_) {
    if (editor != nullptr) {
      editor->SetPlayRate(audio.PlayRate);
      editor->Refresh();
    }
  }
  for (SweepStimEdit* editor : step_editors_) {
    if (editor != nullptr) editor->Refresh();
  }
}

void TTestForm::ShowDevicePanels() {
  const char* names[] = {"StatusPanel1", "StatusPanel2"};
  const WaveDirection directions[] = {WaveDirection::kPlay, WaveDirection::kRecord};
  for (int i = 0; i < 2; ++i) {
    if (auto* panel = statusBar()->findChild<QLabel*>(names[i])) {
      panel->setText(ToQString(DeviceStatusPanel(station_.Audio(), directions[i])));
    }
  }
}

// The input level bars and overload lamps follow the engine's meters at every tick, also while
// a run waits for its trigger or its sync; an overload of a pass is shown on the primary plot.
void TTestForm::ShowInputLevels() { audio_window_->ShowLevels(station_.Engine().Meters().Read()); }

}  // namespace vireon
