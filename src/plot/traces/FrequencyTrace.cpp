#include "plot/traces/FrequencyTrace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "record/DataTypes.h"
#include "record/DistortionBands.h"
#include "record/ShownValues.h"

namespace vireon {
namespace {

constexpr double kNoLimit = std::numeric_limits<double>::infinity();

int UsedColumns(const TDataMeas& record) { return std::clamp(record.FNumFields, 0, kMaxColumns); }

std::int32_t ClampedSize(std::size_t size) {
  return static_cast<std::int32_t>(std::min<std::size_t>(size, INT32_MAX));
}

std::size_t SliceCount(const TDataMeas& record) {
  return std::min<std::size_t>(static_cast<std::size_t>(std::max(record.FSliceCount, 0)),
                               record.FSlices.size());
}

// Points of the curve that have both an x and a value; 0 for a curve the record lacks.
std::int32_t CurvePoints(const TDataMeas& record, int column) {
  if (column < 0) return 0;
  std::int32_t points = std::max(record.FNumPoints, 0);
  if (!record.IsSampled()) points = std::min(points, ClampedSize(record.FFields[0].Values.size()));
  if (column < UsedColumns(record)) {
    return std::min(points,
                    ClampedSize(record.FFields[static_cast<std::size_t>(column)].Values.size()));
  }
  const auto slice = DistortionSliceOf(record, column);
  return slice ? std::min(points, ClampedSize(record.FSlices[*slice].size())) : 0;
}

// First index in [0, n) whose x is at least `x` (x ascends); n when there is none.
std::int32_t FirstIndexFrom(const TDataMeas& record, std::int32_t n, double x) {
  std::int32_t low = 0;
  std::int32_t high = n;
  while (low < high) {
    const std::int32_t mid = low + (high - low) / 2;
    if (record.XAt(mid) < x) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

// The point nearest to x; halfway between two points the lower one wins.
std::int32_t NearestIndex(const TDataMeas& record, std::int32_t n, double x) {
  const std::int32_t above = std::min(FirstIndexFrom(record, n, x), n - 1);
  if (above == 0) return 0;
  const std::int32_t below = above - 1;
  return std::fabs(x - record.XAt(below)) <= std::fabs(record.XAt(above) - x) ? below : above;
}

// The pixel column of ascending x values. Points well inside the column found last skip the
// mapping (a logarithm on a log axis); only those near an edge are mapped again, so every
// point lands exactly where HorizontalAxis::PixelOf puts it.
class ColumnFinder {
 public:
  explicit ColumnFinder(const HorizontalAxis& axis) : axis_(axis) {}
  int PixelOf(double x) {
    if (x > inner_low_ && x < inner_high_) return pixel_;
    pixel_ = axis_.PixelOf(x);
    constexpr double kEdgeMargin = 1e-6;  // pixels: far beyond the mappings' rounding errors
    inner_low_ = axis_.ValueAt(pixel_ - 0.5 + kEdgeMargin);
    inner_high_ = axis_.ValueAt(pixel_ + 0.5 - kEdgeMargin);
    return pixel_;
  }

 private:
  const HorizontalAxis& axis_;
  int pixel_ = 0;
  double inner_low_ = 0.0;
  double inner_high_ = 0.0;
};

struct PointRange {
  std::int32_t first = 0;
  std::int32_t last = -1;  // inclusive
};

// The points the routine visits: from the first at or above the lower limit (keeping those up
// to half a pixel left of the axis, which round onto its first column, and one more so the
// line enters at the edge) to the point nearest the lesser of the axis stop and the upper
// limit less 1.
PointRange DrawnRange(const TDataMeas& record, std::int32_t n, const CurveLimits& limits,
                      const HorizontalAxis& axis) {
  double lower = limits.Lower - 0.001;
  if (axis.kind() == HorizontalAxis::Kind::Log) lower = std::max(lower, 0.0);
  std::int32_t first = FirstIndexFrom(record, n, lower);
  if (axis.kind() == HorizontalAxis::Kind::Log) {
    while (first < n && !(record.XAt(first) > 0.0)) ++first;
  }
  first = std::max(first, FirstIndexFrom(record, n, axis.ValueAt(-0.5)) - 1);
  if (first >= n) return {};
  const double end_x = std::min(axis.stop(), limits.Upper - 1.0);
  return {first, NearestIndex(record, n, end_x)};
}

// Samples `value(i)` over the range into one polyline, a run of points on one column at a
// time; stops after the first point right of the graph.
template <typename ValueOf>
TraceExtremes AddCurve(const TDataMeas& record, PointRange range, const HorizontalAxis& axis,
                       const VerticalScale& scale, const Pen& pen, ValueOf value,
                       std::vector<DisplayItem>& items) {
  CurveSampler sampler(scale);
  ColumnFinder columns(axis);
  const double* const stored_x = record.IsSampled() ? nullptr : record.FFields[0].Values.data();
  const auto column_of = [&](std::int32_t i) {
    return columns.PixelOf(stored_x != nullptr ? stored_x[i] : record.XAt(i));
  };
  std::vector<double> run;
  std::int32_t i = range.first;
  int x = column_of(i);
  while (i <= range.last) {
    const std::int32_t run_start = i;
    run.clear();
    int next_x = x;
    while (next_x == x) {
      run.push_back(value(i));
      if (++i > range.last || x > axis.width()) break;
      next_x = column_of(i);
    }
    sampler.AddRun(x, run, run_start);
    if (x > axis.width()) break;
    x = next_x;
  }
  std::vector<PixelPoint> points = sampler.Finish();
  if (points.size() < 2) return {};
  items.emplace_back(PolylineItem{pen, std::move(points)});
  return sampler.Extremes();
}

// The pair ratio r of an intermodulation plot, read back from the frequency factor 1/r - 1 of
// its second order (slice 2: a distortion order's slice index is the order).
std::optional<double> PairRatio(const TDataMeas& record) {
  constexpr std::size_t kSecondOrder = 2;
  if (record.FSliceValues.size() <= kSecondOrder) return std::nullopt;
  const double factor = record.FSliceValues[kSecondOrder];
  if (!(factor > 0.0) || !std::isfinite(factor)) return std::nullopt;
  return 1.0 / (1.0 + factor);
}

// A distortion order is drawn only where it was measured: from its first valid bin (its tag);
// harmonic n (its slice value) up to Nyquist / n, where n·f reaches Nyquist; the harmonics'
// total and the intermodulation orders as far as the totals count them. The record holds the
// bins 0 .. N/2 of an N-point transform; the drawing ends at the point nearest to the upper
// limit less 1 Hz, so a limit 1 Hz past a bin ends it on that bin.
void LimitToMeasuredBand(const TDataMeas& record, std::size_t slice, CurveLimits& limits) {
  const std::int32_t points = CurvePoints(record, 0);
  if (slice < record.FSliceTags.size()) {
    const std::int32_t tag = record.FSliceTags[slice];
    if (tag > 0 && tag < points) limits.Lower = std::max(limits.Lower, record.XAt(tag));
  }
  if (record.FSampleRate <= 0 || points < 2) return;
  const double factor = slice < record.FSliceValues.size() ? record.FSliceValues[slice] : 0.0;
  if (record.FPlotKind == 6 && factor > 1.0) {
    limits.Upper /= factor;
    return;
  }
  const double fs = record.FSampleRate;
  const std::int32_t transform_size = 2 * (points - 1);
  std::int64_t last_bin = -1;
  if (record.FPlotKind == 6) {
    // The total reaches as far as its second order.
    last_bin = HarmonicTotalLastBin(transform_size, fs, 2);
  } else if (const auto ratio = PairRatio(record)) {
    last_bin = IntermodulationTotalLastBin(transform_size, fs, *ratio);
  }
  if (last_bin < 0) return;
  const auto end = static_cast<std::int32_t>(std::min<std::int64_t>(last_bin, points - 1));
  limits.Upper = std::min(limits.Upper, record.XAt(end) + 1.0);
}

}  // namespace

CurveLimits FrequencyLimits(const TDataMeas& record, int column) {
  CurveLimits limits{record.FBinWidth[0],
                     record.FSampleRate > 0 ? record.FSampleRate * kNyquistFactor : kNoLimit};
  if (const auto slice = DistortionSliceOf(record, column)) {
    LimitToMeasuredBand(record, *slice, limits);
  }
  return limits;
}

TraceExtremes AddFrequencyTrace(const TDataMeas& record, int column, const HorizontalAxis& axis,
                                const VerticalScale& scale, const PlotOptions& options,
                                const Pen& pen, std::vector<DisplayItem>& items) {
  const std::int32_t n = CurvePoints(record, column);
  if (n < 2) return {};
  const PointRange range = DrawnRange(record, n, FrequencyLimits(record, column), axis);
  if (range.last <= range.first) return {};
  Pen ink = pen;
  ink.color = InkColor(options, pen.color);

  if (column < UsedColumns(record) && record.IsPhase(column)) {
    const ShownPhase phase(record, column);
    return AddCurve(
        record, range, axis, scale, ink,
        [&](std::int32_t i) { return phase.At(i, options.PhaseInvert); }, items);
  }

  DisplayValueReader reader(record);
  reader.PreferColumn(column);
  if (record.FDataType == kMaximumLevelCapability && (column == 1 || column == 2)) {
    const Pen bound{ink.color, 1, PenStyle::Dash};
    for (const int slice : {2 * column - 2, 2 * column - 1}) {
      if (static_cast<std::size_t>(slice) >= SliceCount(record)) continue;
      AddCurve(
          record, range, axis, scale, bound,
          [&](std::int32_t i) { return reader.ValueAt(column, i, slice); }, items);
    }
    ink.width *= 2;
  }
  return AddCurve(
      record, range, axis, scale, ink, [&](std::int32_t i) { return reader.ValueAt(column, i); },
      items);
}

}  // namespace vireon
