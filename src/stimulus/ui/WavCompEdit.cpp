/*
 * Edits one channel's tone list, the one List() returns from the shared ToneLists, in a tool
 * window. The grid only displays the list, with one extra empty row; selecting a cell points the
 * single field editor above it at that component and field, and edits go through SetField into
 * SetToneField. Each change ends in Changed, which redraws the grid and notifies the hook.
 * Refresh, called from the constructor and from Open, takes a snapshot into copy_ that Cancel
 * restores. Dialogs, files and messages all go through ToneEditorHooks.
 */
#include "stimulus/ui/WavCompEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "common/VireonError.h"
#include "config/AsciiCase.h"
#include "files/FileContext.h"
#include "plot/render/QtText.h"
#include "stimulus/tones/ToneSetExport.h"
#include "stimulus/tones/ToneSetFile.h"
#include "stimulus/ui/StimFormWidgets.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {

namespace {

constexpr const char* kWaveSetFilter = "Quenmar Instr. Wave Set (*.qmw) files| *.qmw";
constexpr const char* kWavFilter = "WAV files ( *.wav)|*.wav";
constexpr const char* kSaveError = "Error saving file!";
constexpr const char* kWavNameMessage = "The file name must end in \".wav\"";

// The slot in field_spins_; the kType slot is never filled and stays null.
std::size_t Index(ToneField field) { return static_cast<std::size_t>(field); }

// How each numeric field's spin buttons step: frequency and amplitude by factors, phase by 30
// degrees, duty by 10 %.
SpinSpec FieldSpin(ToneField field) {
  const ToneFieldRange range = FieldRange(field);
  switch (field) {
    case ToneField::kFrequency:
      return {"ersFrequency", range.min, range.max, "Hz", 2.0};
    case ToneField::kAmplitude:
      return {"ersAmplitude", range.min, range.max, "", 2.0};
    case ToneField::kPhase:
      return {"ersPhase", range.min, range.max, "", 0, 30.0, false, false};
    case ToneField::kDuty:
      return {"ersDuty", range.min, range.max, "%", 0, 10.0, false, false};
    case ToneField::kType:
      break;
  }
  // kType has no spin, and NewFieldEditor never asks for one.
  return {};
}

QPushButton* NewButton(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

// Seven significant digits, so 0.1 + 0.2 shows as "0.3" rather than its full binary expansion.
QString NumberText(double value) { return QString::number(value, 'g', 7); }

}  // namespace

// The two custom buttons are told apart by pointer; Cancel, or closing the box any other way,
// gives no setting.
std::optional<PeakSetting> AskPeakSetting(QWidget* parent) {
  QMessageBox box(QMessageBox::Question, "Auto Output Peak setting",
                  "Keep components in their current Proportions,\r\nmake them all the Same "
                  "amplitude,\r\nor Cancel (and adjust manually)?",
                  QMessageBox::NoButton, parent);
  QPushButton* proportions = box.addButton("Proportions", QMessageBox::AcceptRole);
  QPushButton* same = box.addButton("All Same", QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.exec();
  if (box.clickedButton() == proportions) return PeakSetting::kProportions;
  if (box.clickedButton() == same) return PeakSetting::kAllSame;
  return std::nullopt;
}

WavCompEdit::WavCompEdit(ToneLists& lists, int channel, int play_rate, ToneEditorHooks hooks,
                         QWidget* parent)
    : QWidget(parent, Qt::Tool),
      lists_(lists),
      channel_(channel),
      play_rate_(play_rate),
      hooks_(std::move(hooks)),
      last_series_(InitialAutoGenerateParameters()) {
  // Channel 2 is the right output; any other value is treated as the left or main one.
  setObjectName(channel_ == 2 ? "WavCompEdit2" : "WavCompEdit1");
  setWindowTitle("Waveform Component Editor");
  auto* layout = new QVBoxLayout(this);
  auto* output = new QLabel(channel_ == 2 ? "(Right Output)" : "(Left or Main Output)", this);
  output->setObjectName("lbOutput");
  layout->addWidget(output);
  layout->addWidget(NewFieldEditor());

  // One column per ToneField; the loop below casts the column number to a field, so the enum
  // values must run from 0 in column order.
  grid_ = new QTableWidget(0, kToneFieldCount, this);
  grid_->setObjectName("sgWaves");
  QStringList captions;
  for (int i = 0; i < kToneFieldCount; ++i) {
    captions << ToQString(ToneFieldCaption(static_cast<ToneField>(i)));
  }
  grid_->setHorizontalHeaderLabels(captions);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);  // edited above the grid
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid_->setMinimumWidth(520);
  layout->addWidget(grid_);
  // Moving the selection retargets the field editor to the new cell.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this] { ShowFieldEditor(); });

  auto* sum_row = new QHBoxLayout;
  layout->addLayout(sum_row);
  sum_row->addWidget(new QLabel("Peak Sum (must be <=1) :", this));
  peak_sum_ = new QLabel(this);
  peak_sum_->setObjectName("lbPeakSum");
  sum_row->addWidget(peak_sum_);
  sum_row->addStretch();
  layout->addWidget(NewButtons());

  // The rate is applied before Refresh takes the snapshot, so Cancel restores a list that already
  // has it.
  SetToneRate(List(), play_rate_);
  Refresh();
  // Selects row 1's frequency cell, which also fills the field editor through the signal above.
  grid_->setCurrentCell(0, static_cast<int>(ToneField::kFrequency));
}

QWidget* WavCompEdit::NewFieldEditor() {
  auto* editor = new QWidget(this);
  auto* row = new QHBoxLayout(editor);
  row->setContentsMargins(0, 0, 0, 0);
  field_caption_ = new QLabel(editor);
  field_caption_->setObjectName("lbField");
  row->addWidget(field_caption_);
  kind_ = new QComboBox(editor);
  kind_->setObjectName("cbType");
  // Five kinds, numbered 0 to 4; the combo index is the Kind value, and activated passes it on to
  // SetField.
  for (std::int32_t kind = 0; kind < 5; ++kind) kind_->addItem(ToQString(ToneKindName(kind)));
  row->addWidget(kind_);
  connect(kind_, &QComboBox::activated, this,
          [this](int index) { SetField(ToneField::kType, index); });
  // Only the four numeric fields get spins; the field taken from the connection tells SetField
  // which one changed.
  for (const ToneField field :
       {ToneField::kFrequency, ToneField::kAmplitude, ToneField::kPhase, ToneField::kDuty}) {
    TEditRealSpin* spin = NewSpin(FieldSpin(field), editor);
    field_spins_[Index(field)] = spin;
    row->addWidget(spin);
    connect(spin, &TEditRealSpin::OnValChange, this,
            [this, field, spin] { SetField(field, spin->RealValue()); });
  }
  row->addStretch();
  return editor;
}

QWidget* WavCompEdit::NewButtons() {
  auto* buttons = new QWidget(this);
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  const auto add = [&](const char* name, const char* caption, void (WavCompEdit::*action)()) {
    QPushButton* button = NewButton(name, caption, buttons);
    row->addWidget(button);
    connect(button, &QPushButton::clicked, this, action);
  };
  add("bbRemove", "Remove", &WavCompEdit::Remove);
  add("bbClearAll", "Clear All Waveforms", &WavCompEdit::ClearAll);
  add("bbAutoGen", "Auto-Generate", &WavCompEdit::AutoGenerateSeries);
  add("bbLoad", "Load", &WavCompEdit::LoadWaveSet);
  add("bbSave", "Save", &WavCompEdit::SaveWaveSet);
  add("bbMakeWav", "Make WAV file", &WavCompEdit::MakeWav);
  add("bbCancel", "Cancel", &WavCompEdit::Cancel);
  add("bbDone", "Done", &WavCompEdit::Done);
  return buttons;
}

void WavCompEdit::Open() {
  // A new snapshot is taken, so Cancel reverts to the list as it was when the window was opened.
  Refresh();
  show();
  raise();
  activateWindow();
}

void WavCompEdit::Refresh() {
  copy_ = List();
  ShowGrid();
}

void WavCompEdit::SetPlayRate(int play_rate) {
  play_rate_ = play_rate;
  SetToneRate(List(), play_rate_);
  // The snapshot gets the new rate too, so Cancel does not bring back the old one.
  SetToneRate(copy_, play_rate_);
}

void WavCompEdit::ShowGrid() {
  const SineParsArray& list = List();
  // Rebuilding the rows and items would otherwise fire currentCellChanged along the way; the
  // editor is updated once, at the end.
  const QSignalBlocker blocker(grid_);
  // One row more than the list holds: with 3 components there are 4 rows, and edits on the last
  // row pass index 3 to SetToneField.
  grid_->setRowCount(static_cast<int>(list.size()) + 1);
  for (int row = 0; row < grid_->rowCount(); ++row) {
    for (int column = 0; column < kToneFieldCount; ++column) {
      QString text;
      if (static_cast<std::size_t>(row) < list.size()) {
        const TSinePars& component = list[static_cast<std::size_t>(row)];
        const auto field = static_cast<ToneField>(column);
        text = field == ToneField::kType ? ToQString(ToneKindName(component.Kind))
                                         : NumberText(ShownFieldValue(component, field));
      }
      auto* item = new QTableWidgetItem(text);
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      grid_->setItem(row, column, item);
    }
  }
  const double sum = AmplitudeSum(list);
  peak_sum_->setText(NumberText(sum));
  // Highlighted while the amplitude sum exceeds 1; AcceptAmplitudeSum uses the same limit.
  peak_sum_->setStyleSheet(sum > 1.0 ? "color: red; background-color: yellow;" : "");
  ShowFieldEditor();
}

// The editor of the selected cell's field, showing the component's value, or the new
// component's for the empty row.
void WavCompEdit::ShowFieldEditor() {
  // currentRow and currentColumn are -1 when nothing is selected, which falls back to row 1's
  // frequency.
  const int row = std::max(grid_->currentRow(), 0);
  const auto field = static_cast<ToneField>(std::max(grid_->currentColumn(), 0));
  field_caption_->setText(
      QString("Waveform #%1, set %2:").arg(row + 1).arg(ToQString(ToneFieldCaption(field))));
  const SineParsArray& list = List();
  const TSinePars component = static_cast<std::size_t>(row) < list.size()
                                  ? list[static_cast<std::size_t>(row)]
                                  : TSinePars{};
  kind_->setVisible(field == ToneField::kType);
  kind_->setCurrentIndex(component.Kind);
  // Every spin receives the component's value, but only the selected field's spin is visible.
  for (std::size_t i = 0; i < field_spins_.size(); ++i) {
    if (field_spins_[i] == nullptr) continue;
    field_spins_[i]->setVisible(i == Index(field));
    field_spins_[i]->SetRealValue(ShownFieldValue(component, static_cast<ToneField>(i)));
  }
}

void WavCompEdit::SetField(ToneField field, double value) {
  // With no selection the edit goes to row 1.
  const int row = std::max(grid_->currentRow(), 0);
  SetToneField(List(), static_cast<std::size_t>(row), field, value, play_rate_);
  Changed();
}

void WavCompEdit::Remove() {
  const int row = grid_->currentRow();
  // Nothing happens for the empty last row or when nothing is selected.
  if (row < 0 || static_cast<std::size_t>(row) >= List().size()) return;
  const std::string question =
      "Are you sure you want to DELETE waveform #" + std::to_string(row + 1) + "?";
  if (!hooks_.confirm(this, question)) return;
  RemoveComponent(List(), static_cast<std::size_t>(row));
  Changed();
}

void WavCompEdit::ClearAll() {
  if (!hooks_.confirm(this, "Are you sure you want to DELETE *ALL* waveforms in this set?")) {
    return;
  }
  ClearToneSet(List());
  Changed();
}

void WavCompEdit::AutoGenerateSeries() {
  // The series is remembered only when the window is accepted; a cancelled window leaves
  // last_series_ as it was.
  const auto parameters = hooks_.ask_auto_generate(this, last_series_);
  if (!parameters) return;
  last_series_ = *parameters;
  AutoGenerate(List(), *parameters, play_rate_);
  Changed();
}

void WavCompEdit::LoadWaveSet() {
  FileQuestion question;
  question.title = "Load Wave Set File";
  question.filter = kWaveSetFilter;
  question.default_extension = "qmw";
  const auto file = hooks_.choose_file(this, question);
  if (!file) return;
  try {
    LoadToneSet(*file, List(), play_rate_);
  } catch (const VireonError& error) {
    // On a load error the message is shown and Changed is skipped.
    hooks_.show_message(this, error.what());
    return;
  }
  Changed();
}

void WavCompEdit::SaveWaveSet() {
  // Saving is refused while the sum exceeds 1, even after AutoPeak rescales the list; the user
  // then has to press Save again.
  if (!AcceptAmplitudeSum()) return;
  FileQuestion question;
  question.save = true;
  question.title = "Save WaveSet File";
  question.filter = kWaveSetFilter;
  question.default_extension = "qmw";
  const auto file = hooks_.choose_file(this, question);
  if (!file) return;
  try {
    SaveToneSet(*file, List());
  } catch (const VireonError& error) {
    hooks_.show_message(this, error.what());
  }
}

// A mono file holds the list being edited; a stereo one list P and list Q.
void WavCompEdit::MakeWav() {
  WavSaveQuestion question;
  question.sample_rate = play_rate_;
  question.generating = true;
  question.two_columns = true;
  const auto choice = hooks_.ask_wav_options(this, question);
  if (!choice) return;
  FileQuestion file_question;
  file_question.save = true;
  file_question.title = "Make WAV file";
  file_question.filter = kWavFilter;
  file_question.default_extension = "wav";
  const auto file = hooks_.choose_file(this, file_question);
  if (!file) return;
  // Stereo writes both channels' lists; mono pairs this list with an empty second one.
  const ToneLists lists = choice->stereo ? lists_ : ToneLists{List(), {}};
  CollectedMessages messages;
  if (ExportToneSetWav(*file, lists, choice->stereo, choice->samples, play_rate_, choice->bits,
                       messages)) {
    return;
  }
  // A failure that left no messages gets one generic line, chosen by the case-folded extension:
  // "out.WAV" gives the save error, while "out.txt" gives the file-name message.
  if (messages.Texts().empty()) {
    const bool wav_name = FoldAsciiCase(file->extension().string()) == ".wav";
    hooks_.show_message(this, wav_name ? kSaveError : kWavNameMessage);
  }
  for (const std::string& text : messages.Texts()) hooks_.show_message(this, text);
}

void WavCompEdit::Cancel() {
  // The live list is restored from the snapshot, the current rate is applied again and the hook is
  // told, all before the window hides.
  List() = copy_;
  SetToneRate(List(), play_rate_);
  Changed();
  hide();
}

void WavCompEdit::Done() {
  if (AcceptAmplitudeSum()) hide();
}

bool WavCompEdit::AcceptAmplitudeSum() {
  // Returns true only when the sum is at most 1. Otherwise it shows the message, may rescale
  // through AutoPeak, and returns false either way.
  if (AmplitudeSum(List()) <= 1.0) return true;
  hooks_.show_message(this, std::string(kAmplitudeSumMessage));
  if (const auto setting = hooks_.ask_peak_setting(this)) {
    AutoPeak(List(), *setting);
    Changed();
  }
  return false;
}

void WavCompEdit::Changed() {
  // The grid is redrawn before the hook runs, so the window already shows the new list when the
  // owner is notified.
  ShowGrid();
  if (hooks_.changed) hooks_.changed();
}

}  // namespace vireon
