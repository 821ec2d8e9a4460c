/*
 * Writes a device calibration as text with one value per line after a version line, and reads such
 * text back. LineReader takes values strictly in sequence, so DeviceCalText and ParseDeviceCal
 * must list the fields in the same order. Parsing accepts older versions, which lack or reuse some
 * lines, and replaces implausible values with defaults. The file functions only add whole-file
 * reading and writing around the two.
 */
#include "audio/settings/TDeviceCal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/AtomicFile.h"
#include "common/NumberText.h"
#include "files/TextNumbers.h"

namespace vireon {

namespace {

constexpr std::string_view kVersionPrefix = "VER=";
// Maximum codes this small cannot be a calibrated full level: they stand for "unknown".
constexpr int kSmallestMaximumCode = 1000;
// Probe balance ratios this small cannot come from a balance calibration.
constexpr double kSmallestBalanceRatio = 0.1;

// Takes the file's values line by line; the first failure sticks.
class LineReader {
 public:
  // Holds views, not copies, so the text they view must stay alive while reading.
  explicit LineReader(std::vector<std::string_view> lines) : lines_(std::move(lines)) {}

  bool Ok() const { return ok_; }

  // A missing line, unparsable text, or an infinity or NaN clears ok_ and yields 0.0. Later calls
  // keep reading, so the caller only needs to check Ok() once at the end.
  double Double() {
    const std::optional<std::string_view> line = Next();
    const std::optional<double> value = line ? ParseDouble(*line) : std::nullopt;
    if (value && std::isfinite(*value)) return *value;
    ok_ = false;
    return 0.0;
  }
  int Integer() {
    const std::optional<std::string_view> line = Next();
    // Parsed as 64-bit and then range-checked, so "3000000000" fails instead of wrapping into an
    // int.
    const std::optional<std::int64_t> value = line ? ParseInt(*line) : std::nullopt;
    if (value && *value >= std::numeric_limits<int>::min() &&
        *value <= std::numeric_limits<int>::max()) {
      return static_cast<int>(*value);
    }
    ok_ = false;
    return 0;
  }
  // Flags are written as 0/1; any count of 1 or more reads as set.
  bool Flag() { return Integer() >= 1; }

 private:
  std::optional<std::string_view> Next() {
    // Past the last line, every call returns nullopt rather than throwing.
    if (next_ >= lines_.size()) return std::nullopt;
    return lines_[next_++];
  }

  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
  bool ok_ = true;
};

// Every line, the last included, ends in CR LF.
void AddLine(std::string& text, std::string_view line) {
  text += line;
  text += "\r\n";
}

}  // namespace

std::string DeviceCalText(const TDeviceCal& cal) {
  std::string text;
  const auto add_double = [&](double v) { AddLine(text, FormatDouble(v)); };
  const auto add_int = [&](int v) { AddLine(text, FormatInt(v)); };
  // Always writes the current version, whatever version was read.
  AddLine(text, std::string(kVersionPrefix) + FormatInt(kDeviceCalVersion));
  add_int(cal.mixer_number);
  add_double(cal.scale1);
  add_double(cal.scale2);
  add_double(cal.stabilizing_ms);
  add_int(cal.latency);
  for (const double v : cal.further_values) add_double(v);
  // older_reference is never written, so a version 1 or 2 file that is read and written again gets
  // reference_level in that line.
  add_double(cal.reference_level);
  add_double(cal.probe_balance_ratio);
  // All sixteen factors come first, then all sixteen second values, not pairs.
  for (const VolumeStep& step : cal.volume_steps) add_double(step.factor);
  for (const VolumeStep& step : cal.volume_steps) add_double(step.second);
  for (const bool flag : cal.rate_flags) add_int(flag ? 1 : 0);
  add_int(cal.bits);
  add_int(cal.inverts ? 1 : 0);
  add_int(cal.second_polarity ? 1 : 0);
  add_int(cal.maximum_code);
  for (const bool flag : cal.sync_rate_flags) add_int(flag ? 1 : 0);
  add_int(cal.further_integer);
  add_int(cal.lpf_delay);
  // The mixer controls' state would follow here; this program keeps none.
  return text;
}

std::optional<TDeviceCal> ParseDeviceCal(std::string_view text) {
  std::vector<std::string_view> lines = SplitLines(text);
  TDeviceCal cal;
  // Without a version line, every line is a value, read with the version 1 layout.
  cal.version = 1;  // a file without the version line
  if (!lines.empty() && lines.front().starts_with(kVersionPrefix)) {
    const std::optional<std::int64_t> version =
        ParseInt(lines.front().substr(kVersionPrefix.size()));
    // "VER=0", "VER=6" or non-numeric text after "VER=" rejects the whole file.
    if (!version || *version < 1 || *version > kDeviceCalVersion) return std::nullopt;
    cal.version = static_cast<int>(*version);
    lines.erase(lines.begin());
  }
  LineReader in(std::move(lines));
  cal.mixer_number = in.Integer();
  cal.scale1 = in.Double();
  cal.scale2 = in.Double();
  // A negative stabilizing time reads as 0.
  cal.stabilizing_ms = std::max(0.0, in.Double());
  cal.latency = in.Integer();
  for (double& v : cal.further_values) v = in.Double();
  // Before version 3, this line holds a different value, and reference_level keeps its default of
  // 40000.
  if (cal.version < 3) {
    cal.older_reference = in.Double();
  } else {
    cal.reference_level = in.Double();
  }
  cal.probe_balance_ratio = in.Double();
  // Zero, negative or tiny ratios (below 0.1) fall back to the nominal 1.0.
  if (cal.probe_balance_ratio < kSmallestBalanceRatio) cal.probe_balance_ratio = 1.0;
  for (VolumeStep& step : cal.volume_steps) step.factor = in.Double();
  for (VolumeStep& step : cal.volume_steps) step.second = in.Double();
  for (bool& flag : cal.rate_flags) flag = in.Flag();
  cal.bits = in.Integer();
  cal.inverts = in.Flag();
  cal.second_polarity = in.Flag();
  cal.maximum_code = in.Integer();
  // A code below 1000, e.g. 0 from an unset field, reads as full scale, 8388608.
  if (cal.maximum_code < kSmallestMaximumCode) cal.maximum_code = kFullScaleCode;
  for (bool& flag : cal.sync_rate_flags) flag = in.Flag();
  cal.further_integer = in.Integer();
  // Files before version 5 keep the default delay of 56. Lines after the last value read, such as
  // a mixer section, are ignored.
  if (cal.version >= 5) cal.lpf_delay = in.Integer();
  // One failed value discards the whole file, not just that field.
  if (!in.Ok()) return std::nullopt;
  return cal;
}

std::optional<TDeviceCal> ReadDeviceCalFile(const std::filesystem::path& file) {
  const std::optional<std::string> text = ReadWholeFile(file);
  if (!text) return std::nullopt;
  return ParseDeviceCal(*text);
}

void WriteDeviceCalFile(const std::filesystem::path& file, const TDeviceCal& cal) {
  // Per the header, written whole or not at all.
  WriteFileAtomically(file, DeviceCalText(cal));
}

}  // namespace vireon
