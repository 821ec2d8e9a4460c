/*
 * Saves and loads the binary data file by running one item walk, WalkBinaryFile, with either a
 * writer or a reader, so both directions keep the same item order. Saving encodes the whole file
 * in memory, then writes it atomically. Loading reads the whole file and clears the column values,
 * then walks the file. A LoadError thrown during the walk is reported through ReportLoadFailure;
 * otherwise FinishLoad completes the record.
 */
#include "files/FileIO_Data.h"

#include <limits>

#include "common/AtomicFile.h"
#include "common/VireonError.h"
#include "config/AsciiCase.h"
#include "files/BinaryItems.h"
#include "files/DataItemWalk.h"
#include "files/LoadError.h"

namespace vireon {
namespace {

// The title item: what a writer stores, or the title a reader fills. A snapshot held under
// the hold file's own name is titled as hold data.
std::string_view TitleItem(const TDataMeas& record, const DataWalkOptions& options) {
  // The hold name is matched here by exact file name, unlike the case-blind IsReservedHoldName.
  const bool hold_file = options.Hold && std::filesystem::path(options.FileName).filename() ==
                                             std::filesystem::path(kHoldDataFileName);
  return hold_file ? kHoldDataTitle : record.FTitle;
}
// The reader uses this overload, chosen for a non-const record, so the hold title never replaces a
// title being read.
std::string& TitleItem(TDataMeas& record, const DataWalkOptions& /*options*/) {
  return record.FTitle;
}

// The binary file's item order: type, counts, title, the column block, then the shared body,
// the weighting and the optional tail.
template <class Items, class Record>
void WalkBinaryFile(Items& items, Record& record, const DataWalkOptions& options,
                    std::int32_t fields_to_write) {
  items.Bint(record.FDataType);
  // A writer passes its storable column count here. A reader passes 0 and gets back the count
  // stored in the file.
  const std::int32_t columns = WalkCounts(items, record, fields_to_write);
  items.String(TitleItem(record, options));
  items.Columns(ColumnBlock(record, columns), record.FNumPoints);
  WalkBody(items, record, options);
  WalkWeighting(items, record);
  if (!options.MainOnly) WalkTail(items, record, options);
}

}  // namespace

bool IsReservedHoldName(const std::filesystem::path& file) {
  return EqualIgnoringAsciiCase(file.filename().string(), kHoldDataFileName);
}

std::optional<std::string> EncodeDataFile(const TDataMeas& record, const std::string& file_name,
                                          bool hold) {
  const std::int32_t fields = StorableColumns(record);
  // With no complete column nothing is encoded, and SaveDataFile returns false without showing a
  // message.
  if (fields < 1) return std::nullopt;
  // The block takes 4 bytes per value, so 3 columns of 1024 points need 12288 bytes. A further
  // 4096 bytes are reserved for the other items.
  const std::int64_t column_bytes = 4 * std::int64_t{fields} * record.FNumPoints;
  if (column_bytes > std::numeric_limits<std::int32_t>::max()) return std::nullopt;

  // The walk reads the context only when loading, but DataWalkOptions needs a reference, so an
  // empty context is passed.
  const FileContext unused_context;
  const DataWalkOptions options{file_name, hold, false, unused_context};
  BinaryItemWriter items(static_cast<std::size_t>(column_bytes) + 4096);
  WalkBinaryFile(items, record, options, fields);
  return items.Bytes();
}

bool SaveDataFile(const std::filesystem::path& file, const TDataMeas& record, bool hold,
                  MessageSink& messages) {
  const auto bytes = EncodeDataFile(record, file.string(), hold);
  if (!bytes) return false;
  try {
    WriteFileAtomically(file, *bytes);
  } catch (const VireonError&) {
    messages.ShowMessage("Unable to complete file save operation");
    return false;
  }
  return true;
}

bool LoadDataFile(const std::filesystem::path& file, TDataMeas& record, bool hold, bool main_only,
                  const FileContext& context, MessageSink& messages) {
  const auto bytes = ReadWholeFile(file);
  if (!bytes) return false;
  const DataWalkOptions options{file.string(), hold, main_only, context};
  BinaryItemReader items(*bytes);
  // The values are cleared first, so the column block is read into empty vectors.
  for (auto& field : record.FFields) field.Values.clear();
  try {
    WalkBinaryFile(items, record, options, 0);
  } catch (const LoadError& error) {
    ReportLoadFailure(error.Failure(), 0, record, messages);
    return false;
  }
  // This is reached only when the walk threw no LoadError.
  FinishLoad(record);
  return true;
}

}  // namespace vireon
