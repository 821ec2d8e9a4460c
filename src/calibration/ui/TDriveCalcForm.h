#pragma once

#include <QWidget>
#include <functional>

#include "calibration/DriveCalculator.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vireon {

class TEditRealSpin;

// How the calculator reaches the outputs: the output 1 it computes for, and the output level
// control "Set the Level" copies the setting to.
struct DriveCalcHooks {
  std::function<OutputDrive()> output_drive{};
  std::function<void(double setting_db)> set_output_level{};
  // Measures the amplifier's gain at the settings' level and reference frequency; the main
  // window reports the result through TDriveCalcForm::Refresh.
  std::function<void()> measure_gain{};
};

// "Drive Calculator": the output level setting that drives a loudspeaker at a desired voltage,
// power or SPL through the power amplifier. It edits the amplifier settings it is given.
class TDriveCalcForm : public QWidget {
  Q_OBJECT

 public:
  TDriveCalcForm(PowerAmpSettings& amplifier, DriveCalcHooks hooks, QWidget* parent = nullptr);

  // Shows the settings as they stand (after a configuration load) and computes again.
  void Refresh();

 private:
  void Compute();
  DriveRequest Request() const;

  PowerAmpSettings& amplifier_;
  DriveCalcHooks hooks_;
  TEditRealSpin* level_;
  QComboBox* unit_;
  TEditRealSpin* impedance_;
  TEditRealSpin* gain_;
  TEditRealSpin* peak_;
  TEditRealSpin* sensitivity_;
  TEditRealSpin* reference_;
  TEditRealSpin* measurement_level_;
  QLabel* sensitivity_2v83_;
  QLabel* setting_;
  QLabel* advice_;
  QLabel* caution_;
  QPushButton* set_level_;
  double computed_db_ = 0.0;
};

}  // namespace vireon
