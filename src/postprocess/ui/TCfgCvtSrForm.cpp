#include "postprocess/ui/TCfgCvtSrForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>
#include <utility>

#include "measure/ui/TCfgAcqWidgets.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {
namespace {

constexpr SpinRule kRateRule{.min = 1000,
                             .max = 400000,
                             .step = StepModeT::smLog,
                             .step_size = 2.0,
                             .units = "Hz",
                             .digits = 6};

}  // namespace

TCfgCvtSrForm::TCfgCvtSrForm(PostProcessSettings& settings, ConfigWindowHooks hooks,
                             QWidget* parent)
    : PostProcessConfigForm("CfgCvtSrForm", std::move(hooks), parent),
      rate_(settings.convert_rate) {
  auto* panel = new QGroupBox(this);
  panel->setObjectName("gbConvertRate");
  auto* row = new QHBoxLayout(panel);
  rate_spin_ = MakeSpin(panel, "ersConvertRate", kRateRule, [this](double value) {
    rate_ = static_cast<std::int32_t>(std::lround(value));
    Edited();
  });
  row->addWidget(new QLabel("Convert Sample Rate To", panel));
  row->addWidget(rate_spin_);
  AddOperationPanel(PostProcessCode::kConvertSampleRate, "(Convert Sample Rate)", panel);
  ShowOperation(PostProcessCode::kConvertSampleRate);
}

void TCfgCvtSrForm::Refresh() { rate_spin_->SetRealValue(rate_); }

}  // namespace vireon
