#pragma once

#include "postprocess/PostProcessSettings.h"
#include "postprocess/ui/PostProcessConfigForm.h"

namespace vireon {

class TEditRealSpin;

// "(Step Response)": the DC offset added to every sample before the running sum. A change
// reaches the main form, which re-applies a step response the target shows.
class TCfgStepRespForm : public PostProcessConfigForm {
 public:
  // Opening limits the offset to the range the window offers.
  TCfgStepRespForm(PostProcessSettings& settings, ConfigWindowHooks hooks,
                   QWidget* parent = nullptr);

  void Refresh() override;

 private:
  double& offset_;
  TEditRealSpin* offset_spin_ = nullptr;  // owned by Qt through its parent
};

}  // namespace vireon
