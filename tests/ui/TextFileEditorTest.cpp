#include "files/ui/TextFileEditor.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>

#include <optional>
#include <string>

#include "../support/TempFolder.h"
#include "UiTestSupport.h"
#include "common/AtomicFile.h"

namespace vireon {
namespace {

class TextEditor : public ::testing::Test {
 protected:
  TextFileEditorHooks Hooks() {
    TextFileEditorHooks hooks;
    hooks.choose_file = [this](QWidget*, const FileQuestion& question) {
      asked_ = question;
      return answer_;
    };
    hooks.show_message = [](QWidget*, const std::string& text) { ADD_FAILURE() << text; };
    return hooks;
  }

  static void Click(TextFileEditor& editor, const char* name) {
    auto* button = editor.findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }

  static TextEditorRequest Request() {
    TextEditorRequest request;
    request.title = "Weight File Editor";
    request.filter = "Weight curve files (*.frd,*.wgt,*.dat))|*.frd;*.wgt;*.dat";
    request.default_extension = "frd";
    request.text = "Title\r\n1000 0\r\n";
    return request;
  }

  TestApplication app_;
  TempFolder folder_;
  std::optional<FileQuestion> asked_;
  std::optional<std::filesystem::path> answer_;
};

// OK saves what is shown, with CR LF line ends, into the file the text came from.
TEST_F(TextEditor, OkSavesTheShownTextIntoItsFile) {
  TextEditorRequest request = Request();
  request.file = folder_ / "Boost.frd";
  TextFileEditor editor(request, Hooks());
  EXPECT_EQ(editor.windowTitle().toStdString(), "Weight File Editor");
  auto* text = editor.findChild<QPlainTextEdit*>("meText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->toPlainText().toStdString(), "Title\n1000 0\n");
  text->setPlainText("Title\n2000 6\n");

  Click(editor, "bbOK");
  EXPECT_FALSE(asked_);
  EXPECT_EQ(editor.SavedFile(), folder_ / "Boost.frd");
  EXPECT_EQ(ReadWholeFile(folder_ / "Boost.frd"), "Title\r\n2000 6\r\n");
}

// A new text asks where to go; a cancelled question keeps the editor open and saves nothing.
TEST_F(TextEditor, ANewTextAsksForItsFileBeforeOkCloses) {
  TextEditorRequest request = Request();
  request.folder = folder_.Path();
  TextFileEditor editor(request, Hooks());
  Click(editor, "bbOK");
  ASSERT_TRUE(asked_);
  EXPECT_TRUE(asked_->save);
  EXPECT_EQ(asked_->default_extension, "frd");
  EXPECT_EQ(asked_->filter, request.filter);
  EXPECT_EQ(asked_->proposed.parent_path(), folder_.Path());
  EXPECT_FALSE(editor.SavedFile());

  answer_ = folder_ / "New.frd";
  Click(editor, "bbOK");
  EXPECT_EQ(editor.SavedFile(), folder_ / "New.frd");
  EXPECT_EQ(ReadWholeFile(folder_ / "New.frd"), "Title\r\n1000 0\r\n");
}

TEST_F(TextEditor, CancelAfterASaveReportsNoFile) {
  answer_ = folder_ / "Saved.frd";
  TextFileEditor editor(Request(), Hooks());
  Click(editor, "bbSaveAs");
  EXPECT_TRUE(ReadWholeFile(folder_ / "Saved.frd"));
  Click(editor, "bbCancel");
  EXPECT_FALSE(editor.SavedFile());
}

}  // namespace
}  // namespace vireon
