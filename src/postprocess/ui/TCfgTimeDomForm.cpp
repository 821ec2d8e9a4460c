#include "postprocess/ui/TCfgTimeDomForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <string>
#include <utility>

#include "measure/ui/TCfgAcqWidgets.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {
namespace {

const QStringList kMathEntries = {"Copy from Source",        "Invert from Source",
                                  "Source + Target",         "Target - Source",
                                  "Convolve Source, Target", "Deconv Target via Src ref",
                                  "Append Source to Target", "Resample Targ to Src rate"};
// Copying and inverting need no target; the others combine with a time record there.
constexpr int kMathEntriesWithoutTimeTarget = 2;

const QStringList kLengthEntries = {
    "Use windowed section only", "Extend at beginning by:", "Extend at end by:", "Delay by:",
    "Trunc to 2^N samples",      "Extend to 2^N samples"};

constexpr SpinRule kLengthRule{
    .min = -20.0, .max = 20.0, .step = StepModeT::smReal, .step_size = 0.001, .units = "s"};
constexpr SpinRule kGainRule{.min = -200.0,
                             .max = 200.0,
                             .step = StepModeT::smReal,
                             .step_size = 1.0,
                             .eng_units = false,
                             .units = "dB"};

// Only these length operations take a length.
bool TakesLength(TimeLengthMode mode) {
  return mode == TimeLengthMode::kExtendBeginning || mode == TimeLengthMode::kExtendEnd ||
         mode == TimeLengthMode::kDelay;
}

QComboBox* MakeList(QWidget* parent, const char* name) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  return list;
}

}  // namespace

TCfgTimeDomForm::TCfgTimeDomForm(PostProcessSettings& settings, PostProcessCode operation,
                                 ConfigWindowHooks hooks, QWidget* parent)
    : PostProcessConfigForm("CfgTimeDomForm", std::move(hooks), parent), time_(settings.time) {
  BuildMathPanel();
  BuildChannelsPanel();
  BuildLengthPanel();
  BuildGainPanel();
  ShowOperation(operation);
}

void TCfgTimeDomForm::BuildMathPanel() {
  auto* panel = new QGroupBox("(Time Math)", this);
  panel->setObjectName("gbTimeMath");
  math_ = MakeList(panel, "cbTimeMath");
  connect(math_, &QComboBox::activated, this, [this](int index) {
    time_.math = static_cast<TimeMathMode>(index);
    Edited();
  });
  (new QVBoxLayout(panel))->addWidget(math_);
  AddOperationPanel(PostProcessCode::kTimeMath, "(Time Math)", panel);
}

void TCfgTimeDomForm::BuildChannelsPanel() {
  auto* panel = new QGroupBox("(Time Channels)", this);
  panel->setObjectName("gbTimeChannels");
  auto* columns = new QHBoxLayout(panel);
  const auto route = [&](const char* title, const char* name, ChannelRoute& route,
                         const QStringList& sources, RadioChoice*& from, RadioChoice*& use) {
    auto* group = new QGroupBox(title, panel);
    auto* row = new QHBoxLayout(group);
    from = new RadioChoice((std::string(name) + "From").c_str(), "Get From", sources, group);
    use = new RadioChoice((std::string(name) + "Use").c_str(), "Use", {"Channel 1", "Channel 2"},
                          group);
    from->OnPick([this, &route](int index) {
      route.from = index;
      Edited();
    });
    use->OnPick([this, &route](int index) {
      route.use = index;
      Edited();
    });
    row->addWidget(from);
    row->addWidget(use);
    columns->addWidget(group);
  };
  route("For Target Channel 1", "rgChan1", time_.channel1, {"Source", "Target"}, channel1_from_,
        channel1_use_);
  route("For Target Channel 2", "rgChan2", time_.channel2, {"Source", "Target", "None"},
        channel2_from_, channel2_use_);
  AddOperationPanel(PostProcessCode::kTimeChannels, "(Time Channels)", panel);
}

void TCfgTimeDomForm::BuildLengthPanel() {
  auto* panel = new QGroupBox("(Time lengths)", this);
  panel->setObjectName("gbTimeLengths");
  length_mode_ = MakeList(panel, "cbTimeLength");
  length_mode_->addItems(kLengthEntries);
  connect(length_mode_, &QComboBox::activated, this, [this](int index) {
    time_.length_mode = static_cast<TimeLengthMode>(index);
    Edited();
  });
  length_ = MakeSpin(panel, "ersLength", kLengthRule, [this](double seconds) {
    time_.length = seconds;
    Edited();
  });
  auto* rows = new QVBoxLayout(panel);
  rows->addWidget(length_mode_);
  auto* row = new QHBoxLayout;
  rows->addLayout(row);
  row->addWidget(new QLabel("length =", panel));
  row->addWidget(length_);
  AddOperationPanel(PostProcessCode::kTimeLength, "(Time lengths)", panel);
}

void TCfgTimeDomForm::BuildGainPanel() {
  auto* panel = new QGroupBox(this);
  panel->setObjectName("gbTimeGain");
  gain_mode_ =
      new RadioChoice("rgTimeGain", "Gain",
                      {"Normalize Each chan", "Normalize chans Together", "Specify dB"}, panel);
  gain_mode_->OnPick([this](int index) {
    time_.gain_mode = static_cast<TimeGainMode>(index);
    Edited();
  });
  gain1_ = MakeSpin(panel, "ersGainCh1", kGainRule, [this](double db) {
    time_.gain_db1 = db;
    Edited();
  });
  gain2_ = MakeSpin(panel, "ersGainCh2", kGainRule, [this](double db) {
    time_.gain_db2 = db;
    Edited();
  });
  auto* row = new QHBoxLayout(panel);
  row->addWidget(gain_mode_);
  auto* gains = new QGridLayout;
  row->addLayout(gains);
  gains->addWidget(new QLabel("Ch 1", panel), 0, 0);
  gains->addWidget(gain1_, 0, 1);
  gains->addWidget(new QLabel("Ch 2", panel), 1, 0);
  gains->addWidget(gain2_, 1, 1);
  gains->setRowStretch(2, 1);  // the fields keep their height beside the taller choice
  AddCommonPanel(panel);
}

void TCfgTimeDomForm::ShowMathEntries() {
  const int entries = static_cast<int>(
      Hooks().target_is_time_record() ? kMathEntries.size() : kMathEntriesWithoutTimeTarget);
  if (math_->count() != entries) {
    math_->clear();
    math_->addItems(kMathEntries.mid(0, entries));
  }
  // A combination whose target went away shows no entry until the user picks one.
  const int shown = static_cast<int>(time_.math);
  math_->setCurrentIndex(shown < entries ? shown : -1);
}

void TCfgTimeDomForm::Refresh() {
  ShowMathEntries();
  channel1_from_->SetItemIndex(time_.channel1.from);
  channel1_use_->SetItemIndex(time_.channel1.use);
  channel2_from_->SetItemIndex(time_.channel2.from);
  channel2_use_->SetItemIndex(time_.channel2.use);
  channel2_use_->setEnabled(time_.channel2.from != kChannelNone);
  length_mode_->setCurrentIndex(static_cast<int>(time_.length_mode));
  length_->SetRealValue(time_.length);
  length_->setEnabled(TakesLength(time_.length_mode));
  gain_mode_->SetItemIndex(static_cast<int>(time_.gain_mode));
  const bool specified = time_.gain_mode == TimeGainMode::kSpecifyDb;
  gain1_->SetRealValue(time_.gain_db1);
  gain2_->SetRealValue(time_.gain_db2);
  gain1_->setEnabled(specified);
  gain2_->setEnabled(specified);
}

}  // namespace vireon
