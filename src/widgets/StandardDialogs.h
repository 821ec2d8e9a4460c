#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace vireon {

// A file the window asks the user for.
struct FileQuestion {
  bool save = false;
  std::string title;
  std::string filter;              // "Description|*.x;*.y|Description|*.z|"
  std::string default_extension;   // without the dot
  std::filesystem::path proposed;  // the folder to start in, with a proposed name for a save
  int selected_filter = 0;         // the filter entry shown first, counted from 0
};

// The dialogs every window asks and tells the user with. Windows keep them behind hooks so
// that tests answer at once.
std::optional<std::filesystem::path> AskForFile(QWidget* parent, const FileQuestion& question);
bool AskConfirmation(QWidget* parent, const std::string& question);  // true for Yes
void ShowInformation(QWidget* parent, const std::string& text);
// The interactive drop-down choice: up to 50 rows shown at once; none when cancelled.
std::optional<std::size_t> ChooseFromDropDown(QWidget* parent, const std::string& title,
                                              const std::vector<std::string>& rows);

}  // namespace vireon
