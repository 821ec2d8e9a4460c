#pragma once

#include <cstdint>
#include <vector>

#include "plot/DisplayList.h"
#include "plot/axes/PlotAxes.h"
#include "plot/format/PlotOptions.h"
#include "plot/traces/ColumnDecimation.h"
#include "record/DataObj.h"

namespace vireon {

// The x range a curve is drawn over: from the record's minimum usable x to the top of its
// band (sample rate · kNyquistFactor), unbounded above when the record has no sample rate. A
// distortion order of a harmonic or intermodulation plot is kept within the band it was
// measured in: from its first valid bin, harmonic n up to the top of the band / n, the
// harmonics' total and the intermodulation orders up to the last bin their totals count.
struct CurveLimits {
  double Lower = 0.0;
  double Upper = 0.0;
};
CurveLimits FrequencyLimits(const TDataMeas& record, int column);

// Draws curve `column` of a frequency-like record into `items` as one polyline with `pen`,
// mapped by `axis` and `scale` (which may belong to another record, as for overlays), and
// returns the extremes of what was drawn. A harmonic or intermodulation plot may address its
// distortion curves past the columns. Phase curves get the record's delay slope and are
// wrapped or unwrapped as their flags say. For a Maximum Level Capability curve 1 or 2, the
// two bounding curves go first, 1 pixel dashed, and the curve itself at twice the pen's width.
// Nothing is drawn for fewer than two points.
TraceExtremes AddFrequencyTrace(const TDataMeas& record, int column, const HorizontalAxis& axis,
                                const VerticalScale& scale, const PlotOptions& options,
                                const Pen& pen, std::vector<DisplayItem>& items);

}  // namespace vireon
