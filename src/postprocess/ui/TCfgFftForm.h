#pragma once

#include "postprocess/PostProcessSettings.h"
#include "postprocess/ui/PostProcessConfigForm.h"

class QCheckBox;
class QComboBox;

namespace vireon {

class TEditRealSpin;

// "(FFT postproc)": the size and window of "Fft -->freq domain". The list and "half" form the
// window code; "Use Flex Window" needs a half window; "Divide after Fft" shows only for
// two-channel sources.
class TCfgFftForm : public PostProcessConfigForm {
 public:
  TCfgFftForm(PostProcessSettings& settings, ConfigWindowHooks hooks, QWidget* parent = nullptr);

  void Refresh() override;

 private:
  void WindowPicked();

  FftPostSettings& fft_;

  // Child widgets, owned by Qt through their parents.
  TEditRealSpin* size_ = nullptr;
  QComboBox* window_ = nullptr;
  QCheckBox* half_ = nullptr;
  QCheckBox* flex_ = nullptr;
  QCheckBox* divide_ = nullptr;
};

}  // namespace vireon
