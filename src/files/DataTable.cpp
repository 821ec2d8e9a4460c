/*
 * Turns a record's numbers into the text of its table window: headers, cells of at most 12
 * characters, and tab-separated copies. DataTable holds the record and rules by reference and
 * reads converted values through a DisplayValueReader. It builds a ShownPhase for a phase column
 * the first time that column is read, so cells and copies share these caches. For sampled records
 * the grid gains a leading time column, and each later grid column maps to record column minus
 * one. Copies print the first column in a widening scientific format, so distinct x values stay
 * distinct after pasting.
 */
#include "files/DataTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "common/NumberText.h"
#include "files/TextNumbers.h"
#include "record/NumericHelpers.h"

namespace vireon {
namespace {

// Cut drops any characters past this length without rounding.
constexpr std::size_t kCellChars = 12;
constexpr int kGeneralDigits = 7;
// Enough decimals to tell apart any two doubles; the widening of the first column stops here
// even when lines repeat a value.
constexpr int kMaxFirstCellDecimals = 16;
constexpr int kFirstCellDecimals = 4;
constexpr int kDataCellDecimals = 6;

std::string Cut(std::string text) {
  if (text.size() > kCellChars) text.resize(kCellChars);
  return text;
}

std::string General(double value, int digits = kGeneralDigits) {
  return FormatGeneral(value, digits, 1);
}

// Fixed point with trailing zeros, and then a trailing point, removed: 1000.000 → "1000".
std::string FixedTrimmed(double value, int decimals) {
  if (!std::isfinite(value)) return General(value);
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text(buffer);
  // Trimming only when a point is present keeps an integer whole: with 0 decimals "1000" has no
  // point, and its zeros stay.
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  // A small negative such as -0.0001 at 3 decimals prints "-0.000", which trims to "-0" and is
  // shown as "0".
  return text == "-0" ? "0" : text;
}

// The first cell of each copied line: its exponent format widens until consecutive lines read
// differently, so a spreadsheet never sees two equal x values that were distinct.
class WideningFirstCell {
 public:
  std::string Next(double value) {
    // Compared as printed with one decimal fewer than the cell itself gets.
    double shown = ParseBack(value, decimals_ - 1);
    // Suppose lines x = 1.0001 and then 1.0002. Both read 1.000 at 3 decimals, so the width grows
    // to 5 and the second reads 1.0002 at 4 decimals. The width never shrinks back for the rest of
    // the copy.
    while (previous_ && shown <= *previous_ && decimals_ < kMaxFirstCellDecimals) {
      ++decimals_;
      shown = ParseBack(value, decimals_ - 1);
    }
    previous_ = shown;
    return FormatScientific(value, decimals_);
  }

 private:
  static double ParseBack(double value, int decimals) {
    // A printed number that does not parse back is compared as the unrounded value.
    return ParseDouble(FormatScientific(value, decimals)).value_or(value);
  }

  int decimals_ = kFirstCellDecimals;
  std::optional<double> previous_;  // none before the first line
};

}  // namespace

std::int64_t TableSelection::CellCount() const {
  const TableSelection o = Ordered();
  // This counts over the ordered range and multiplies in 64 bits: columns 0..2 with points 5..1
  // give 3 × 5 = 15.
  return std::int64_t{o.last_column - o.first_column + 1} *
         (std::int64_t{o.last_point} - o.first_point + 1);
}

TableSelection TableSelection::Ordered() const {
  return {std::min(first_column, last_column), std::max(first_column, last_column),
          std::min(first_point, last_point), std::max(first_point, last_point)};
}

std::string BigCopyQuestion(std::int64_t cells) {
  return "Selected range includes " + FormatInt(cells) +
         " cells, and will require you to wait!  Continue?";
}

std::int32_t TableScrollMaximum(std::int32_t points, int grid_rows) {
  // With 100 points and 20 rows the maximum is 81. With no more points than rows it stays at 1.
  return std::max<std::int32_t>(1, points - grid_rows + 1);
}

DataTable::DataTable(const TDataMeas& record, const ShownValueRules& rules)
    : record_(record), rules_(rules), reader_(record) {}

bool DataTable::TimeColumnFirst() const { return IsSampledType(record_.FDataType); }

double DataTable::SampleTime(std::int32_t point) const {
  // A record without a sample rate counts its samples.
  return record_.FSampleRate > 0 ? point / static_cast<double>(record_.FSampleRate) : point;
}

int DataTable::ColumnCount() const {
  return static_cast<int>(record_.FNumFields) + (TimeColumnFirst() ? 1 : 0);
}

std::string DataTable::HeaderText(int grid_column) const {
  if (grid_column < 0 || grid_column >= ColumnCount()) return {};
  // Grid column 0 is headed with the x units even when it is the time column.
  if (grid_column == 0) return "  " + record_.FXUnits;
  const int column = TimeColumnFirst() ? grid_column - 1 : grid_column;
  if (ShowsDistortionPercent(record_, column, rules_)) return " %";
  return " " + record_.FFields[static_cast<std::size_t>(column)].Units;
}

double DataTable::ShownValue(int column, std::int32_t point) {
  // Only the column is range-checked here. A point past the column's values reads as 0 through
  // raw.
  if (column < 0 || column >= kMaxColumns) return 0.0;
  const TFieldType& field = record_.FFields[static_cast<std::size_t>(column)];
  const auto raw = [&] {
    const auto i = static_cast<std::size_t>(point);
    return i < field.Values.size() ? field.Values[i] : 0.0;
  };
  // Sampled records show their stored values unconverted.
  if (TimeColumnFirst()) return raw();
  if (record_.FDataType == kImpedance && !record_.IsPhase(column)) {
    return reader_.ValueAt(column, point);
  }
  const bool percent = ShowsDistortionPercent(record_, column, rules_);
  if (field.ShowAsDb) {
    const double value = reader_.ValueAt(column, point);
    // A dB column shows 20·log10 of the reader's value, so 0.1 gives -20. A percent column
    // multiplies by 100, so 0.01 gives 1.
    return percent ? 100.0 * value : 20.0 * SafeLog10(value);
  }
  // A distortion curve held in dB but shown in percent reads as its header says.
  if (percent) return PercentOfDb(raw());
  // Only phase columns 2 and 4 go through a cached ShownPhase, which applies rules_.PhaseInvert.
  // Other phase columns show raw values.
  if ((column == 2 || column == 4) && record_.IsPhase(column)) {
    std::optional<ShownPhase>& phase = phases_[static_cast<std::size_t>(column)];
    if (!phase) phase.emplace(record_, column);
    return phase->At(point, rules_.PhaseInvert);
  }
  return raw();
}

std::string DataTable::CellText(int grid_column, std::int32_t point) {
  if (point < 0 || point >= record_.FNumPoints || grid_column < 0 || grid_column >= ColumnCount()) {
    return {};
  }
  if (TimeColumnFirst()) {
    if (grid_column > 0) return Cut(General(ShownValue(grid_column - 1, point)));
    const double time = SampleTime(point) + record_.FStartTime;
    // Negative times get one significant digit fewer, which leaves room for the sign within the
    // 12-character cell.
    return Cut(General(time, time < 0 ? kGeneralDigits - 1 : kGeneralDigits));
  }
  const double value = ShownValue(grid_column, point);
  if (grid_column == 0) {
    const auto type = record_.FDataType;
    const bool time_like = type == kEnergyTimeCurve || type == kPowerCepstrum;
    // Energy-time and cepstrum x values use general format. Other x values get 3 trimmed decimals:
    // 1000.0 gives "1000" and 31.25 gives "31.25".
    return Cut(time_like ? General(value) : FixedTrimmed(value, 3));
  }
  const TFieldType& field = record_.FFields[static_cast<std::size_t>(grid_column)];
  const bool impedance = record_.FDataType == kImpedance && !record_.IsPhase(grid_column);
  const bool level =
      !impedance && (field.ShowAsDb || ShowsDistortionPercent(record_, grid_column, rules_));
  // Levels get 4 trimmed decimals. Impedance magnitudes and other values get 7 significant digits.
  return Cut(level ? FixedTrimmed(value, 4) : General(value));
}

std::string DataTable::CopyText(const TableSelection& selection) {
  TableSelection range = selection.Ordered();
  // Clamping happens after ordering. A selection wholly outside the table leaves first past last,
  // the loops do not run, and the copy is empty.
  range.first_column = std::max(range.first_column, 0);
  range.last_column = std::min(range.last_column, ColumnCount() - 1);
  range.first_point = std::max(range.first_point, 0);
  range.last_point = std::min(range.last_point, record_.FNumPoints - 1);
  const bool time_first = TimeColumnFirst();

  std::string text;
  WideningFirstCell first_cell;
  for (std::int32_t point = range.first_point; point <= range.last_point; ++point) {
    for (int grid_column = range.first_column; grid_column <= range.last_column; ++grid_column) {
      if (grid_column == 0) {
        // The copy's time starts at 0 whatever the record's start time.
        text += first_cell.Next(time_first ? SampleTime(point) : ShownValue(0, point));
      } else {
        text += FormatScientific(ShownValue(time_first ? grid_column - 1 : grid_column, point),
                                 kDataCellDecimals);
      }
      // Every cell, including the last on a line, is followed by a tab.
      text += '\t';
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace vireon
