#pragma once

namespace vireon {

// Why a time-domain operation left its target as it was.
inline constexpr const char* kTimeDataNotCompatible = "Data type not compatible with operation";
inline constexpr const char* kTimeTargetNeeded = "This operation needs a time record as target";
inline constexpr const char* kTimeRatesDiffer = "Sample rates of source and target differ";
inline constexpr const char* kTimeChannelMissing = "The chosen channel is not in the record";

}  // namespace vireon
