/*
 * Implements the text items that the data-file walk drives, one item per line. The writer cuts
 * each line to kMaxTextLine and ends it with CRLF. It writes integers plainly, doubles with 15
 * significant digits, value lists with 5 and data rows as blank-separated columns. The reader
 * returns each line trimmed, parses it into the item's type and throws LoadError on a missing line
 * or a value that does not convert. Counts are checked against the lines still left before any
 * array is sized.
 */
#include "files/TextItems.h"

#include <algorithm>
#include <limits>

#include "common/NumberText.h"
#include "files/LoadError.h"
#include "files/TextNumbers.h"

namespace vireon {

void TextItemWriter::Int(std::int32_t value) { Line(FormatInt(value)); }

void TextItemWriter::Double(double value) { Line(FormatGeneral(value, 15)); }

void TextItemWriter::String(std::string_view value) {
  // CR and LF become blanks, so a string always stays a single item line.
  std::string line(value.substr(0, kMaxTextLine));
  std::replace(line.begin(), line.end(), '\r', ' ');
  std::replace(line.begin(), line.end(), '\n', ' ');
  Line(line);
}

void TextItemWriter::Singles(std::span<const double> values, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    // Values past the end of the span are written as 0, so exactly `count` lines are always
    // written.
    Line(FormatGeneral(index < values.size() ? values[index] : 0.0, 5));
  }
}

void TextItemWriter::Rows(const StoredColumns& block, std::int64_t points, bool x_axis_first) {
  const std::span<const std::span<const double>> columns = block.Columns();
  std::string line;
  for (std::int64_t i = 0; i < points; ++i) {
    const auto point = static_cast<std::size_t>(i);
    line.clear();
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) line += ' ';
      const double value = columns[c][point];
      // The x column is formatted differently from the 5-digit values, unless the data is sampled.
      line += c == 0 && x_axis_first ? FormatGeneral(value, 7, 4) : FormatGeneral(value, 5);
    }
    Line(line);
  }
}

void TextItemWriter::Line(std::string_view line) {
  text_.append(line.substr(0, kMaxTextLine));
  text_.append("\r\n");
}

TextItemReader::TextItemReader(std::string_view text) : lines_(SplitLines(text)) {
  // Blank lines at the end are no further items.
  while (!lines_.empty() && TrimBlanks(lines_.back()).empty()) lines_.pop_back();
}

std::string_view TextItemReader::NextLine() {
  if (AtEnd()) throw LoadError(LoadFailure::kLinesExhausted);
  return TrimBlanks(lines_[next_++]);
}

void TextItemReader::Int(std::int32_t& value) {
  const auto parsed = ParseInt(NextLine());
  if (!parsed || *parsed < std::numeric_limits<std::int32_t>::min() ||
      *parsed > std::numeric_limits<std::int32_t>::max()) {
    throw LoadError(LoadFailure::kConversion);
  }
  value = static_cast<std::int32_t>(*parsed);
}

void TextItemReader::Bint(std::uint8_t& value) {
  std::int32_t stored = 0;
  Int(stored);
  // Only the low 8 bits are kept: a stored 257 reads as 1.
  value = static_cast<std::uint8_t>(stored & 0xFF);
}

void TextItemReader::Flag(std::uint8_t& value) {
  const std::string_view line = NextLine();
  // Only these eight spellings convert; anything else is a conversion failure.
  if (line == "T" || line == "t" || line == "TRUE" || line == "True") {
    value = 1;
  } else if (line == "F" || line == "f" || line == "FALSE" || line == "False") {
    value = 0;
  } else {
    throw LoadError(LoadFailure::kConversion);
  }
}

void TextItemReader::Double(double& value) {
  const auto parsed = ParseDouble(NextLine());
  if (!parsed) throw LoadError(LoadFailure::kConversion);
  value = *parsed;
}

void TextItemReader::Singles(DataArray& values, std::int64_t count) {
  RequireCount(count, 0, 1);
  values.resize(static_cast<std::size_t>(count));
  for (double& value : values) Double(value);
}

void TextItemReader::Rows(std::span<TFieldType> columns, std::int64_t points,
                          bool /*x_axis_first*/) {
  RequireCount(points, 0, 1);
  for (TFieldType& column : columns) column.Values.resize(static_cast<std::size_t>(points));
  for (std::int64_t i = 0; i < points; ++i) {
    const auto point = static_cast<std::size_t>(i);
    std::string_view line = NextLine();
    // Values are separated by runs of blanks, tabs or commas, and a leading comma is rejected.
    // "1.0, 2.5\t3" reads as three values, and values after the last column are ignored.
    if (!line.empty() && line.front() == ',') Malformed();
    for (TFieldType& column : columns) {
      const auto start = line.find_first_not_of(" \t,");
      if (start == std::string_view::npos) Malformed();
      line.remove_prefix(start);
      const auto end = line.find_first_of(" \t,");
      const auto value = ParseDouble(line.substr(0, end));
      if (!value) Malformed();
      column.Values[point] = *value;
      line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    }
  }
}

void TextItemReader::RequireCount(std::int64_t count, std::int64_t /*bytes_each*/,
                                  std::int64_t lines_each) const {
  if (count < 0) Malformed();
  const auto left = static_cast<std::int64_t>(lines_.size() - next_);
  // Dividing the lines left, instead of multiplying the count, avoids overflow. With 10 lines left
  // at 1 line each, a count of 11 fails.
  if (lines_each > 0 && count > left / lines_each) Malformed();
}

// Malformed content reports the same failure as running out of lines.
void TextItemReader::Malformed() const { throw LoadError(LoadFailure::kLinesExhausted); }

}  // namespace vireon
