// "Time Domain Channels": each target channel taken from a chosen channel of the source or of
// the target.

#include <algorithm>
#include <cstddef>

#include "postprocess/Operations.h"
#include "postprocess/timedomain/RateMatching.h"
#include "postprocess/timedomain/TimeGainStage.h"
#include "postprocess/timedomain/TimeOperationMessages.h"
#include "postprocess/timedomain/TimeRecordEdits.h"

namespace vireon {
namespace {

constexpr std::int32_t kFromTarget = 1;

bool HasChannel(const TDataMeas& record, std::int32_t use) {
  return IsSampledType(record.FDataType) && record.FNumPoints > 0 && use >= 0 &&
         use < ChannelCount(record);
}

}  // namespace

OperationResult TimeChannelsOperation(OperationRecords& records,
                                      OperationEnvironment& environment) {
  const TimeDomainSettings& settings = environment.settings.time;
  const ChannelRoute first = settings.channel1;
  const ChannelRoute second = settings.channel2;
  const bool two = second.from != kChannelNone;
  TDataMeas source = records.source;
  TDataMeas target = records.target;
  const auto chosen = [&](const ChannelRoute& route) -> TDataMeas& {
    return route.from == kFromTarget ? target : source;
  };
  if (!HasChannel(chosen(first), first.use) || (two && !HasChannel(chosen(second), second.use))) {
    return OperationResult::Unchanged(kTimeChannelMissing);
  }
  // Channels of one record share its rate; from two records they meet at the higher one.
  if (two && first.from != second.from &&
      !MatchRates(source, target, MatchedRate::kHigher, environment.converter)) {
    return OperationResult::Unchanged(kTimeRatesDiffer);
  }

  // Window, rate and start time come from the record that gives channel 1.
  TDataMeas result = chosen(first);
  const DataArray& channel1 = chosen(first).Column(first.use);
  const DataArray no_channel;
  const DataArray& channel2 = two ? chosen(second).Column(second.use) : no_channel;
  const std::size_t length = std::max(channel1.size(), channel2.size());
  result.CopyColumnInfo(chosen(first), first.use, 0);
  if (two) result.CopyColumnInfo(chosen(second), second.use, 1);
  result.FNumFields = two ? 2 : 1;
  result.FNumPoints = static_cast<std::int32_t>(length);
  result.AllocColumns();
  for (std::size_t i = 0; i < length; ++i) {
    result.Column(0)[i] = HeldSample(channel1, i);
    if (two) result.Column(1)[i] = HeldSample(channel2, i);
  }
  result.FFields[0].Name = "Time Domain[A]";
  if (two) result.FFields[1].Name = "Time Domain[B]";
  RefreshTimeAxis(result);
  ClampWindow(result);

  const bool time_target = IsSampledType(records.target.FDataType);
  const int previous_channels = time_target ? ChannelCount(records.target) : 0;
  FinishTimeResult(result, previous_channels, chosen(first), settings, environment.source_rules);
  records.target = std::move(result);
  return OperationResult::Applied();
}

}  // namespace vireon
