/*
 * Writes a record out as plain text in several layouts: a time-sample list, a general table of x
 * against traces, a slice table and a polar CSV. It also builds a copy of a record cut to a range.
 * Each export builds its whole text in memory with CRLF line ends and hands it to WriteText, which
 * writes the file atomically and turns a VireonError into false. An export that fails partway
 * therefore writes nothing. The general and polar exports read their values from a copy of the
 * record.
 */
#include "files/TextExports.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "common/AtomicFile.h"
#include "common/DateTime.h"
#include "common/NumberText.h"
#include "common/VireonError.h"
#include "files/TextItems.h"
#include "files/TextNumbers.h"
#include "record/NumericHelpers.h"
#include "record/ShownValues.h"

namespace vireon {
namespace {

constexpr int kFirstXDecimals = 4;
constexpr int kLastXDecimals = 14;

// Export lines keep their full length; only header lines are cut.
void AppendLine(std::string& text, std::string_view line) {
  text.append(line);
  text.append("\r\n");
}

bool WriteText(const std::filesystem::path& file, const std::string& text) {
  try {
    WriteFileAtomically(file, text);
  } catch (const VireonError&) {
    return false;
  }
  return true;
}

// Magnitudes of 2e9 or more fail the test, and so does NaN: positive ones become INT32_MAX, NaN
// and negative ones 0, and the caller's clamp brings them into range. For example, a rate of 48000
// and a time of 0.5 s give index 24000.
std::int32_t RoundToIndex(double value) {
  if (!(std::fabs(value) < 2.0e9)) return value > 0 ? INT32_MAX : 0;
  return static_cast<std::int32_t>(std::nearbyint(value));
}

// The columns the export prints: trace A and trace B, skipping a negative trace. A response
// with only trace A on its magnitude and an unnamed column 2 prints column 2 as trace B.
std::vector<int> ExportedColumns(const TDataMeas& record) {
  // With trace A on column 1, no trace B and column 2's units "?", columns 1 and 2 are printed.
  std::int32_t trace_b = record.FTraceB;
  if (record.FTraceA == 1 && trace_b < 0 && record.FNumFields > 2 &&
      record.FFields[2].Units == "?") {
    trace_b = 2;
  }
  std::vector<int> columns;
  for (const std::int32_t trace : {record.FTraceA, trace_b}) {
    if (trace >= 0) columns.push_back(record.ClampColumn(trace));
  }
  return columns;
}

// Phase columns are read as the plot draws them; `phase` is the column's when it is one.
double ExportedValue(TDataMeas& record, int column, std::int32_t index,
                     const std::optional<ShownPhase>& phase, const AsciiExportOptions& options) {
  const TFieldType& field = record.FFields[static_cast<std::size_t>(column)];
  // The checks run in order. Samples are printed raw and a phase column as the plot shows it.
  // Impedance and dB columns are read through ValueAt with slice -1. A dB column is then shown in
  // dB, or as 100 times the value when DistortionAsPercent is set. Any other column is printed
  // raw.
  if (record.IsSampled()) return field.Values[static_cast<std::size_t>(index)];
  if (phase) return phase->At(index, false);
  if (record.FDataType == kImpedance) return record.ValueAt(column, index, -1);
  if (field.ShowAsDb != 0) {
    const double value = record.ValueAt(column, index, -1);
    return options.DistortionAsPercent ? 100.0 * value : ToDb(value);
  }
  return field.Values[static_cast<std::size_t>(index)];
}

// Prints x with as many decimals (4 to 14) as it takes to come out above the x printed before;
// `previous` becomes the value printed.
std::string FormatRisingX(double x, std::optional<double>& previous) {
  // If x prints no higher than the previous value at 4 decimals, 5 are tried, and so on. At 14 the
  // text is kept whether or not it rises, so the loop always ends.
  for (int decimals = kFirstXDecimals;; ++decimals) {
    std::string text = FormatScientific(x, decimals);
    const double printed = ParseDouble(text).value_or(x);
    if (!previous || printed > *previous || decimals == kLastXDecimals) {
      previous = printed;
      return text;
    }
  }
}

}  // namespace

bool ExportMlssaTime(const std::filesystem::path& file, const TDataMeas& record) {
  if (!record.IsSampled() || record.FSampleRate <= 0 || record.FNumFields < 1) return false;
  std::string text;
  // The lines are a 1, the sample interval in ms (1000/48000 ≈ 0.0208 for 48 kHz), the sample
  // count, each sample and the title.
  AppendLine(text, " 1");
  AppendLine(text, " " + FormatDouble(1000.0 / record.FSampleRate));
  const std::int32_t points = std::max(record.FNumPoints, 0);
  const DataArray& samples = record.FFields[0].Values;
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(points), samples.size());
  AppendLine(text, " " + FormatInt(static_cast<std::int64_t>(count)));
  for (std::size_t i = 0; i < count; ++i) AppendLine(text, " " + FormatDouble(samples[i]));
  AppendLine(text, " " + record.FTitle);
  return WriteText(file, text);
}

bool ExportAsciiGeneral(const std::filesystem::path& file, const TDataMeas& source,
                        const AsciiExportOptions& options) {
  // The weighting cursors change the record the values are read from.
  TDataMeas record;
  record.CopyFrom(source);
  // The export covers no more points than both FNumPoints and column 0 allow.
  const std::int32_t points = std::min<std::int32_t>(
      std::max(record.FNumPoints, 0),
      static_cast<std::int32_t>(std::min<std::size_t>(record.FFields[0].Values.size(), INT32_MAX)));
  if (points < 1) return false;
  const bool sampled = record.IsSampled();
  std::int32_t first = 0;
  std::int32_t last = points - 1;
  if (sampled && !options.AllPoints) {
    // The view times are in seconds, so times the rate they give indices. The extra 1 takes in the
    // sample after the stop: a rate of 1000 and a view from 0.1 to 0.2 export indices 100 to 201.
    first = std::clamp(RoundToIndex(record.FSampleRate * record.FViewStart), 0, points - 1);
    last = std::clamp(RoundToIndex(record.FSampleRate * record.FViewStop) + 1, 0, points - 1);
  }
  const std::vector<int> columns = ExportedColumns(record);
  std::array<std::optional<ShownPhase>, kMaxColumns> phases;
  for (const int column : columns) {
    const TFieldType& field = record.FFields[static_cast<std::size_t>(column)];
    // A printed column shorter than the export fails the whole export before anything is
    // formatted.
    if (field.Values.size() < static_cast<std::size_t>(points)) return false;
    if (!sampled && record.IsPhase(column))
      phases[static_cast<std::size_t>(column)].emplace(record, column);
  }

  std::string text;
  for (const std::string& header : options.HeaderLines) {
    AppendLine(text, std::string_view(header).substr(0, kMaxTextLine));
  }
  const std::string separator = options.Comma ? "," : "   ";
  std::optional<double> previous_x;
  std::optional<double> previous_printed;
  std::string line;
  for (std::int32_t i = first; i <= last; ++i) {
    double x = sampled ? i / static_cast<double>(record.FSampleRate)
                       : record.FFields[0].Values[static_cast<std::size_t>(i)];
    // A first x of 0 (a DC point) cannot go on a logarithmic axis: print half the next x.
    if (!sampled && i == 0 && x <= 0.0 && points > 1) x = record.FFields[0].Values[1] / 2.0;
    // x must strictly rise across the exported lines. Otherwise the export returns false and no
    // file is written.
    if (previous_x && !(x > *previous_x)) return false;
    previous_x = x;
    line = FormatRisingX(x, previous_printed);
    for (const int column : columns) {
      line += separator;
      line += FormatScientific(
          ExportedValue(record, column, i, phases[static_cast<std::size_t>(column)], options), 4);
    }
    AppendLine(text, line);
  }
  return WriteText(file, text);
}

bool ExportSlices(const std::filesystem::path& file, const TDataMeas& record) {
  // Only plot kinds 2 to 5 hold slices; these are the same kinds IsSliceKind accepts.
  if (record.FPlotKind < 2 || record.FPlotKind > 5 || record.FNumFields < 2) return false;
  std::string text;
  AppendLine(text, record.FSliceUnits + ", " + record.FXUnits + ", " + record.FFields[1].Units);
  std::string line;
  // Each slice value is preceded by ", ", so with slices 0 and 10 the line reads ", 0, 10" and
  // each value lines up above its column.
  for (const double value : record.FSliceValues) line += ", " + FormatDouble(value);
  AppendLine(text, line);
  const std::int32_t points = std::max(record.FNumPoints, 0);
  for (std::int32_t i = 0; i < points; ++i) {
    line = FormatDouble(record.XAt(i));
    for (const DataArray& slice : record.FSlices) {
      const auto index = static_cast<std::size_t>(i);
      // A slice shorter than the point count prints 0 for the missing points.
      line += ", " + FormatDouble(index < slice.size() ? slice[index] : 0.0);
    }
    AppendLine(text, line);
  }
  return WriteText(file, text);
}

bool ExportPolarCsv(const std::filesystem::path& file, const TDataMeas& source) {
  constexpr double kLowestFrequency = 0.1;
  constexpr int kLevelDigits = 3;
  if (source.FPlotKind != kPolarPlotKind || source.FNumFields < 2) return false;
  // The weighting cursors change the record the levels are read from.
  TDataMeas record;
  record.CopyFrom(source);
  std::string text;
  AppendLine(text, "Vireon Polar Data:  dB");
  AppendLine(text, "  data aquired on " + FormatDateTime(record.FTimeStamp).value_or(""));
  std::string line = "Hz \\ \xB0";  // the record's 8-bit degree sign
  for (const double angle : record.FSliceValues) line += "," + FormatDouble(angle);
  AppendLine(text, line);
  const std::int32_t points = std::max(record.FNumPoints, 0);
  const int slices = static_cast<int>(record.FSlices.size());
  for (std::int32_t i = 0; i < points; ++i) {
    const double frequency = record.XAt(i);
    // Points below 0.1 Hz are left out of the table.
    if (frequency < kLowestFrequency) continue;
    line = FormatDouble(frequency);
    for (int slice = 0; slice < slices; ++slice) {
      // The level is 20·log10 of column 1 for this slice, written with 3 significant digits.
      const double level = 20.0 * SafeLog10(record.ValueAt(1, i, slice));
      line += "," + FormatGeneral(level, kLevelDigits);
    }
    AppendLine(text, line);
  }
  return WriteText(file, text);
}

bool IsSliceKind(const TDataMeas& record) { return record.FPlotKind >= 2 && record.FPlotKind <= 5; }

TDataMeas RecordInRange(const TDataMeas& source, double first, double last) {
  // The range may be given in either order.
  const double low = std::min(first, last);
  const double high = std::max(first, last);
  TDataMeas record;
  record.CopyFrom(source);
  if (record.IsSampled()) {
    record.FViewStart = low;
    record.FViewStop = high;
  } else if (IsSliceKind(record)) {
    // The loop runs backwards, so erasing an entry does not shift the entries still to be checked.
    // A slice is erased with its value only where one exists at that index.
    for (std::size_t i = record.FSliceValues.size(); i-- > 0;) {
      if (record.FSliceValues[i] >= low && record.FSliceValues[i] <= high) continue;
      record.FSliceValues.erase(record.FSliceValues.begin() + static_cast<std::ptrdiff_t>(i));
      if (i < record.FSlices.size()) {
        record.FSlices.erase(record.FSlices.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    record.FSliceCount = static_cast<std::int32_t>(record.FSliceValues.size());
  } else {
    const DataArray& x = record.FFields[0].Values;
    // The x column must ascend for these binary searches. For example, with x = 100, 200, 300, 400
    // and a range of 150 to 300, begin is 1 and end is 3, so 200 and 300 are kept.
    const auto begin = std::lower_bound(x.begin(), x.end(), low) - x.begin();
    const auto end = std::upper_bound(x.begin(), x.end(), high) - x.begin();
    for (int column = 0; column < record.FNumFields; ++column) {
      DataArray& values = record.FFields[static_cast<std::size_t>(column)].Values;
      // A column shorter than the cut's end is left as it is.
      if (values.size() < static_cast<std::size_t>(end)) continue;
      values = DataArray(values.begin() + begin, values.begin() + end);
    }
    record.FNumPoints = static_cast<std::int32_t>(end - begin);
    // When no x lies in the range, the point count becomes 0 and the start and end x keep their
    // old values.
    if (end > begin) {
      record.FStartTime = record.FFields[0].Values.front();
      record.FEndX = record.FFields[0].Values.back();
    }
  }
  return record;
}

}  // namespace vireon
