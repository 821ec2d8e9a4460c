#pragma once

#include "postprocess/PostProcessSettings.h"
#include "postprocess/ui/PostProcessConfigForm.h"

class QComboBox;

namespace vireon {

class RadioChoice;
class TEditRealSpin;

// The window of the time-record operations: "(Time Math)", "(Time Channels)" or "(Time lengths)"
// as the operation is, and the gain stage all three end with.
class TCfgTimeDomForm : public PostProcessConfigForm {
 public:
  TCfgTimeDomForm(PostProcessSettings& settings, PostProcessCode operation, ConfigWindowHooks hooks,
                  QWidget* parent = nullptr);

  // Also offers the math that needs a time target only while the target holds one.
  void Refresh() override;

 private:
  void BuildMathPanel();
  void BuildChannelsPanel();
  void BuildLengthPanel();
  void BuildGainPanel();
  void ShowMathEntries();

  TimeDomainSettings& time_;

  // Child widgets, owned by Qt through their parents.
  QComboBox* math_ = nullptr;
  RadioChoice* channel1_from_ = nullptr;
  RadioChoice* channel1_use_ = nullptr;
  RadioChoice* channel2_from_ = nullptr;
  RadioChoice* channel2_use_ = nullptr;
  QComboBox* length_mode_ = nullptr;
  TEditRealSpin* length_ = nullptr;
  RadioChoice* gain_mode_ = nullptr;
  TEditRealSpin* gain1_ = nullptr;
  TEditRealSpin* gain2_ = nullptr;
};

}  // namespace vireon
