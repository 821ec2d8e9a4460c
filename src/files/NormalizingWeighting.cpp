#include "files/NormalizingWeighting.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "record/DataTypes.h"
#include "record/NumericHelpers.h"
#include "record/ReMap.h"

namespace vireon {
namespace {

constexpr int kSignificantDigits = 8;
constexpr std::size_t kFieldWidth = 10;
constexpr double kLowestLogFrequency = 0.001;  // a first point below this is a DC bin
constexpr double kHighestComputed = 0.499;     // of the sample rate

// Fixed-point text with `decimals` decimals, rounded once to at most eight significant digits
// and padded with zeros, so that large values lose decimals rather than gain false digits.
// Written with a decimal point whatever the locale.
std::string FixedText(double value, int decimals) {
  int shown = decimals;
  if (value != 0.0) {
    const int leading = static_cast<int>(std::floor(std::log10(std::abs(value))));
    shown = std::clamp(kSignificantDigits - 1 - leading, 0, decimals);
  }
  std::array<char, 64> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                     std::chars_format::fixed, shown);
  std::string text(buffer.data(), written.ptr);
  if (shown == 0 && decimals > 0) text += '.';
  text.append(static_cast<std::size_t>(decimals - shown), '0');
  // A value that rounds to zero is written without its sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// Padded with blanks or cut, so the columns line up.
std::string Field(std::string text) {
  text.resize(kFieldWidth, ' ');
  return text;
}

bool IsDbTraceOfColumn1To3(const TDataMeas& record) {
  const int column = record.FTraceA;
  return column >= 1 && column <= 3 && column < record.FNumFields &&
         record.FFields[static_cast<std::size_t>(column)].ShowAsDb != 0;
}

// The curve on the frequencies the file will hold: an RTA's own bands, anything else
// re-sampled onto a log grid from its first usable frequency to the highest computed one.
std::optional<TDataMeas> CurveToNormalize(const TDataMeas& record, int points, Notices& notices) {
  if (record.FDataType == kRtaBands) return record;
  const DataArray& x = record.FFields[0].Values;
  const std::size_t n = x.size();
  const double lowest = x[0] < kLowestLogFrequency ? x[1] : x[0];
  const double highest = std::min(x[n - 1], kHighestComputed * record.FSampleRate);
  const ReMapGrid grid =
      LogSpacedGrid(lowest, highest, std::min(points, static_cast<int>(record.FNumPoints)));
  if (grid.Frequencies.empty()) return std::nullopt;
  // Distortion and waterfall views re-sample their x-y curve like a plain one.
  TDataMeas flat = record;
  flat.FPlotKind = 0;
  TDataMeas curve;
  if (!ReMapRecord(flat, grid, {}, curve, notices)) return std::nullopt;
  return curve;
}

}  // namespace

std::optional<std::string> GenerateNormalizingWeighting(const TDataMeas& record, int points,
                                                        Notices& notices) {
  const bool suitable_type = record.FDataType == kFrequencyResponse ||
                             record.FDataType == kSpectrum || record.FDataType == kRtaBands;
  if (!suitable_type || !IsDbTraceOfColumn1To3(record) || record.FNumPoints < 2 ||
      record.FFields[0].Values.size() < 2) {
    return std::nullopt;
  }
  const std::optional<TDataMeas> curve = CurveToNormalize(record, points, notices);
  if (!curve || curve->FNumPoints < 2) return std::nullopt;

  const auto count = static_cast<std::size_t>(curve->FNumPoints);
  const DataArray& values = curve->FFields[static_cast<std::size_t>(record.FTraceA)].Values;
  std::vector<double> levels(count);
  for (std::size_t i = 0; i < count; ++i) levels[i] = ToDb(values[i]);
  double sum = 0.0;
  for (const double level : levels) sum += level;
  const double mean = sum / static_cast<double>(count);
  const bool has_phase = curve->FNumFields > 2 && curve->IsPhase(2);

  std::string text = "\"Automatically generated Vireon weighting file\"\r\n\"" +
                     std::to_string(count) +
                     " points, based on data from plot Curve A.\"\r\n"
                     "\" (using data to normalize on same average level)\"\r\n \r\n";
  for (std::size_t i = 0; i < count; ++i) {
    const double phase = has_phase ? curve->FFields[2].Values[i] : 0.0;
    text += Field(FixedText(curve->FFields[0].Values[i], 4)) + "  " +
            Field(FixedText(mean - levels[i], 7)) + " " + Field(FixedText(-phase, 4)) + "\r\n";
  }
  return text;
}

}  // namespace vireon
