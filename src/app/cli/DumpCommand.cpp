#include "app/cli/DumpCommand.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "app/cli/ExitCodes.h"
#include "app/cli/LoadedRecord.h"
#include "common/NumberText.h"
#include "common/TextBytes.h"

namespace vireon::cli {
namespace {

struct DumpOptions {
  std::string file;
  bool display = false;
  bool slices = false;
};

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

void Flush(std::string& out) {
  std::fwrite(out.data(), 1, out.size(), stdout);
  out.clear();
}

// Column 0, then every slice in slice order headed by its slice value, the values as stored.
int DumpSlices(const TDataMeas& record) {
  const DataArray& x = record.FFields[0].Values;
  const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(
      record.FSliceCount, 0, static_cast<std::int64_t>(record.FSlices.size())));
  std::size_t points = std::min(x.size(), static_cast<std::size_t>(std::max(record.FNumPoints, 0)));
  for (std::size_t s = 0; s < count; ++s) points = std::min(points, record.FSlices[s].size());

  std::string out = record.FNumFields > 0 ? CsvField(BytesToUtf8(record.FFields[0].Name)) : "";
  for (std::size_t s = 0; s < count; ++s) {
    out += ',';
    out += s < record.FSliceValues.size() ? FormatDouble(record.FSliceValues[s]) : "";
  }
  out += '\n';
  for (std::size_t i = 0; i < points; ++i) {
    out += FormatDouble(x[i]);
    for (std::size_t s = 0; s < count; ++s) {
      out += ',';
      out += FormatDouble(record.FSlices[s][i]);
    }
    out += '\n';
    if (out.size() > (1 << 16)) Flush(out);
  }
  Flush(out);
  return kExitSuccess;
}

}  // namespace

std::function<int()> AddDumpCommand(CLI::App& app) {
  auto options = std::make_shared<DumpOptions>();
  CLI::App* command = app.add_subcommand("dump", "Print a data file's columns as CSV");
  command->add_option("FILE", options->file, "Data file")->required();
  command->add_flag("--display", options->display,
                    "Values as displayed: weighting and display scale applied");
  command->add_flag("--slices", options->slices,
                    "Column 0 and every slice, each headed by its slice value");

  return [command, options]() -> int {
    if (!command->parsed()) return -1;
    TDataMeas record = LoadRecordOrThrow(options->file);
    if (options->slices) return DumpSlices(record);
    const int columns = std::clamp(record.FNumFields, 0, kMaxColumns);
    std::int32_t points = std::max(record.FNumPoints, 0);
    for (int c = 0; c < columns; ++c) {
      points = std::min<std::int32_t>(
          points,
          static_cast<std::int32_t>(record.FFields[static_cast<std::size_t>(c)].Values.size()));
    }
    const bool sampled = record.IsSampled();

    std::string out;
    if (sampled) out += "t";
    for (int c = 0; c < columns; ++c) {
      if (sampled || c > 0) out += ',';
      out += CsvField(BytesToUtf8(record.FFields[static_cast<std::size_t>(c)].Name));
    }
    out += '\n';
    for (std::int32_t i = 0; i < points; ++i) {
      if (sampled)
        out += FormatDouble(record.FStartTime + i / static_cast<double>(record.FSampleRate));
      for (int c = 0; c < columns; ++c) {
        if (sampled || c > 0) out += ',';
        const double value =
            options->display
                ? record.ValueAt(c, i, -1)
                : record.FFields[static_cast<std::size_t>(c)].Values[static_cast<std::size_t>(i)];
        out += FormatDouble(value);
      }
      out += '\n';
      if (out.size() > (1 << 16)) Flush(out);
    }
    Flush(out);
    return kExitSuccess;
  };
}

}  // namespace vireon::cli
