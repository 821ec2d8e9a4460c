#include "postprocess/timedomain/RateMatching.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "postprocess/timedomain/TimeRecordEdits.h"

namespace vireon {
namespace {

DataArray Converted(const DataArray& samples, double from_rate, double to_rate,
                    const SampleRateConverter& converter) {
  const std::vector<float> narrow(samples.begin(), samples.end());
  const std::vector<float> converted = converter.Convert(narrow, from_rate, to_rate);
  return {converted.begin(), converted.end()};
}

std::int32_t ScaledIndex(std::int32_t index, double ratio) {
  return static_cast<std::int32_t>(
      std::clamp<double>(std::round(index * ratio), 0.0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void ConvertRecordRate(TDataMeas& record, std::int32_t rate, const SampleRateConverter& converter) {
  const std::int32_t from = record.FSampleRate;
  if (from <= 0 || rate <= 0 || from == rate) return;
  for (int c = 0; c < ChannelCount(record); ++c) {
    record.Column(c) = Converted(record.Column(c), from, rate, converter);
  }
  record.FSampleRate = rate;
  RefreshTimeAxis(record);
  const double ratio = static_cast<double>(rate) / from;
  for (std::int32_t* index :
       {&record.FWinStart, &record.FWinEnd, &record.FWinStart2, &record.FWinEnd2}) {
    *index = ScaledIndex(*index, ratio);
  }
  ClampWindow(record);
}

bool MatchRates(TDataMeas& source, TDataMeas& target, MatchedRate rule,
                const SampleRateConverter& converter) {
  if (source.FSampleRate != target.FSampleRate) {
    const std::int32_t rate = rule == MatchedRate::kHigher
                                  ? std::max(source.FSampleRate, target.FSampleRate)
                                  : std::min(source.FSampleRate, target.FSampleRate);
    ConvertRecordRate(source.FSampleRate == rate ? target : source, rate, converter);
  }
  return source.FSampleRate == target.FSampleRate;
}

}  // namespace vireon
