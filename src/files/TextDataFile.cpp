/*
 * Saves and loads a measurement record as line-based text by running one walk, WalkTextFile, over
 * either a TextItemWriter or a TextItemReader. Writing and reading therefore visit the same items
 * in the same order: title, data type, counts, body, the weighting section, then the data section
 * with its units heading and rows, then the tail. Encoding yields an empty string when the record
 * has no storable column. Loading empties every column first and turns a LoadError into a reported
 * failure.
 */
#include "files/TextDataFile.h"

#include <string>

#include "common/AtomicFile.h"
#include "common/VireonError.h"
#include "files/DataItemWalk.h"
#include "files/LoadError.h"
#include "files/TextItems.h"

namespace vireon {
namespace {

constexpr std::string_view kWeightingSection = "****Display Weighting Data****";
constexpr std::string_view kDataSection = "****Measured Data****";

// The line above the data: every column's units, each followed by a blank.
std::string UnitsHeading(const TDataMeas& record, std::int32_t columns) {
  std::string units;
  for (std::int32_t c = 0; c < columns; ++c) {
    units += record.FFields[static_cast<std::size_t>(c)].Units + " ";
  }
  return units;
}

// One template serves both directions, so any change to the order or number of items here changes
// what is written and what is expected on reading at once.
template <class Items, class Record>
void WalkTextFile(Items& items, Record& record, const DataWalkOptions& options,
                  std::int32_t fields_to_write) {
  items.String(record.FTitle);
  items.Bint(record.FDataType);
  const std::int32_t columns = WalkCounts(items, record, fields_to_write);
  WalkBody(items, record, options);
  items.Heading(kWeightingSection);
  WalkWeighting(items, record);
  items.Heading(kDataSection);
  items.Heading(UnitsHeading(record, columns));
  // Sampled data has no x column: its first column holds samples like the others.
  const bool x_axis_first = !IsSampledType(record.FDataType);
  // The row count is taken from the record at this point of the walk, so on reading, whatever
  // earlier items set FNumPoints decides how many lines are read as rows.
  items.Rows(ColumnBlock(record, columns), record.FNumPoints, x_axis_first);
  WalkTail(items, record, options);
}

}  // namespace

std::string EncodeTextDataFile(const TDataMeas& record, const std::string& file_name) {
  const std::int32_t fields = StorableColumns(record);
  if (fields < 1) return {};
  const FileContext unused_context;
  const DataWalkOptions options{file_name, false, false, unused_context};
  TextItemWriter items;
  WalkTextFile(items, record, options, fields);
  return std::move(items.Text());
}

bool SaveTextDataFile(const std::filesystem::path& file, const TDataMeas& record,
                      MessageSink& messages) {
  const std::string text = EncodeTextDataFile(record, file.string());
  // A record with no storable column gives empty text, which is refused here rather than written
  // as an empty file.
  if (text.empty()) return false;
  try {
    WriteFileAtomically(file, text);
  } catch (const VireonError&) {
    messages.ShowMessage("Unable to complete file save operation");
    return false;
  }
  return true;
}

bool LoadTextDataFile(const std::filesystem::path& file, TDataMeas& record,
                      const FileContext& context, MessageSink& messages) {
  const auto text = ReadWholeFile(file);
  if (!text) return false;
  const DataWalkOptions options{file.string(), false, false, context};
  TextItemReader items(*text);
  // Emptied before the walk, so values of the record's former contents do not remain in columns
  // the file does not fill.
  for (auto& field : record.FFields) field.Values.clear();
  try {
    WalkTextFile(items, record, options, 0);
  } catch (const LoadError& error) {
    ReportLoadFailure(error.Failure(), 0, record, messages);
    return false;
  }
  FinishLoad(record);
  return true;
}

}  // namespace vireon
