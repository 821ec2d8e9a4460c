#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "record/DataObj.h"

namespace vireon {

// The display options that decide how a record's numbers read wherever they are shown: on a
// plot, in its table window and in its text exports.
struct ShownValueRules {
  bool PhaseInvert = false;         // phase curves turned by 180° ("PhaseInv")
  bool DistortionAsPercent = true;  // "Show Distortion As Percent"
};

// Harmonic (6) or intermodulation (7) distortion curves of a frequency response.
bool IsDistortionPlot(const TDataMeas& record);

// A distortion plot numbers its distortion orders, its slices, as curves past its columns:
// curve FNumFields + s is slice s. The slice a curve names, if it names one.
std::optional<std::size_t> DistortionSliceOf(const TDataMeas& record, int curve);

// The curve trace 0 (A) or 1 (B) shows: a used column, or for trace B of a distortion plot
// also a distortion order; -1 (none) for any other index, one past the orders included.
// A distortion order takes the scale and units of the last column (TraceColumn), the total.
int ShownCurve(const TDataMeas& record, int trace);

// The distortion orders trace B of a distortion plot offers after the columns: each slice with
// a label (the empty first slices hold no order), by its label.
struct DistortionOrderEntry {
  std::string label;
  int curve;  // FNumFields + slice index
};
std::vector<DistortionOrderEntry> DistortionOrderEntries(const TDataMeas& record);

// A "dB" curve after the first (column 0 holds the x values, column 1 the fundamental or the
// response) of a component track or a distortion plot, a distortion order included, shown as
// 100·10^(v/20) percent while the option is on; its labels and readouts end in "%".
bool ShowsDistortionPercent(const TDataMeas& record, int curve, const ShownValueRules& rules);
double PercentOfDb(double db);

// Reads a record's values as the display does (`TDataMeas::ValueAt`: display scale and
// weighting) without changing the record. Columns without a weighting are read straight from
// their values, the way a long record is drawn fast.
class DisplayValueReader {
 public:
  explicit DisplayValueReader(const TDataMeas& record);
  double ValueAt(int column, std::int32_t index, int slice = -1) {
    if (slice < 0 && column == plain_column_ && static_cast<std::size_t>(index) < plain_size_) {
      return plain_values_[index] * plain_factor_;
    }
    return source_->ValueAt(column, index, slice);
  }
  // Reads `column` straight from its values from now on, when it has no weighting.
  void PreferColumn(int column);

 private:
  std::unique_ptr<TDataMeas> weighted_copy_;
  TDataMeas* source_;
  int plain_column_ = -1;
  const double* plain_values_ = nullptr;
  std::size_t plain_size_ = 0;
  double plain_factor_ = 1.0;
};

// A phase column as the plot shows it: a curve that is neither wrapped nor unwrapped is unwrapped
// (on a copy), and the curve's delay less the delay compensation is added (degrees per hertz).
class ShownPhase {
 public:
  ShownPhase(const TDataMeas& record, int column);
  double At(std::int32_t index, bool invert) const;  // invert: turned by 180 degrees

 private:
  const TDataMeas& record_;
  int column_;
  std::optional<TDataMeas> unwrapped_;
  double slope_ = 0.0;
};

}  // namespace vireon
