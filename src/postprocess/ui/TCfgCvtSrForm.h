#pragma once

#include "postprocess/PostProcessSettings.h"
#include "postprocess/ui/PostProcessConfigForm.h"

namespace vireon {

class TEditRealSpin;

// The rate "Convert Sample Rate" converts a time record to.
class TCfgCvtSrForm : public PostProcessConfigForm {
 public:
  TCfgCvtSrForm(PostProcessSettings& settings, ConfigWindowHooks hooks, QWidget* parent = nullptr);

  void Refresh() override;

 private:
  std::int32_t& rate_;
  TEditRealSpin* rate_spin_ = nullptr;  // owned by Qt through its parent
};

}  // namespace vireon
