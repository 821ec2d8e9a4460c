#include "postprocess/ui/TCfgFftForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <utility>

#include "measure/ui/TCfgAcqWidgets.h"
#include "plot/render/QtText.h"
#include "record/FftWindows.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {
namespace {

constexpr SpinRule kSizeRule{
    .min = 256, .max = 33554432, .step = StepModeT::smLog, .step_size = 2.0, .eng_units = false};

}  // namespace

TCfgFftForm::TCfgFftForm(PostProcessSettings& settings, ConfigWindowHooks hooks, QWidget* parent)
    : PostProcessConfigForm("CfgFftForm", std::move(hooks), parent), fft_(settings.fft) {
  auto* panel = new QGroupBox(this);
  panel->setObjectName("gbFft");
  auto* grid = new QGridLayout(panel);
  size_ = MakeSpin(panel, "ersPostProcFftSize", kSizeRule, [this](double entered) {
    fft_.size = PostProcFftSizeOf(entered);
    Edited();
  });
  window_ = new QComboBox(panel);
  window_->setObjectName("cbPostProcWindow");
  for (int entry = 0; entry < kPostProcWindowEntries; ++entry) {
    window_->addItem(ToQString(PostProcWindowListName(entry)));
  }
  connect(window_, &QComboBox::activated, this, [this] { WindowPicked(); });
  half_ = MakeCheckBox(panel, "cbxHalf", "half", [this](bool) { WindowPicked(); });
  flex_ = MakeCheckBox(panel, "cbFlexWindow", "Use Flex Window", [this](bool on) {
    fft_.flex_window = on;
    Edited();
  });
  divide_ = MakeCheckBox(panel, "cbDivideAfterFft", "Divide after Fft", [this](bool on) {
    fft_.divide_after_fft = on;
    Edited();
  });
  auto* find_edges = new QPushButton("Find Window Edges", panel);
  find_edges->setObjectName("bntAutEdg");
  find_edges->setAutoDefault(false);
  find_edges->setEnabled(static_cast<bool>(Hooks().find_window_edges));
  connect(find_edges, &QPushButton::clicked, this, [this] { Hooks().find_window_edges(); });

  grid->addWidget(new QLabel("PostProc FFT Size", panel), 0, 0);
  grid->addWidget(size_, 0, 1, 1, 2);
  grid->addWidget(new QLabel("PostProc Data Window", panel), 1, 0);
  grid->addWidget(window_, 1, 1);
  grid->addWidget(half_, 1, 2);
  grid->addWidget(flex_, 2, 0, 1, 3);
  grid->addWidget(divide_, 3, 0, 1, 3);
  grid->addWidget(find_edges, 4, 0, 1, 3);
  AddOperationPanel(PostProcessCode::kFftToFrequency, "(FFT postproc)", panel);
  ShowOperation(PostProcessCode::kFftToFrequency);
}

void TCfgFftForm::WindowPicked() {
  fft_.window = WindowCode(window_->currentIndex(), half_->isChecked());
  // The flex window slides the falling half of a half window; no other window has one.
  if (!IsHalfWindow(fft_.window)) fft_.flex_window = false;
  Edited();
}

void TCfgFftForm::Refresh() {
  size_->SetRealValue(fft_.size);
  window_->setCurrentIndex(WindowListEntry(fft_.window));
  const bool half = IsHalfWindow(fft_.window);
  half_->setChecked(half);
  flex_->setEnabled(half);
  flex_->setChecked(fft_.flex_window);
  divide_->setChecked(fft_.divide_after_fft);
  divide_->setVisible(Hooks().source_two_channels());
}

}  // namespace vireon
