#pragma once

#include "postprocess/PostProcessSettings.h"
#include "postprocess/ui/PostProcessConfigForm.h"

class QLabel;
class QPushButton;

namespace vireon {

class RadioChoice;
class TEditRealSpin;

inline constexpr const char* kFrequencyListFilter = "frequency stimulus list (*.qfl)|*.qfl";

// The window of the operations that reshape frequency records: "Re-Map To Frequencies" for
// re-mapping. The frequency list of "From Frequency List" is chosen with "Select" and written
// with "Edit" and "New" in the text editor; an editor closed without a file name leaves re-mapping
// "From Source Plot".
class TCfgMathsForm : public PostProcessConfigForm {
 public:
  TCfgMathsForm(PostProcessSettings& settings, PostProcessCode operation, ConfigWindowHooks hooks,
                QWidget* parent = nullptr);

  void Refresh() override;

 private:
  void BuildReMapPanel();
  void SelectListFile();
  void EditListFile(bool new_file);

  ReMapSettings& remap_;

  // Child widgets, owned by Qt through their parents.
  RadioChoice* mode_ = nullptr;
  TEditRealSpin* sample_rate_ = nullptr;
  TEditRealSpin* points_ = nullptr;
  TEditRealSpin* start_ = nullptr;
  TEditRealSpin* stop_ = nullptr;
  QLabel* list_file_ = nullptr;
  QPushButton* select_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* new_ = nullptr;
  TEditRealSpin* gain_ = nullptr;
  TEditRealSpin* delay_ = nullptr;
};

}  // namespace vireon
