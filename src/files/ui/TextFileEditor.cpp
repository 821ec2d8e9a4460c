/*
 * Edits a text file in a modal dialog. The text is shown with its CR characters removed and
 * written back with CR LF line ends through WriteFileAtomically. Save writes to the current file,
 * or falls through to SaveAs when there is none; SaveAs asks for a path through the choose_file
 * hook. A successful WriteTo makes that path the current file and the one SavedFile reports. OK
 * closes only after a successful save, and SavedFile returns a file only when the dialog was
 * accepted.
 */
#include "files/ui/TextFileEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "common/AtomicFile.h"
#include "common/VireonError.h"
#include "plot/render/QtText.h"

namespace vireon {
namespace {

constexpr int kTextWidth = 480;
constexpr int kTextHeight = 320;

QPushButton* AddButton(QHBoxLayout* row, const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  row->addWidget(button);
  return button;
}

// The editor shows lines; files hold them with CR LF.
QString ShownText(std::string text) {
  // Every CR is removed, including a lone one, so "a\r\nb" shows as two lines "a" and "b".
  std::erase(text, '\r');
  return ToQString(text);
}

std::string FileText(const QString& shown) {
  std::string text;
  for (const char c : FromQString(shown)) {
    // Each LF gets a CR before it, so "a\nb" is written as "a\r\nb"; no line end is added after
    // the last line.
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

}  // namespace

TextFileEditor::TextFileEditor(TextEditorRequest request, TextFileEditorHooks hooks,
                               QWidget* parent)
    : QDialog(parent), request_(std::move(request)), hooks_(std::move(hooks)) {
  setObjectName("TextFileEditor");
  setWindowTitle(ToQString(request_.title));
  auto* layout = new QVBoxLayout(this);
  file_name_ = new QLabel(ToQString(request_.file.string()), this);
  file_name_->setObjectName("lbFileName");
  layout->addWidget(file_name_);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName("meText");
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setMinimumSize(kTextWidth, kTextHeight);
  text_->setPlainText(ShownText(request_.text));
  layout->addWidget(text_);
  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  connect(AddButton(buttons, "bbSave", "Save", this), &QPushButton::clicked, this,
          &TextFileEditor::Save);
  connect(AddButton(buttons, "bbSaveAs", "Save As", this), &QPushButton::clicked, this,
          &TextFileEditor::SaveAs);
  connect(AddButton(buttons, "bbOK", "OK", this), &QPushButton::clicked, this, [this] {
    // If the save fails or the file question is cancelled, the dialog stays open with the text
    // intact.
    if (Save()) accept();
  });
  connect(AddButton(buttons, "bbCancel", "Cancel", this), &QPushButton::clicked, this,
          &QDialog::reject);
}

std::optional<std::filesystem::path> TextFileEditor::SavedFile() const {
  // A file saved with Save before Cancel is not reported: saved_ counts only when the dialog is
  // accepted.
  if (result() != QDialog::Accepted) return std::nullopt;
  return saved_;
}

bool TextFileEditor::Save() { return request_.file.empty() ? SaveAs() : WriteTo(request_.file); }

bool TextFileEditor::SaveAs() {
  FileQuestion question;
  question.save = true;
  question.title = request_.title;
  question.filter = request_.filter;
  question.default_extension = request_.default_extension;
  // A path ending in a separator names the folder to start in and no file.
  question.proposed = request_.file.empty() ? request_.folder / "" : request_.file;
  const std::optional<std::filesystem::path> file = hooks_.choose_file(this, question);
  return file && WriteTo(*file);
}

bool TextFileEditor::WriteTo(const std::filesystem::path& file) {
  try {
    WriteFileAtomically(file, FileText(text_->toPlainText()));
  } catch (const VireonError&) {
    hooks_.show_message(this, "Error saving file!");
    return false;
  }
  // Later Save clicks write to this file without asking again.
  request_.file = file;
  saved_ = file;
  file_name_->setText(ToQString(file.string()));
  return true;
}

std::optional<std::filesystem::path> EditTextFile(QWidget* parent,
                                                  const TextEditorRequest& request) {
  // Empty hooks braces keep the defaults: AskForFile picks the file and ShowInformation shows
  // errors.
  TextFileEditor editor(request, {}, parent);
  editor.exec();
  return editor.SavedFile();
}

}  // namespace vireon
