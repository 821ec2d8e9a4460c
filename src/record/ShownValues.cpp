#include "record/ShownValues.h"

#include <algorithm>
#include <cmath>

#include "record/DataTypes.h"

namespace vireon {

bool IsDistortionPlot(const TDataMeas& record) {
  return record.FDataType == kFrequencyResponse && (record.FPlotKind == 6 || record.FPlotKind == 7);
}

std::optional<std::size_t> DistortionSliceOf(const TDataMeas& record, int curve) {
  const int columns = std::clamp(record.FNumFields, 0, kMaxColumns);
  if (!IsDistortionPlot(record) || curve < columns) return std::nullopt;
  const auto slice = static_cast<std::size_t>(curve - columns);
  const std::size_t slices = std::min<std::size_t>(
      static_cast<std::size_t>(std::max(record.FSliceCount, 0)), record.FSlices.size());
  if (slice >= slices) return std::nullopt;
  return slice;
}

int ShownCurve(const TDataMeas& record, int trace) {
  if (trace != 0 && trace != 1) return -1;
  const std::int32_t curve = trace == 0 ? record.FTraceA : record.FTraceB;
  if (curve >= 0 && curve < std::clamp(record.FNumFields, 0, kMaxColumns)) return curve;
  return trace == 1 && DistortionSliceOf(record, curve) ? curve : -1;
}

std::vector<DistortionOrderEntry> DistortionOrderEntries(const TDataMeas& record) {
  std::vector<DistortionOrderEntry> entries;
  const int columns = std::clamp(record.FNumFields, 0, kMaxColumns);
  for (std::size_t slice = 0; slice < record.FSliceLabels.size(); ++slice) {
    const int curve = columns + static_cast<int>(slice);
    if (!record.FSliceLabels[slice].empty() && DistortionSliceOf(record, curve)) {
      entries.push_back({record.FSliceLabels[slice], curve});
    }
  }
  return entries;
}

bool ShowsDistortionPercent(const TDataMeas& record, int curve, const ShownValueRules& rules) {
  if (!rules.DistortionAsPercent || curve <= 1) return false;
  if (record.FDataType != kComponentTrack && !IsDistortionPlot(record)) return false;
  const int column = DistortionSliceOf(record, curve) ? record.ClampColumn(curve) : curve;
  if (column <= 1 || column >= kMaxColumns) return false;
  return record.FFields[static_cast<std::size_t>(column)].Units == "dB";
}

double PercentOfDb(double db) { return 100.0 * std::pow(10.0, db / 20.0); }

DisplayValueReader::DisplayValueReader(const TDataMeas& record) {
  if (record.FWeighting) {
    // Looking up a weighting moves its search cursors: read through a copy.
    weighted_copy_ = std::make_unique<TDataMeas>(record);
    source_ = weighted_copy_.get();
  } else {
    // Without a weighting, ValueAt writes nothing.
    source_ = const_cast<TDataMeas*>(&record);
  }
}

void DisplayValueReader::PreferColumn(int column) {
  if (source_->FWeighting || column < 0 ||
      column >= std::clamp(source_->FNumFields, 0, kMaxColumns)) {
    return;
  }
  const DataArray& values = source_->FFields[static_cast<std::size_t>(column)].Values;
  plain_column_ = column;
  plain_values_ = values.data();
  plain_size_ = values.size();
  plain_factor_ = source_->DisplayFactor(-1);
}

ShownPhase::ShownPhase(const TDataMeas& record, int column) : record_(record), column_(column) {
  const TFieldType& field = record.FFields[static_cast<std::size_t>(column)];
  if (field.WrapPhase == 0 && field.Unwrapped == 0) {
    // Unwrapped on a copy of the x column and that phase; the shown record stays as it is.
    TDataMeas& copy = unwrapped_.emplace();
    copy.FDataType = record.FDataType;
    copy.FNumPoints = record.FNumPoints;
    copy.FNumFields = column + 1;
    copy.FSampleRate = record.FSampleRate;
    copy.FStartTime = record.FStartTime;
    copy.FEndX = record.FEndX;
    copy.FFields[0].Values = record.FFields[0].Values;
    copy.FFields[static_cast<std::size_t>(column)] = field;
    copy.UnwrapPhase(column, false, record.FViewStart);
  }
  // The impedance phase of a combined response and impedance record has no acoustic delay.
  if (record.FDataType != kResponseAndImpedance || column != 4) {
    const double delay = column <= 2 ? record.FDelayA : record.FDelayB;
    slope_ = -360.0 * (delay - record.FDisplayDelay);
  }
}

double ShownPhase::At(std::int32_t index, bool invert) const {
  const TDataMeas& source = unwrapped_ ? *unwrapped_ : record_;
  return source.PhaseWithDelay(index, column_, invert, slope_);
}

}  // namespace vireon
