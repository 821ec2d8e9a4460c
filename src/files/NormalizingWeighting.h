#pragma once

#include <optional>
#include <string>

#include "common/Notices.h"
#include "record/DataObj.h"

namespace vireon {

// "NormalizeWeightNumPoints": how many frequencies a generated weighting file holds at most.
inline constexpr int kDefaultNormalizePoints = 300;
inline constexpr int kFewestNormalizePoints = 100;
inline constexpr int kMostNormalizePoints = 8192;

// The text of a weighting file that, loaded as the record's weighting, lifts trace A's curve
// onto its mean level in dB: the curve re-sampled onto min(`points`, its point count)
// log-spaced frequencies (an RTA keeps its bands), each line holding a frequency, the mean
// less the level there and the negated phase of column 2 (0 when column 2 is no phase). None
// when trace A is not a dB curve of column 1 to 3 of a FrequencyResponse, Spectrum or RTA
// record with two points or more.
std::optional<std::string> GenerateNormalizingWeighting(const TDataMeas& record, int points,
                                                        Notices& notices);

}  // namespace vireon
