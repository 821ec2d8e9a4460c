// "Convert Sample Rate": a copy of the source at the configured rate.

#include "postprocess/Operations.h"
#include "postprocess/timedomain/RateMatching.h"
#include "postprocess/timedomain/TimeOperationMessages.h"

namespace vireon {

OperationResult ConvertSampleRateOperation(OperationRecords& records,
                                           OperationEnvironment& environment) {
  if (!IsSampledType(records.source.FDataType) || records.source.FNumPoints < 1) {
    return OperationResult::Unchanged(kTimeDataNotCompatible);
  }
  TDataMeas result = records.target;
  result.CopyFrom(records.source);
  ConvertRecordRate(result, environment.settings.convert_rate, environment.converter);
  result.FViewStop = std::min(result.FViewStop, result.FEndX);
  result.FTitle = "Time Domain Data";
  result.FChanged = 1;
  records.target = std::move(result);
  return OperationResult::Applied();
}

}  // namespace vireon
