/*
 * Builds the level-calibration dialog and connects its controls to the measurement through the
 * LevelCalHooks it is given. Choosing a target first retunes the measurement with Tune, then
 * ShowTarget redraws the instructions, unit, input modifiers and state for it. A 100 ms timer
 * polls the latest reading for the reading label and the overload warning. "DO CALIBRATE" passes
 * the request and that reading to the calibrate hook, shows the outcome and retunes. A balance
 * target and "Load Mic File..." instead close the dialog and leave a flag for the caller.
 * Invalidating and calibrating both write to the shared LevelCalibrations and call the changed
 * hook.
 */
#include "calibration/ui/TLevelCalForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "audio/settings/LevelTexts.h"
#include "calibration/CalibrationArithmetic.h"
#include "calibration/CalibrationInstructions.h"
#include "calibration/CalibrationTargets.h"
#include "calibration/ui/PlayLevelRule.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {

namespace {

// How often the reading follows the measurement.
constexpr int kReadingIntervalMs = 100;

// Logarithmic stepping across a wide range, since the same edit holds a dB SPL value (94 by
// default) or a voltage in Vrms (1.0 by default).
constexpr SpinRule kExpectedRule{.min = 1e-6, .max = 1000.0, .step = StepModeT::smLog,
                                 .step_size = 1.0594630943593};
constexpr SpinRule kSensitivityRule{.min = 0.00001, .max = 10.0, .step = StepModeT::smLog,
                                    .step_size = 1.0594630943593, .units = "V/Pa"};
constexpr SpinRule kFrequencyRule{.min = 10.0, .max = 40000.0, .step = StepModeT::smLog,
                                  .step_size = 1.0594630943593, .units = "Hz"};

// QString::fromStdString reads the bytes as UTF-8.
QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The left column holds the target list, the state label and "(invalidate)". The right column
// holds the instructions, the input modifiers and the form. The signals are connected before
// SelectTarget runs, so that the first selection already retunes and shows the target.
TLevelCalForm::TLevelCalForm(LevelCalibrations& calibrations, LevelCalHooks hooks,
                             int first_target, QWidget* parent)
    : QDialog(parent), calibrations_(calibrations), hooks_(std::move(hooks)) {
  setObjectName("LevelCalForm");
  setWindowTitle("VireonFree Level Calibrations");
  auto* layout = new QHBoxLayout(this);

  auto* left = new QVBoxLayout;
  layout->addLayout(left);
  left->addWidget(new QLabel("Wihat To Calibrate", this));
  targets_ = new QListWidget(this);
  targets_->setObjectName("lbTargets");
  for (const CalibrationTarget& target : CalibrationTargets()) {
    targets_->addItem(Text(std::string(target.entry)));
  }
  // Widest entry plus both frame edges and an 8 px margin, so no target name is cut off.
  targets_->setMinimumWidth(targets_->sizeHintForColumn(0) + 2 * targets_->frameWidth() + 8);
  left->addWidget(targets_);
  state_ = new QLabel(this);
  state_->setObjectName("lblState");
  left->addWidget(state_);
  auto* invalidate = new QPushButton("(invalidate)", this);
  invalidate->setObjectName("btnInvalidate");
  left->addWidget(invalidate);

  auto* right = new QVBoxLayout;
  layout->addLayout(right);
  instructions_ = new QPlainTextEdit(this);
  instructions_->setObjectName("mmInstructions");
  instructions_->setReadOnly(true);
  // The instructions are laid out line by line, with their indents.
  instructions_->setLineWrapMode(QPlainTextEdit::NoWrap);
  instructions_->setMinimumWidth(420);
  right->addWidget(instructions_);
  input_mods_ = new QLabel(this);
  input_mods_->setObjectName("lblInputMods");
  right->addWidget(input_mods_);
  load_mic_file_ = new QPushButton("Load Mic File...", this);
  load_mic_file_->setObjectName("btnLoadMicFile");
  right->addWidget(load_mic_file_);

  auto* form = new QFormLayout;
  right->addLayout(form);
  as_spl_ = new QRadioButton("as SPL", this);
  as_spl_->setObjectName("rbAsSpl");
  as_vrms_ = new QRadioButton("as Vrms", this);
  as_vrms_->setObjectName("rbAsVrms");
  // The group makes the two radio buttons exclusive; "as SPL" is the starting choice.
  auto* references = new QButtonGroup(this);
  references->addButton(as_spl_);
  references->addButton(as_vrms_);
  as_spl_->setChecked(true);
  auto* reference_row = new QHBoxLayout;
  reference_row->addWidget(as_spl_);
  reference_row->addWidget(as_vrms_);
  form->addRow(reference_row);
  expected_ = NewEditRealSpin(this, "ersExpected", kExpectedRule);
  expected_unit_ = new QLabel(this);
  expected_unit_->setObjectName("lblExpectedUnit");
  auto* expected_row = new QHBoxLayout;
  expected_row->addWidget(expected_);
  expected_row->addWidget(expected_unit_);
  form->addRow("Expected Value", expected_row);
  sensitivity_ = NewEditRealSpin(this, "ersSensitivity", kSensitivityRule);
  sensitivity_->SetRealValue(0.01783);
  form->addRow("Mic Sensitivity", sensitivity_);
  frequency_ = NewEditRealSpin(this, "ersTestFreq", kFrequencyRule);
  frequency_->SetRealValue(1000.0);
  form->addRow("Test Frequency", frequency_);
  play_level_ = NewEditRealSpin(this, "ersPlayLevel", kPlayLevelRule);
  play_level_->SetRealValue(0.0);
  form->addRow("Play Level", play_level_);
  enable_outputs_ = new QCheckBox("enable Outputs", this);
  enable_outputs_->setObjectName("cbEnableOutputs");
  right->addWidget(enable_outputs_);
  calibrate_ = new QPushButton("DO CALIBRATE", this);
  calibrate_->setObjectName("btnDoCalibrate");
  right->addWidget(calibrate_);
  reading_ = new QLabel(this);
  reading_->setObjectName("lblReading");
  right->addWidget(reading_);
  overload_ = new QLabel(Text(std::string(kReduceInputText)), this);
  overload_->setObjectName("lblOverload");
  overload_->setStyleSheet("color: red");
  // Hidden until a reading or a calibration result reports an overload.
  overload_->hide();
  right->addWidget(overload_);
  result_ = new QLabel(this);
  result_->setObjectName("lblResult");
  right->addWidget(result_);

  // The retune comes first, so the measurement already follows the new target when ShowTarget
  // reads its state.
  connect(targets_, &QListWidget::currentRowChanged, this, [this] {
    Tune();
    ShowTarget();
  });
  // toggled fires when "as SPL" is both checked and unchecked, so this one connection covers
  // switching in either direction.
  connect(as_spl_, &QRadioButton::toggled, this, [this] { ShowTarget(); });
  // Whatever is typed is kept in the slot for the unit now shown, so a later switch back brings it
  // back.
  connect(expected_, &TEditRealSpin::OnValChange, this, [this] { KeepExpected(); });
  for (TEditRealSpin* tuning : {frequency_, play_level_}) {
    connect(tuning, &TEditRealSpin::OnValChange, this, [this] { Tune(); });
  }
  connect(enable_outputs_, &QCheckBox::toggled, this, [this] { Tune(); });
  connect(calibrate_, &QPushButton::clicked, this, [this] { DoCalibrate(); });
  // The timer is parented to the dialog, so polling stops when the dialog is destroyed.
  auto* reading_timer = new QTimer(this);
  connect(reading_timer, &QTimer::timeout, this, [this] { ShowReading(); });
  reading_timer->start(kReadingIntervalMs);
  connect(invalidate, &QPushButton::clicked, this, [this] { Invalidate(); });
  // The file dialog opens once the calibration has put the workspace back.
  connect(load_mic_file_, &QPushButton::clicked, this, [this] {
    // Records which microphone's file is wanted. The caller reads it through MicFileRequested
    // after the dialog has closed with Accepted.
    mic_file_requested_ = SensorOfTarget(TargetAt(Target()));
    accept();
  });
  SelectTarget(first_target);
}

void TLevelCalForm::SelectTarget(int target) {
  // If the row is already current, setting it again would emit no currentRowChanged. In that case
  // the target is shown directly, which does not retune the measurement.
  if (targets_->currentRow() == target) {
    ShowTarget();
    return;
  }
  targets_->setCurrentRow(target);
}

// With no current row (-1), target 0 is used, so TargetAt and CalibrationOf never get a negative
// index.
int TLevelCalForm::Target() const { return std::max(targets_->currentRow(), 0); }

bool TLevelCalForm::AsSpl() const { return as_spl_->isChecked(); }

// The expected value stays the one last entered in the unit the target now asks for.
void TLevelCalForm::ShowTarget() {
  const CalibrationTarget& target = TargetAt(Target());
  const bool microphone = target.kind == TargetKind::kMicrophone;
  as_spl_->setVisible(microphone);
  as_vrms_->setVisible(microphone);
  load_mic_file_->setVisible(microphone);
  // Sensitivity can only be edited for a microphone calibrated as Vrms.
  sensitivity_->setEnabled(microphone && !AsSpl());
  // Records which slot expected_ now shows, so KeepExpected writes back to the same one. A
  // non-microphone target always uses the Vrms slot, even while "as SPL" stays checked.
  shown_as_spl_ = microphone && AsSpl();
  expected_unit_->setText(Text(ExpectedUnit(target.kind, AsSpl())));
  expected_->SetRealValue(shown_as_spl_ ? expected_spl_ : expected_vrms_);
  QStringList lines;
  for (const std::string& line : InstructionLines(target.kind)) lines << Text(line);
  instructions_->setPlainText(lines.join('\n'));
  input_mods_->setStyleSheet({});
  if (microphone) {
    // Without the hook, the target counts as having no correction file and gets the red "-no mic
    // corr. file-" warning.
    const std::string file = hooks_.microphone_file ? hooks_.microphone_file(SensorOfTarget(target)) : "";
    input_mods_->setText(file.empty() ? "-no mic corr. file-" : Text(file));
    if (file.empty()) input_mods_->setStyleSheet("color: red");
  } else if (target.kind == TargetKind::kProbe) {
    // Without the hook, the impedance reads 0. The 'g' format with 10 digits shows up to ten
    // significant digits.
    const double ohms = hooks_.probe_ohms ? hooks_.probe_ohms(SensorOfTarget(target)) : 0.0;
    input_mods_->setText("Impedance = " + QString::number(ohms, 'g', 10));
  } else {
    input_mods_->clear();
  }
  // The previous result belonged to the previous target.
  result_->clear();
  ShowState();
}

void TLevelCalForm::ShowState() {
  const TargetCalibration calibration = calibrations_.CalibrationOf(Target());
  // Blue marks a calibrated target and black an uncalibrated one.
  state_->setText(Text(CalibrationStateText(calibration.calibrated, calibration.value)));
  state_->setStyleSheet(calibration.calibrated ? "color: blue" : "color: black");
}

void TLevelCalForm::KeepExpected() {
  (shown_as_spl_ ? expected_spl_ : expected_vrms_) = expected_->RealValue();
}

// The measurement starts afresh with each choice, so that no reading of the previous one is
// taken for the new.
void TLevelCalForm::Tune() {
  // Without a tune hook, nothing restarts and the frequency stays as typed.
  if (!hooks_.tune) return;
  const double on_bin = hooks_.tune({.target = Target(),
                                     .frequency = frequency_->RealValue(),
                                     .play_level_db = play_level_->RealValue(),
                                     .outputs_enabled = enable_outputs_->isChecked(),
                                     .continuous = true});
  // The edit is snapped to the bin frequency the measurement actually uses, so the tone shown is
  // the tone analysed.
  frequency_->SetRealValue(on_bin);
  // The reading and overload labels belonged to the previous tuning.
  reading_->clear();
  overload_->hide();
}

void TLevelCalForm::ShowReading() {
  const std::optional<LevelReading> reading =
      hooks_.reading ? hooks_.reading() : std::optional<LevelReading>{};
  // Until a reading has arrived since the last tuning, the labels keep what they show.
  if (!reading) return;
  // The overload warning is updated for every target, including outputs, which skip the reading
  // text below.
  overload_->setVisible(reading->overloaded);
  if (TargetAt(Target()).input == 0) return;  // an output is read by the voltmeter
  reading_->setText(Text("reading " + DisplayNumber(reading->level_db) + " dB"));
}

// Ignored while the input is overloaded: the user lowers the play level or the source first.
void TLevelCalForm::DoCalibrate() {
  // overload_ visibility carries the state left by the last ShowReading or calibration attempt.
  if (overload_->isVisible()) return;
  // The balance is measured with its own sweep and window once this one has closed.
  if (TargetAt(Target()).kind == TargetKind::kBalance) {
    balance_requested_ = true;
    accept();
    return;
  }
  if (!hooks_.calibrate) return;
  const std::optional<LevelReading> reading =
      hooks_.reading ? hooks_.reading() : std::optional<LevelReading>{};
  // This is the case right after a tuning: the reading hook returns none until the restarted
  // measurement delivers one.
  if (!reading) {
    result_->setText("no reading yet");
    return;
  }
  // Sensitivity is sent even when its edit is disabled. The frequency is the bin frequency written
  // back by Tune.
  const CalibrationRequest request{
      .target = Target(),
      .expected = expected_->RealValue(),
      .reference = AsSpl() ? MicrophoneReference::kAsSpl : MicrophoneReference::kAsVrms,
      .sensitivity = sensitivity_->RealValue(),
      .frequency = frequency_->RealValue(),
      .play_level_db = play_level_->RealValue()};
  const CalibrationResult result = hooks_.calibrate(request, *reading);
  // The calibrate hook can itself report an overload, which brings the warning back.
  overload_->setVisible(result.outcome == CalibrationResult::Outcome::kOverload);
  result_->clear();
  if (result.outcome == CalibrationResult::Outcome::kCalibrated) {
    // A calibration that could not be saved still counts as made: the changed hook runs and the
    // measurement retunes.
    if (!result.saved) result_->setText("The calibration file cannot be written");
    if (hooks_.changed) hooks_.changed();
    // The measurement's scale is the value it started with: the next reading shows the new one.
    Tune();
  } else if (result.outcome == CalibrationResult::Outcome::kNotMeasured) {
    // Only kNotMeasured carries a message to show. Any other outcome that is not kCalibrated, such
    // as kOverload, leaves the result empty and relies on the overload label.
    result_->setText(Text(result.message));
  }
  // The state label is refreshed after every attempt that got as far as a reading.
  ShowState();
}

void TLevelCalForm::Invalidate() {
  // The invalidation is saved at once, then the rest of the program is told through changed.
  calibrations_.Invalidate(Target());
  calibrations_.SaveCalibrations();
  if (hooks_.changed) hooks_.changed();
  ShowState();
}

}  // namespace vireon
