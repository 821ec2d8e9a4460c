#include "postprocess/ui/TCfgSchSmoForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <utility>

#include "measure/ui/TCfgAcqWidgets.h"
#include "widgets/ClickableLabel.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {
namespace {

// The width shows as its reciprocal: 6 is 1/6 octave.
constexpr SpinRule kBandwidthRule{
    .min = 0.1, .max = 96.0, .step = StepModeT::sm12345, .eng_units = false, .units = "1/Oct"};
constexpr SpinRule kLimitRule{
    .min = 0.1, .max = kMaxSmoothingLimit, .step = StepModeT::sm125, .units = "Hz"};
constexpr double kLowestLimit = 0.1;

}  // namespace

TCfgSchSmoForm::TCfgSchSmoForm(PostProcessSettings& settings, PostProcessCode operation,
                               ConfigWindowHooks hooks, QWidget* parent)
    : PostProcessConfigForm("CfgSchSmoForm", std::move(hooks), parent),
      smoothing_(settings.smoothing) {
  BuildSmoothingPanel();
  ShowOperation(operation);
}

void TCfgSchSmoForm::BuildSmoothingPanel() {
  auto* panel = new QGroupBox(this);
  panel->setObjectName("gbSmoothing");
  auto* grid = new QGridLayout(panel);
  bandwidth_ = MakeSpin(panel, "ersOctBandwidth", kBandwidthRule, [this](double per_octave) {
    smoothing_.octaves = 1.0 / per_octave;
    Edited();
  });
  lower_ = MakeSpin(panel, "ersMinSmoothFreq", kLimitRule,
                    [this](double value) { SetLimit(smoothing_.lower, value); });
  upper_ = MakeSpin(panel, "ersMaxSmoothFreq", kLimitRule,
                    [this](double value) { SetLimit(smoothing_.upper, value); });
  // The captions of the limits are shortcuts to the widest band.
  auto* lower_label = new ClickableLabel("Min Smooth Freq", panel);
  lower_label->setObjectName("lbMinSmoothFreq");
  connect(lower_label, &ClickableLabel::DoubleClicked, this,
          [this] { SetLimit(smoothing_.lower, kLowestLimit); });
  auto* upper_label = new ClickableLabel("Max Smooth Freq", panel);
  upper_label->setObjectName("lbMaxSmoothFreq");
  connect(upper_label, &ClickableLabel::Clicked, this,
          [this] { SetLimit(smoothing_.upper, kMaxSmoothingLimit); });
  grid->addWidget(new QLabel("Octave Bandwidth", panel), 0, 0);
  grid->addWidget(bandwidth_, 0, 1);
  grid->addWidget(lower_label, 1, 0);
  grid->addWidget(lower_, 1, 1);
  grid->addWidget(upper_label, 2, 0);
  grid->addWidget(upper_, 2, 1);
  AddOperationPanel(PostProcessCode::kSmoothing, "(Smoothing)", panel);
}

void TCfgSchSmoForm::SetLimit(double& limit, double value) {
  limit = value;
  OrderSmoothingLimits(smoothing_);
  Edited();
}

void TCfgSchSmoForm::Refresh() {
  bandwidth_->SetRealValue(1.0 / smoothing_.octaves);
  lower_->SetRealValue(smoothing_.lower);
  upper_->SetRealValue(smoothing_.upper);
}

}  // namespace vireon
