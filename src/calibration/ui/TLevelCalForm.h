#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "calibration/CalibrationRequest.h"
#include "calibration/LevelCalibrations.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vireon {

class TEditRealSpin;

// How the calibration window reaches the measurement and the rest of the program.
struct LevelCalHooks {
  // (Re)starts the measurement for a target, the test tone, the play level and "enable
  // Outputs": the input the target calibrates is used in its role from now on. Returns the test
  // frequency on the analysis bin.
  std::function<double(const CalibrationTuning&)> tune{};
  // The measurement's latest reading since the last tuning; none before one.
  std::function<std::optional<LevelReading>()> reading{};
  // Applies "DO CALIBRATE" to a reading; the calibration file is written by the run.
  std::function<CalibrationResult(const CalibrationRequest&, const LevelReading&)> calibrate{};
  // "[input mods]" of an input target: the microphone correction file's name (empty: none) or
  // the impedance of probe 1 or 2 in ohms.
  std::function<std::string(int microphone)> microphone_file{};
  std::function<double(int probe)> probe_ohms{};
  // A calibration changed (or was invalidated): the labels and output scales follow.
  std::function<void()> changed{};
};

// "VireonFree Level Calibrations": the targets, their instructions, the expected value and the
// test tone, the live reading with its overload warning, "DO CALIBRATE" and "(invalidate)".
// The measurement runs while the window is open and follows every choice made in it.
class TLevelCalForm : public QDialog {
  Q_OBJECT

 public:
  // The measurement starts for the first target at once.
  TLevelCalForm(LevelCalibrations& calibrations, LevelCalHooks hooks, int first_target = 0,
                QWidget* parent = nullptr);

  void SelectTarget(int target);
  int Target() const;
  // The microphone whose correction file the user asked to load when closing the window
  // (1 or 2); 0 when none.
  int MicFileRequested() const { return mic_file_requested_; }
  // "DO CALIBRATE" with "ChBalance for Z" chosen closed the window: the balance is to be run.
  bool BalanceRequested() const { return balance_requested_; }

 private:
  void ShowTarget();
  void Tune();
  void ShowReading();
  void ShowState();
  void DoCalibrate();
  void Invalidate();
  bool AsSpl() const;
  void KeepExpected();

  LevelCalibrations& calibrations_;
  LevelCalHooks hooks_;
  QListWidget* targets_;
  QPlainTextEdit* instructions_;
  QLabel* input_mods_;
  QPushButton* load_mic_file_;
  QRadioButton* as_spl_;
  QRadioButton* as_vrms_;
  TEditRealSpin* expected_;
  QLabel* expected_unit_;
  TEditRealSpin* sensitivity_;
  TEditRealSpin* frequency_;
  TEditRealSpin* play_level_;
  QCheckBox* enable_outputs_;
  QPushButton* calibrate_;
  QLabel* state_;
  QLabel* reading_;
  QLabel* result_;
  QLabel* overload_;
  // The last expected values in each unit, so switching targets keeps what was entered.
  double expected_vrms_ = 1.0;
  double expected_spl_ = 94.0;
  bool shown_as_spl_ = false;
  int mic_file_requested_ = 0;
  bool balance_requested_ = false;
};

}  // namespace vireon
