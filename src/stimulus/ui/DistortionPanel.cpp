/*
 * Edits a DistortionSettings held by reference, with no copy: each control writes its value
 * straight into the settings as the user changes it, then calls the changed callback when one is
 * set. Refresh pushes the settings back into the controls. ShowFor shows the panel only for
 * harmonic distortion and intermodulation, and shows the frequency ratio row only for
 * intermodulation.
 */
#include "stimulus/ui/DistortionPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <utility>

#include "stimulus/ui/StimFormWidgets.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {

DistortionPanel::DistortionPanel(DistortionSettings& settings, std::function<void()> changed,
                                 QWidget* parent)
    : QWidget(parent), settings_(settings), changed_(std::move(changed)) {
  setObjectName("pnDistortion");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  // An integer spin from 3 to 30, stepped by 1; its handler truncates the value to int before
  // storing it.
  max_order_ = NewSpin({.name = "ersMaxOrder",
                        .min = 3,
                        .max = 30,
                        .units = "",
                        .step = 1,
                        .int_only = true,
                        .eng_units = false},
                       this);
  frequency_ratio_row_ = new QLabel("Freq. Ratio", this);
  frequency_ratio_ =
      NewSpin({.name = "ersFreqRatio", .min = 0.81, .max = 0.99, .units = "", .step = 0.005}, this);
  grid->addWidget(new QLabel("Max Order", this), 0, 0);
  grid->addWidget(max_order_, 0, 1);
  grid->addWidget(frequency_ratio_row_, 1, 0);
  grid->addWidget(frequency_ratio_, 1, 1);
  compensate_ = NewCheckBox("cbCompensateForResp", "Compensate For Resp",
                            &DistortionSettings::compensate_for_response);
  denormalize_ = NewCheckBox("cbDenormalizeDist", "De-Normalize", &DistortionSettings::denormalize);
  maximize_ =
      NewCheckBox("cbMaxWindow", "Maximize Windowing", &DistortionSettings::maximize_windowing);
  grid->addWidget(compensate_, 2, 0, 1, 2);
  grid->addWidget(denormalize_, 3, 0, 1, 2);
  grid->addWidget(maximize_, 4, 0, 1, 2);

  // The settings are updated before the callback runs, so whatever the callback reads already
  // holds the new value.
  connect(max_order_, &TEditRealSpin::OnValChange, this, [this] {
    settings_.max_order = static_cast<int>(max_order_->RealValue());
    if (changed_) changed_();
  });
  connect(frequency_ratio_, &TEditRealSpin::OnValChange, this, [this] {
    settings_.frequency_ratio = frequency_ratio_->RealValue();
    if (changed_) changed_();
  });
  // Loads the settings passed in; without it the controls would show their own defaults.
  Refresh();
}

QCheckBox* DistortionPanel::NewCheckBox(const char* name, const char* caption,
                                        bool DistortionSettings::*field) {
  auto* box = new QCheckBox(caption, this);
  box->setObjectName(name);
  // Bound to clicked rather than toggled: clicked comes only from the user, so the setChecked
  // calls in Refresh neither write back nor call changed.
  connect(box, &QCheckBox::clicked, this, [this, field](bool on) {
    settings_.*field = on;
    if (changed_) changed_();
  });
  return box;
}

void DistortionPanel::ShowFor(AcqType acq_type) {
  const bool intermodulation = acq_type == AcqType::Intermodulation;
  setVisible(intermodulation || acq_type == AcqType::HarmonicDistortion);
  frequency_ratio_row_->setVisible(intermodulation);
  frequency_ratio_->setVisible(intermodulation);
}

void DistortionPanel::Refresh() {
  max_order_->SetRealValue(settings_.max_order);
  frequency_ratio_->SetRealValue(settings_.frequency_ratio);
  compensate_->setChecked(settings_.compensate_for_response);
  denormalize_->setChecked(settings_.denormalize);
  maximize_->setChecked(settings_.maximize_windowing);
}

}  // namespace vireon
