#pragma once

#include <QDialog>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "widgets/StandardDialogs.h"

class QLabel;
class QPlainTextEdit;

namespace vireon {

// What the text editor is opened on.
struct TextEditorRequest {
  std::string title;
  std::string filter;             // of the save dialog: "Description|*.x;*.y"
  std::string default_extension;  // without the dot
  std::string text;               // bytes, lines ended by CR LF or LF
  std::filesystem::path file;     // the file the text belongs to; empty for a new text
  std::filesystem::path folder;   // where the save dialog starts for a new text
};

struct TextFileEditorHooks {
  std::function<std::optional<std::filesystem::path>(QWidget* parent, const FileQuestion&)>
      choose_file = AskForFile;  // none when cancelled
  std::function<void(QWidget* parent, const std::string& text)> show_message = ShowInformation;
};

// The general text editor: a plain text, "Save", "Save As", "OK" and "Cancel". "OK" saves the
// text (asking for a file when it has none) and closes; the file then holds what was shown.
// Component names: "lbFileName", "meText", "bbSave", "bbSaveAs", "bbOK", "bbCancel".
class TextFileEditor : public QDialog {
  Q_OBJECT

 public:
  explicit TextFileEditor(TextEditorRequest request, TextFileEditorHooks hooks = {},
                          QWidget* parent = nullptr);

  // The file the text was saved to when the window closed with OK; none otherwise.
  std::optional<std::filesystem::path> SavedFile() const;

 private:
  bool Save();
  bool SaveAs();
  bool WriteTo(const std::filesystem::path& file);

  TextEditorRequest request_;
  TextFileEditorHooks hooks_;
  std::optional<std::filesystem::path> saved_;
  QLabel* file_name_;
  QPlainTextEdit* text_;
};

// Modal, over `parent`: the file saved when the editor closed with OK; none otherwise.
std::optional<std::filesystem::path> EditTextFile(QWidget* parent,
                                                  const TextEditorRequest& request);

}  // namespace vireon
