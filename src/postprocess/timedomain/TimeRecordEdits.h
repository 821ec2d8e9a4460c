#pragma once

#include <cstdint>

#include "record/DataObj.h"

namespace vireon {

// The small edits the time-domain operations share on sampled records of one or two channels.

// Channels 1 and 2 of a time record (columns 0 and 1); more columns are not channels.
int ChannelCount(const TDataMeas& record);

// Channel `channel`, or the record's only channel when it has one: a one-channel operand takes
// part in both channels of a two-channel result.
const DataArray& ChannelOrOnly(const TDataMeas& record, int channel);

// The sample at `index`, held at the last value past the end (0 for an empty channel): the
// shorter of two operands is extended with its last value.
double HeldSample(const DataArray& samples, std::size_t index);

// Sets the channel count (a new second channel starts as a copy of the first, names and units
// included) and drops columns beyond it.
void SetChannelCount(TDataMeas& record, int channels);

// After the samples changed length: the point count from column 0, the last x, the peak times.
void RefreshTimeAxis(TDataMeas& record);

// The analysis window's indices held within the record.
void ClampWindow(TDataMeas& record);

// The whole record in view.
void ViewWholeRecord(TDataMeas& record);

}  // namespace vireon
