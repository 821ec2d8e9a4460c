/*
 * Edits the overlay file names a record holds in FOverlayNames, always on a copy that StoreList
 * writes back. AddTo is the shared filter for adding and for loading: it skips empty and
 * already-listed names and stops at kMaxHoldOverlays. Saving writes one name per line, and loading
 * trims each line and rebuilds the list from scratch.
 */
#include "plot/overlays/OverlayList.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/AtomicFile.h"
#include "files/TextNumbers.h"
#include "plot/overlays/Overlays.h"

namespace vireon {
namespace {

void StoreList(TDataMeas& record, const StringList& names) {
  if (names.empty()) {
    // An empty result clears the names instead of storing an empty list.
    record.ClearOverlayNames();
  } else {
    record.SetOverlayNames(names, std::nullopt);
  }
}

std::size_t AddTo(StringList& names, std::span<const std::filesystem::path> files) {
  std::size_t added = 0;
  for (const std::filesystem::path& file : files) {
    // The limit is checked before each file. With six names and four new files, two are added and
    // the others are ignored.
    if (names.size() >= kMaxHoldOverlays) break;
    const std::string name = file.string();
    // Names are compared as strings, so one file spelled two ways counts as two entries.
    if (name.empty() || std::find(names.begin(), names.end(), name) != names.end()) continue;
    names.push_back(name);
    ++added;
  }
  return added;
}

}  // namespace

std::size_t AddOverlayFiles(TDataMeas& record, std::span<const std::filesystem::path> files) {
  StringList names = record.FOverlayNames.value_or(StringList{});
  const std::size_t added = AddTo(names, files);
  // Nothing is stored when no file was added, so the record stays as it was.
  if (added > 0) StoreList(record, names);
  return added;
}

bool RemoveOverlay(TDataMeas& record, std::size_t index) {
  if (!record.FOverlayNames || index >= record.FOverlayNames->size()) return false;
  StringList names = *record.FOverlayNames;
  names.erase(names.begin() + static_cast<std::ptrdiff_t>(index));
  StoreList(record, names);
  return true;
}

void SaveOverlayList(const TDataMeas& record, const std::filesystem::path& file) {
  std::string text;
  for (const std::string& name : record.FOverlayNames.value_or(StringList{})) {
    text += name;
    text += '\n';
  }
  WriteFileAtomically(file, text);
}

bool LoadOverlayList(TDataMeas& record, const std::filesystem::path& file) {
  const std::optional<std::string> text = ReadWholeFile(file);
  if (!text) return false;
  std::vector<std::filesystem::path> files;
  for (const std::string_view line : SplitLines(*text)) {
    const std::string_view path = TrimBlanks(line);
    if (!path.empty()) files.emplace_back(std::string(path));
  }
  StringList names;
  // Starting from an empty list, only the first kMaxHoldOverlays distinct lines are kept.
  AddTo(names, files);
  // A file with no names clears the list.
  StoreList(record, names);
  return true;
}

}  // namespace vireon
