#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/ColumnBlock.h"
#include "record/DataObj.h"

namespace vireon {

// The item kinds of the text data file, one item a line (CR LF): integers and bytes in decimal,
// flags as "T" or "F", doubles with 15 significant digits, strings as they are, and series of
// values one a line with 5 significant digits. The items both data files share have the
// binary items' operations, so the walks over a record serve both files; the column block is
// laid out here as rows, one a point, under headings.

inline constexpr std::size_t kMaxTextLine = 125;

class TextItemWriter {
 public:
  static constexpr bool kReading = false;

  void Int(std::int32_t value);
  void Bint(std::uint8_t value) { Int(value); }
  void Byte(std::uint8_t value) { Int(value); }
  void Flag(std::uint8_t value) { Line(value != 0 ? "T" : "F"); }
  void Double(double value);
  void String(std::string_view value);  // line breaks inside become blanks
  void Singles(std::span<const double> values, std::int64_t count);
  // One line a point with every column's value, blank-separated. An x axis in the first
  // column keeps 7 significant digits.
  void Rows(const StoredColumns& block, std::int64_t points, bool x_axis_first);
  void Heading(std::string_view line) { Line(line); }
  bool AtEnd() const { return false; }

  std::string& Text() { return text_; }

 private:
  void Line(std::string_view line);  // cut to 125 characters

  std::string text_;
};

// Lines are delivered without surrounding blanks. Running out of lines or an impossible count
// throws LoadError(kLinesExhausted); a line that is not the number expected, kConversion.
class TextItemReader {
 public:
  static constexpr bool kReading = true;

  explicit TextItemReader(std::string_view text);

  void Int(std::int32_t& value);
  void Bint(std::uint8_t& value);
  void Byte(std::uint8_t& value) { Bint(value); }
  void Flag(std::uint8_t& value);
  void Double(double& value);
  void String(std::string& value) { value.assign(NextLine()); }
  void Singles(DataArray& values, std::int64_t count);
  // Values are split at blanks or commas; values beyond the columns are ignored.
  void Rows(std::span<TFieldType> columns, std::int64_t points, bool x_axis_first);
  void Heading(std::string_view) { NextLine(); }  // what it says is known from other items
  bool AtEnd() const { return next_ >= lines_.size(); }

  void RequireCount(std::int64_t count, std::int64_t bytes_each, std::int64_t lines_each) const;
  [[noreturn]] void Malformed() const;

 private:
  std::string_view NextLine();

  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
};

}  // namespace vireon
