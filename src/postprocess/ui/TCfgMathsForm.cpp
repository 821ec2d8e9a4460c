#include "postprocess/ui/TCfgMathsForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "common/AtomicFile.h"
#include "measure/ui/TCfgAcqWidgets.h"
#include "plot/render/QtText.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {
namespace {

constexpr SpinRule kSampleRateRule{
    .min = 22050, .max = 500000, .step = StepModeT::smLog, .step_size = 2.0, .units = "Hz"};
constexpr SpinRule kPointsRule{
    .min = 9, .max = 134217728, .step = StepModeT::smLog, .step_size = 2.0, .eng_units = false};
constexpr SpinRule kFrequencyRule{
    .min = 1.0, .max = 500000.0, .step = StepModeT::sm125, .units = "Hz"};
constexpr SpinRule kGainRule{.min = -200.0,
                             .max = 200.0,
                             .step = StepModeT::smReal,
                             .step_size = 1.0,
                             .eng_units = false,
                             .units = "dB"};
constexpr SpinRule kDelayRule{.min = -1.0,
                              .max = 1.0,
                              .step = StepModeT::smReal,
                              .step_size = 2.0833e-05,
                              .units = "s",
                              .digits = 6};

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TCfgMathsForm::TCfgMathsForm(PostProcessSettings& settings, PostProcessCode operation,
                             ConfigWindowHooks hooks, QWidget* parent)
    : PostProcessConfigForm("CfgMathsForm", std::move(hooks), parent), remap_(settings.remap) {
  BuildReMapPanel();
  ShowOperation(operation);
}

void TCfgMathsForm::BuildReMapPanel() {
  auto* panel = new QGroupBox("Re-Map To Frequencies", this);
  panel->setObjectName("gbReMap");
  auto* rows = new QVBoxLayout(panel);
  mode_ = new RadioChoice("rgReMapMode", "",
                          {"FFT format", "Log Spaced", "From Frequency List", "From Source Plot"},
                          panel);
  mode_->OnPick([this](int index) {
    remap_.mode = static_cast<ReMapMode>(index);
    Edited();
  });
  rows->addWidget(mode_);

  const auto integer = [this](std::int32_t& value) {
    return [this, &value](double entered) {
      value = static_cast<std::int32_t>(std::lround(entered));
      Edited();
    };
  };
  const auto real = [this](double& value) {
    return [this, &value](double entered) {
      value = entered;
      Edited();
    };
  };
  sample_rate_ = MakeSpin(panel, "ersSampleRate", kSampleRateRule, integer(remap_.sample_rate));
  points_ = MakeSpin(panel, "ersNumPoints", kPointsRule, integer(remap_.points));
  start_ = MakeSpin(panel, "ersFreq1", kFrequencyRule, real(remap_.start));
  stop_ = MakeSpin(panel, "ersFreq2", kFrequencyRule, real(remap_.stop));
  gain_ = MakeSpin(panel, "ersGain", kGainRule, real(remap_.gain_db));
  delay_ = MakeSpin(panel, "ersDelay", kDelayRule, real(remap_.delay_removed));
  auto* grid = new QGridLayout;
  rows->addLayout(grid);
  int row = 0;
  for (const auto& [caption, spin] : {std::pair{"Sample Rate", sample_rate_},
                                      {"Number Of Freq Points", points_},
                                      {"Start", start_},
                                      {"Stop", stop_}}) {
    grid->addWidget(new QLabel(caption, panel), row, 0);
    grid->addWidget(spin, row++, 1);
  }

  list_file_ = new QLabel(panel);
  list_file_->setObjectName("lbListFile");
  rows->addWidget(list_file_);
  auto* buttons = new QHBoxLayout;
  rows->addLayout(buttons);
  select_ = MakeButton(panel, "bbSelectList", "Select");
  edit_ = MakeButton(panel, "bbEditList", "Edit");
  new_ = MakeButton(panel, "bbNewList", "New");
  connect(select_, &QPushButton::clicked, this, &TCfgMathsForm::SelectListFile);
  connect(edit_, &QPushButton::clicked, this, [this] { EditListFile(false); });
  connect(new_, &QPushButton::clicked, this, [this] { EditListFile(true); });
  for (QPushButton* button : {select_, edit_, new_}) buttons->addWidget(button);

  auto* shift = new QGridLayout;
  rows->addLayout(shift);
  shift->addWidget(new QLabel("Gain", panel), 0, 0);
  shift->addWidget(gain_, 0, 1);
  shift->addWidget(new QLabel("Delay Removed", panel), 1, 0);
  shift->addWidget(delay_, 1, 1);
  AddOperationPanel(PostProcessCode::kReMap, "(Re-Map)", panel);
}

void TCfgMathsForm::SelectListFile() {
  const FileQuestion question{.title = "Select a frequency list",
                              .filter = kFrequencyListFilter,
                              .default_extension = "qfl",
                              .proposed = std::filesystem::path(remap_.list_file)};
  const std::optional<std::filesystem::path> file = Hooks().choose_file(this, question);
  if (!file) return;
  remap_.list_file = file->string();
  remap_.mode = ReMapMode::kFrequencyList;
  Edited();
}

void TCfgMathsForm::EditListFile(bool new_file) {
  TextEditorRequest request;
  request.title = "List File Editor";
  request.filter = kFrequencyListFilter;
  request.default_extension = "qfl";
  if (!new_file && !remap_.list_file.empty()) {
    request.file = remap_.list_file;
    request.text = ReadWholeFile(request.file).value_or("");
  } else {
    request.folder = std::filesystem::path(remap_.list_file).parent_path();
  }
  const std::optional<std::filesystem::path> saved = Hooks().edit_text(this, request);
  const std::filesystem::path edited = saved.value_or(request.file);
  if (edited.empty()) {
    // Without a list there is nothing to re-map to but the source's own frequencies.
    remap_.mode = ReMapMode::kFromSourcePlot;
  } else {
    remap_.list_file = edited.string();
  }
  Edited();
}

void TCfgMathsForm::Refresh() {
  const ReMapMode mode = remap_.mode;
  mode_->SetItemIndex(static_cast<int>(mode));
  sample_rate_->SetRealValue(remap_.sample_rate);
  points_->SetRealValue(remap_.points);
  start_->SetRealValue(remap_.start);
  stop_->SetRealValue(remap_.stop);
  gain_->SetRealValue(remap_.gain_db);
  delay_->SetRealValue(remap_.delay_removed);
  list_file_->setText(ToQString(remap_.list_file));
  // Each mode builds its frequencies from its own fields.
  sample_rate_->setEnabled(mode == ReMapMode::kFftFormat);
  points_->setEnabled(mode == ReMapMode::kFftFormat || mode == ReMapMode::kLogSpaced);
  start_->setEnabled(mode == ReMapMode::kLogSpaced);
  stop_->setEnabled(mode == ReMapMode::kLogSpaced);
}

}  // namespace vireon
