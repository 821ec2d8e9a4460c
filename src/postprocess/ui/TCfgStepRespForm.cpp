#include "postprocess/ui/TCfgStepRespForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <utility>

#include "measure/ui/TCfgAcqWidgets.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {
namespace {

constexpr double kMaxOffset = 0.5;
constexpr SpinRule kOffsetRule{.min = -kMaxOffset,
                               .max = kMaxOffset,
                               .step = StepModeT::smReal,
                               .step_size = 5e-05,
                               .units = "V",
                               .digits = 6};

}  // namespace

TCfgStepRespForm::TCfgStepRespForm(PostProcessSettings& settings, ConfigWindowHooks hooks,
                                   QWidget* parent)
    : PostProcessConfigForm("CfgStepRespForm", std::move(hooks), parent),
      offset_(settings.step_dc_offset) {
  offset_ = std::clamp(offset_, -kMaxOffset, kMaxOffset);
  auto* panel = new QGroupBox(this);
  panel->setObjectName("gbStepResponse");
  auto* row = new QHBoxLayout(panel);
  offset_spin_ = MakeSpin(panel, "ersDcOffset", kOffsetRule, [this](double value) {
    offset_ = value;
    Edited();
    Hooks().step_offset_changed();
  });
  row->addWidget(new QLabel("DC Offset Comp", panel));
  row->addWidget(offset_spin_);
  AddOperationPanel(PostProcessCode::kStepResponse, "(Step Response)", panel);
  ShowOperation(PostProcessCode::kStepResponse);
}

void TCfgStepRespForm::Refresh() { offset_spin_->SetRealValue(offset_); }

}  // namespace vireon
