// "Time Domain Length": a copy of the source cut, extended or delayed.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "postprocess/Operations.h"
#include "postprocess/timedomain/TimeGainStage.h"
#include "postprocess/timedomain/TimeOperationMessages.h"
#include "postprocess/timedomain/TimeRecordEdits.h"
#include "record/NumericHelpers.h"

namespace vireon {
namespace {

using Index = std::ptrdiff_t;

// Every channel becomes `length` samples: sample i of the result is old sample i - shift, zero
// where there is none.
void Shift(TDataMeas& record, Index shift, Index length) {
  for (int c = 0; c < ChannelCount(record); ++c) {
    const DataArray& old = record.Column(c);
    DataArray shifted(static_cast<std::size_t>(std::max<Index>(length, 0)), 0.0);
    for (Index i = std::max<Index>(shift, 0); i < length; ++i) {
      const Index from = i - shift;
      if (from >= static_cast<Index>(old.size())) break;
      shifted[static_cast<std::size_t>(i)] = old[static_cast<std::size_t>(from)];
    }
    record.Column(c) = std::move(shifted);
  }
}

// Markers and window indices follow the samples `shift` places later, held within the record.
void MoveMarks(TDataMeas& record, Index shift) {
  const double seconds =
      record.FSampleRate > 0 ? shift / static_cast<double>(record.FSampleRate) : 0.0;
  for (float& x : record.FMarkerX) {
    x = static_cast<float>(std::clamp(x + seconds, record.FStartTime, record.FEndX));
  }
  record.FMarkerCacheValid = 0;
  for (std::int32_t* index :
       {&record.FWinStart, &record.FWinEnd, &record.FWinStart2, &record.FWinEnd2}) {
    *index = static_cast<std::int32_t>(std::clamp<Index>(*index + shift,
                                                         std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max()));
  }
  ClampWindow(record);
}

struct Reshape {
  Index shift = 0;   // places the samples move later
  Index length = 0;  // samples afterwards
};

Reshape ReshapeOf(const TDataMeas& record, TimeLengthMode mode, Index samples) {
  const auto length = static_cast<Index>(record.Column(0).size());
  switch (mode) {
    case TimeLengthMode::kWindowedOnly: {
      const Index start = std::clamp<Index>(record.FWinStart, 0, length);
      const Index end = std::clamp<Index>(record.FWinEnd, start, std::max<Index>(length - 1, 0));
      return {-start, end - start + 1};
    }
    case TimeLengthMode::kExtendBeginning:
      return {samples, std::max<Index>(length + samples, 0)};
    case TimeLengthMode::kExtendEnd:
      return {0, std::max<Index>(length + samples, 0)};
    case TimeLengthMode::kDelay:
      return {samples, length};
    case TimeLengthMode::kTruncPow2:
      return {0, static_cast<Index>(Pow2Floor(length))};
    case TimeLengthMode::kExtendPow2:
      return {0, static_cast<Index>(Pow2Ceil(length))};
  }
  return {0, length};
}

}  // namespace

OperationResult TimeLengthOperation(OperationRecords& records, OperationEnvironment& environment) {
  const TDataMeas& source = records.source;
  if (!IsSampledType(source.FDataType) || source.FNumPoints < 1) {
    return OperationResult::Unchanged(kTimeDataNotCompatible);
  }
  const TimeDomainSettings& settings = environment.settings.time;
  TDataMeas result = records.target;
  result.CopyFrom(source);
  const auto samples = static_cast<Index>(std::llround(source.FSampleRate * settings.length));
  const Reshape reshape = ReshapeOf(result, settings.length_mode, samples);
  Shift(result, reshape.shift, reshape.length);
  RefreshTimeAxis(result);
  MoveMarks(result, reshape.shift);
  result.FViewStop = std::min(result.FViewStop, result.FEndX);
  ApplyTimeGain(result, settings);
  result.FChanged = 1;
  records.target = std::move(result);
  return OperationResult::Applied();
}

}  // namespace vireon
