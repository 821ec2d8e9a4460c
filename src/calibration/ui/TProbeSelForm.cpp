/*
 * Shows a dialog for the two probe impedances, typed in under "Custom" or taken from a preset.
 * opened_ keeps a copy of the values the dialog opened with, so returning to "Custom" restores
 * them. List row i shows ProbePresets()[i-1]. "Done" commits the typed text and writes both values
 * back through the probes_ reference. "Cancel" and the modal EditProbeImpedances wrapper leave
 * that reference untouched unless "Done" was pressed.
 */
#include "calibration/ui/TProbeSelForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "plot/render/QtText.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {

namespace {

// '\r' marks the line breaks; they are turned into '\n' when the label is built.
constexpr const char* kAdvice =
    "(Value for Probe2 and probe level calibrations don't affect impedance (Z)\rmeasurement.)\r\r"
    "Tip: to determine Probe1 impedance, set values in this form\r  to 1M ohms, then measure "
    "impedance with NO imoedance Z connected.\r  Probe1 impedance to put in this form is then the "
    "impedance\r  you measured";

// Every digit shown: the edits are read back from their text when "Done" is pressed.
constexpr SpinRule kProbeRule{.min = kLeastCustomProbeOhms,
                              .max = kMostProbeOhms,
                              .step = StepModeT::smLog,
                              .step_size = 1.0594630943593,
                              .eng_units = false,
                              .units = "Ohm"};

}  // namespace

// Members are initialised in declaration order, so opened_ copies the impedances before the edits
// exist.
TProbeSelForm::TProbeSelForm(ProbeImpedances& probes, QWidget* parent)
    : QDialog(parent),
      probes_(probes),
      opened_(probes),
      presets_(new QListWidget(this)),
      probe1_(NewEditRealSpin(this, "eProbe1", kProbeRule)),
      probe2_(NewEditRealSpin(this, "eProbe2", kProbeRule)) {
  setObjectName("ProbeSelForm");
  setWindowTitle("Probe Impdedances");
  auto* layout = new QHBoxLayout(this);
  presets_->setObjectName("lbProbeSets");
  presets_->addItem("Custom");
  for (const ProbePreset& preset : ProbePresets()) presets_->addItem(ToQString(preset.name));
  // Every preset's name is read whole.
  presets_->setFixedWidth(presets_->sizeHintForColumn(0) + 2 * presets_->frameWidth() + 8);
  layout->addWidget(presets_);

  auto* column = new QVBoxLayout;
  layout->addLayout(column);
  auto* form = new QFormLayout;
  form->addRow("Probe 1", probe1_);
  form->addRow("Probe 2", probe2_);
  column->addLayout(form);
  auto* advice = new QLabel(QString(kAdvice).replace('\r', '\n'), this);
  advice->setObjectName("lblAdvice");
  column->addWidget(advice);
  auto* buttons = new QHBoxLayout;
  auto* done = new QPushButton("Done", this);
  done->setObjectName("bbDone");
  done->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("bbCancel");
  buttons->addWidget(done);
  buttons->addWidget(cancel);
  column->addLayout(buttons);

  connect(presets_, &QListWidget::currentRowChanged, this, &TProbeSelForm::ChooseRow);
  connect(done, &QPushButton::clicked, this, &TProbeSelForm::Store);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Starts on "Custom": the values the window opened with.
  presets_->setCurrentRow(0);
}

void TProbeSelForm::ChooseRow(int row) {
  // Row -1 (no selection) also shows the custom values. Custom values get the lower bound
  // kLeastCustomProbeOhms.
  if (row <= 0) {
    ShowValues(opened_, kLeastCustomProbeOhms);
    return;
  }
  // Row minus one skips "Custom": for example, row 3 shows preset index 2, with the preset lower
  // bound.
  ShowValues(ProbePresets()[static_cast<std::size_t>(row - 1)].ohms, kLeastPresetProbeOhms);
}

void TProbeSelForm::ShowValues(const ProbeImpedances& ohms, double least_ohms) {
  // Each row brings its own lower bound, and it is applied before that row's values are shown.
  probe1_->SetMinValue(least_ohms);
  probe2_->SetMinValue(least_ohms);
  probe1_->SetRealValue(ohms.probe1_ohms);
  probe2_->SetRealValue(ohms.probe2_ohms);
}

void TProbeSelForm::Store() {
  // Text still being typed is taken into the value first, so RealValue reads what the user sees.
  probe1_->AcceptEntry();
  probe2_->AcceptEntry();
  // Written through the reference; "Cancel" never reaches this line.
  probes_ = {probe1_->RealValue(), probe2_->RealValue()};
  accept();
}

bool EditProbeImpedances(QWidget* parent, ProbeImpedances& probes) {
  // The dialog lives on the stack for one modal run, and exec returns how it was closed.
  TProbeSelForm form(probes, parent);
  return form.exec() == QDialog::Accepted;
}

}  // namespace vireon
