#pragma once

#include <cstdint>

#include "postprocess/OperationContext.h"

namespace vireon {

// Converts every channel of a time record to `rate`; the record's rate and length are replaced
// and its window indices keep their times. A record without a rate, or already at `rate`, is
// left as it is.
void ConvertRecordRate(TDataMeas& record, std::int32_t rate, const SampleRateConverter& converter);

// Which of two rates the operands of an operation meet at.
enum class MatchedRate { kHigher, kLower };

// Brings two time records to one rate by converting the one at the other rate. Pass a copy of
// the source: it may be converted. True when the rates are equal afterwards.
bool MatchRates(TDataMeas& source, TDataMeas& target, MatchedRate rule,
                const SampleRateConverter& converter);

}  // namespace vireon
