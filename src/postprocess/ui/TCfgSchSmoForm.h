#pragma once

#include "postprocess/PostProcessSettings.h"
#include "postprocess/ui/PostProcessConfigForm.h"

namespace vireon {

class TEditRealSpin;

// The window of the operations that work in fractional octaves: smoothing's width and the band
// it applies in. The two limits stay ordered after every change.
class TCfgSchSmoForm : public PostProcessConfigForm {
 public:
  TCfgSchSmoForm(PostProcessSettings& settings, PostProcessCode operation, ConfigWindowHooks hooks,
                 QWidget* parent = nullptr);

  void Refresh() override;

 private:
  void BuildSmoothingPanel();
  void SetLimit(double& limit, double value);

  SmoothingSettings& smoothing_;

  // Child widgets, owned by Qt through their parents.
  TEditRealSpin* bandwidth_ = nullptr;
  TEditRealSpin* lower_ = nullptr;
  TEditRealSpin* upper_ = nullptr;
};

}  // namespace vireon
