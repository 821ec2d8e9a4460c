/*
 * A modal dialog that collects AutoGenerateParameters. It has three ramp rows for frequency, level
 * and phase, each with start, limit, a Step or Mult choice and a step field, then a cap on the
 * number of components and an optional exact FFT size. NewRampRow builds one row and ties the step
 * field's range to that row's Step or Mult choice; Parameters reads every widget back after the
 * dialog is accepted. AskAutoGenerate runs the dialog and returns nothing unless OK was pressed.
 */
#include "stimulus/ui/TAutoGenForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "stimulus/ui/StimFormWidgets.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {

namespace {

// A factor must exceed 1 for a series to move.
constexpr double kSmallestFactor = 1.0001;

// The step field's range follows the choice of adding a step or multiplying by a factor.
void LimitStep(TEditRealSpin* step, double min, double max) {
  // Sets the range before clamping the current value into it: switching the level row from Step to
  // Mult raises its 0.01 to 1.0001, the smallest factor.
  step->SetMinValue(min);
  step->SetMaxValue(max);
  step->SetRealValue(std::clamp(step->RealValue(), min, max));
}

}  // namespace

AutoGenerateParameters InitialAutoGenerateParameters() {
  AutoGenerateParameters p;
  // Frequency starts at 100 Hz with limit 10000 and multiplies by 2; level stays at 0.05 with an
  // added step of 0.01; phase stays at 0 with an added step of 30.
  p.frequency = {100.0, 10000.0, 2.0, true};
  p.level = {0.05, 0.05, 0.01, false};
  p.phase = {0.0, 0.0, 30.0, false};
  return p;
}

TAutoGenForm::TAutoGenForm(const AutoGenerateParameters& initial, QWidget* parent)
    : QDialog(parent) {
  setObjectName("AutoGenForm");
  setWindowTitle("Auto-Generate Waveform Set");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int column = 1;
  // Header captions for columns 1 to 4; the empty one sits above the Step/Mult radio pair and the
  // last above the step field.
  for (const char* caption : {"Start", "Limit", "", "Step / Mult"}) {
    grid->addWidget(new QLabel(caption, this), 0, column++);
  }
  frequency_ = NewRampRow(grid, "Freq", "Frequency",
                          {0.1, 384000.0, 0.1, 100000.0, kSmallestFactor, 1000.0, "Hz", 2.0, 0},
                          initial.frequency, 1);
  level_ = NewRampRow(grid, "Level", "Level",
                      {0.000001, 1000.0, 0.000001, 100.0, kSmallestFactor, 1000.0, "", 2.0, 0},
                      initial.level, 2);
  phase_ = NewRampRow(grid, "Phase", "Phase",
                      {-1000000.0, 1000000.0, -1000000.0, 1000000.0, -100.0, 100.0, "deg", 0, 30.0},
                      initial.phase, 3);

  auto* count_row = new QHBoxLayout;
  layout->addLayout(count_row);
  count_row->addWidget(new QLabel("Max. number of components to add", this));
  max_components_ = NewSpin({.name = "ersMaxComponents",
                             .min = 1,
                             .max = 1024,
                             .units = "",
                             .step = 1,
                             .int_only = true,
                             .eng_units = false},
                            this);
  // Initial values outside the spin's range are clamped first, so 0 components shows as 1.
  max_components_->SetRealValue(std::clamp(initial.max_components, 1, 1024));
  count_row->addWidget(max_components_);

  auto* bins_row = new QHBoxLayout;
  layout->addLayout(bins_row);
  exact_bins_ = new QCheckBox("Exact FFT bins of", this);
  exact_bins_->setObjectName("cbExactBins");
  exact_bins_->setChecked(initial.exact_bins);
  bins_row->addWidget(exact_bins_);
  fft_size_ = NewSpin({.name = "ersFftSize",
                       .min = 256,
                       .max = 2097152,
                       .units = "points",
                       .step_factor = 2.0,
                       .int_only = true,
                       .eng_units = false,
                       .digits = 7},
                      this);
  // The FFT size is clamped into 256 to 2097152 points before it is shown.
  fft_size_->SetRealValue(std::clamp(initial.fft_size, 256, 2097152));
  bins_row->addWidget(fft_size_);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("bbOk");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("bbCancel");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TAutoGenForm::RampFields TAutoGenForm::NewRampRow(QGridLayout* grid, const char* stem,
                                                  const char* label, const RampLimits& limits,
                                                  const AutoRamp& initial, int row) {
  // Builds object names from the row stem, such as "ersFreqStart" or "rbFreqMult".
  const auto name = [stem](const char* part, const char* suffix) {
    return std::string(part) + stem + suffix;
  };
  const auto new_spin = [&](const char* suffix, double min, double max, const char* units) {
    // Kept in a local string so the pointer from c_str stays valid for the whole NewSpin call.
    const std::string object_name = name("ers", suffix);
    return NewSpin({.name = object_name.c_str(),
                    .min = min,
                    .max = max,
                    .units = units,
                    .step_factor = limits.spin_factor,
                    .step = limits.spin_increment},
                   this);
  };
  RampFields fields{};
  fields.start = new_spin("Start", limits.min, limits.max, limits.units);
  // Start and limit share one range and are clamped into it; the step is placed after its mode is
  // known.
  fields.start->SetRealValue(std::clamp(initial.start, limits.min, limits.max));
  fields.limit = new_spin("Limit", limits.min, limits.max, limits.units);
  fields.limit->SetRealValue(std::clamp(initial.limit, limits.min, limits.max));
  fields.step = new_spin("Step", limits.step_min, limits.step_max, "");
  fields.add = new QRadioButton("Step", this);
  fields.add->setObjectName(name("rb", "Step").c_str());
  fields.multiply = new QRadioButton("Mult", this);
  fields.multiply->setObjectName(name("rb", "Mult").c_str());
  (initial.multiply ? fields.multiply : fields.add)->setChecked(true);

  auto* mode = new QWidget(this);
  auto* mode_layout = new QHBoxLayout(mode);
  mode_layout->setContentsMargins(0, 0, 0, 0);
  mode_layout->addWidget(fields.add);
  mode_layout->addWidget(fields.multiply);

  grid->addWidget(new QLabel(label, this), row, 0);
  grid->addWidget(fields.start, row, 1);
  grid->addWidget(fields.limit, row, 2);
  grid->addWidget(mode, row, 3);
  grid->addWidget(fields.step, row, 4);

  const auto limit_step = [step = fields.step, limits](bool multiply) {
    if (multiply) {
      LimitStep(step, limits.factor_min, limits.factor_max);
    } else {
      LimitStep(step, limits.step_min, limits.step_max);
    }
  };
  // The initial step is set first and then clamped by limit_step into the range of the initial
  // mode.
  fields.step->SetRealValue(initial.step);
  limit_step(initial.multiply);
  // toggled fires on both checking and unchecking Mult, so its argument says which mode is now on,
  // and each change of the radio pair re-limits the step.
  connect(fields.multiply, &QRadioButton::toggled, this, limit_step);
  return fields;
}

// Reads a row back in AutoRamp order: start, limit, step, multiply.
AutoRamp TAutoGenForm::Ramp(const RampFields& fields) {
  return {fields.start->RealValue(), fields.limit->RealValue(), fields.step->RealValue(),
          fields.multiply->isChecked()};
}

AutoGenerateParameters TAutoGenForm::Parameters() const {
  AutoGenerateParameters p;
  p.frequency = Ramp(frequency_);
  p.level = Ramp(level_);
  p.phase = Ramp(phase_);
  // The spin values are truncated to int.
  p.max_components = static_cast<int>(max_components_->RealValue());
  p.exact_bins = exact_bins_->isChecked();
  p.fft_size = static_cast<int>(fft_size_->RealValue());
  return p;
}

std::optional<AutoGenerateParameters> AskAutoGenerate(QWidget* parent,
                                                      const AutoGenerateParameters& initial) {
  TAutoGenForm form(initial, parent);
  // Closing the window or pressing Cancel rejects the dialog and yields nothing; only OK returns
  // the parameters read from the widgets.
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return form.Parameters();
}

}  // namespace vireon
