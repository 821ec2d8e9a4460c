/*
 * Builds the drive calculator window and recomputes its result on every edit. The amplifier edits
 * write straight into the shared PowerAmpSettings, which must outlive the form, while the desired
 * level, its unit and the impedance live only in the edits. Compute passes them, with the output's
 * drive from the hooks, to DriveLevelFor and AdviceFor and shows the setting, the advice and
 * whether it may be set; the set button hands the last computed setting to the set_output_level
 * hook. Refresh reloads the edits from the settings.
 */
#include "calibration/ui/TDriveCalcForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/TEditRealSpin.h"

namespace vireon {

namespace {

// The amplifier rules below use the same limits BindPowerAmpSettings gives the hardware file's
// keys.
constexpr SpinRule kLevelRule{.min = 1e-6, .max = 1e6, .step = StepModeT::smLog,
                              .step_size = 1.0594630943593};
constexpr SpinRule kImpedanceRule{.min = 0.1, .max = 1000.0, .step = StepModeT::smLog,
                                  .step_size = 1.0594630943593, .units = "Ohm"};
constexpr SpinRule kGainRule{.min = -20.0, .max = 40.0, .step = StepModeT::smReal,
                             .step_size = 1.0, .eng_units = false, .units = "dB"};
constexpr SpinRule kPeakRule{.min = 1.0, .max = 200.0, .step = StepModeT::smLog,
                             .step_size = 1.0594630943593, .units = "Vpk"};
constexpr SpinRule kReferenceRule{.min = 1.0, .max = 100000.0, .step = StepModeT::smLog,
                                  .step_size = 1.0594630943593, .units = "Hz"};
constexpr SpinRule kMeasurementLevelRule{.min = -140.0, .max = 0.0, .step = StepModeT::smReal,
                                         .step_size = 1.0, .eng_units = false, .units = "dB"};
constexpr SpinRule kSensitivityRule{.min = 0.0, .max = 200.0, .step = StepModeT::smReal,
                                    .step_size = 1.0, .eng_units = false, .units = "dBS"};

// The texts must be the ones DriveUnitNamed accepts, since Request turns the chosen text back into
// a unit.
constexpr const char* kUnits[] = {"Vrms", "Watt", "SPL"};

}  // namespace

TDriveCalcForm::TDriveCalcForm(PowerAmpSettings& amplifier, DriveCalcHooks hooks,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), amplifier_(amplifier), hooks_(std::move(hooks)) {
  setObjectName("DriveCalcForm");
  setWindowTitle("Drive Calculator");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);

  level_ = NewEditRealSpin(this, "ersDesiredLevel", kLevelRule);
  unit_ = new QComboBox(this);
  unit_->setObjectName("cbDriveUnit");
  for (const char* unit : kUnits) unit_->addItem(unit);
  auto* desired = new QHBoxLayout;
  desired->addWidget(level_);
  desired->addWidget(unit_);
  form->addRow("Desired Drive Level", desired);
  impedance_ = NewEditRealSpin(this, "ersImpedance", kImpedanceRule);
  form->addRow("Reference Impedance", impedance_);
  gain_ = NewEditRealSpin(this, "ersAmpGain", kGainRule);
  form->addRow("Voltage Gain of Power Amplifier [dB]", gain_);
  peak_ = NewEditRealSpin(this, "ersAmpPeak", kPeakRule);
  form->addRow("Peak Voltage Capability of Power Amplifier", peak_);
  sensitivity_ = NewEditRealSpin(this, "ersSensitivity", kSensitivityRule);
  sensitivity_2v83_ = new QLabel(this);
  sensitivity_2v83_->setObjectName("lbSensitivity2V83");
  form->addRow("Loudspeaker Sensitivity (1 Vrms)", sensitivity_);
  form->addRow(QString(), sensitivity_2v83_);

  reference_ = NewEditRealSpin(this, "ersRefFreq", kReferenceRule);
  form->addRow("Reference Frequency", reference_);
  measurement_level_ = NewEditRealSpin(this, "ersGainMeasLevel", kMeasurementLevelRule);
  form->addRow("Relative Level used to measure Gain of Power Amplifier [dB]", measurement_level_);
  auto* measure = new QPushButton("Measure Power Amp Gain", this);
  measure->setObjectName("btnMeasureGain");
  // Without a measure_gain hook the button stays disabled, so the click handler below only runs
  // when there is a hook to call.
  measure->setEnabled(static_cast<bool>(hooks_.measure_gain));
  form->addRow(QString(), measure);
  connect(measure, &QPushButton::clicked, this, [this] { hooks_.measure_gain(); });

  setting_ = new QLabel(this);
  setting_->setObjectName("lbSetting");
  form->addRow("Output Level Setting", setting_);
  advice_ = new QLabel(this);
  advice_->setObjectName("lbAdvice");
  layout->addWidget(advice_);
  set_level_ = new QPushButton("Set the Level", this);
  set_level_->setObjectName("btnSetLevel");
  layout->addWidget(set_level_);
  caution_ = new QLabel(this);
  caution_->setObjectName("lbCaution");
  caution_->setWordWrap(true);
  layout->addWidget(caution_);

  // Level and impedance start at 1 and 8 each time the form is built; nothing here stores them.
  level_->SetRealValue(1.0);
  impedance_->SetRealValue(8.0);
  const auto edited = [this](TEditRealSpin* spin, double* target) {
    connect(spin, &TEditRealSpin::OnValChange, this, [this, spin, target] {
      // A null target marks an edit that is not part of the amplifier settings; it only
      // recomputes.
      if (target != nullptr) *target = spin->RealValue();
      Compute();
    });
  };
  edited(level_, nullptr);
  edited(impedance_, nullptr);
  edited(gain_, &amplifier_.gain_db);
  edited(peak_, &amplifier_.peak_volts);
  edited(sensitivity_, &amplifier_.speaker_sensitivity_dbs);
  edited(reference_, &amplifier_.reference_hz);
  edited(measurement_level_, &amplifier_.gain_measurement_level_db);
  connect(unit_, &QComboBox::currentIndexChanged, this, [this] { Compute(); });
  connect(set_level_, &QPushButton::clicked, this, [this] {
    // computed_db_ holds the last setting that succeeded; the button is hidden whenever Compute
    // met an error or a setting that may not be set.
    if (hooks_.set_output_level) hooks_.set_output_level(computed_db_);
  });
  Refresh();
}

void TDriveCalcForm::Refresh() {
  // Copies the shared settings into the edits so that a change made outside the form shows here,
  // then recomputes.
  gain_->SetRealValue(amplifier_.gain_db);
  peak_->SetRealValue(amplifier_.peak_volts);
  sensitivity_->SetRealValue(amplifier_.speaker_sensitivity_dbs);
  reference_->SetRealValue(amplifier_.reference_hz);
  measurement_level_->SetRealValue(amplifier_.gain_measurement_level_db);
  Compute();
}

DriveRequest TDriveCalcForm::Request() const {
  return {.level = level_->RealValue(),
          .unit = DriveUnitNamed(unit_->currentText().toStdString()).value_or(DriveUnit::kVrms),
          .impedance_ohms = impedance_->RealValue()};
}

void TDriveCalcForm::Compute() {
  sensitivity_2v83_->setText(
      QString::number(SensitivityAt2V83(amplifier_.speaker_sensitivity_dbs), 'f', 2) +
      " dB SPL at 2.83 V");
  // The impedance only enters the watt conversion, so its edit is enabled just for Watt.
  impedance_->setEnabled(Request().unit == DriveUnit::kWatt);
  caution_->setText(QString::fromStdString(ProbeVoltageCaution(amplifier_.peak_volts)));
  // Without an output_drive hook a default OutputDrive is used: 1 Vrms calibration, full code and
  // balance 1, so 1 V before the amplifier at 0 dB.
  const OutputDrive output = hooks_.output_drive ? hooks_.output_drive() : OutputDrive{};
  const DriveLevel level = DriveLevelFor(Request(), amplifier_, output);
  if (!level.setting_db) {
    // On an error computed_db_ keeps its previous value, but the hidden button cannot send it.
    setting_->setText("<error>");
    advice_->setText(QString::fromStdString(level.error));
    advice_->setStyleSheet("color: red");
    set_level_->setVisible(false);
    return;
  }
  computed_db_ = *level.setting_db;
  setting_->setText(QString::number(computed_db_, 'f', 2) + " dB");
  const DriveAdvice advice = AdviceFor(computed_db_);
  // The advice text shows only when the setting may not be set; a settable one shows the button
  // instead.
  advice_->setText(advice.settable ? QString() : QString::fromStdString(advice.text));
  advice_->setStyleSheet(advice.warning ? "color: red" : "");
  set_level_->setVisible(advice.settable);
}

}  // namespace vireon
