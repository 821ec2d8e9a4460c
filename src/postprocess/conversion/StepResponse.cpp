#include <algorithm>
#include <utility>

#include "postprocess/Operations.h"
#include "postprocess/conversion/ConversionMessages.h"
#include "record/DataTypes.h"

namespace vireon {

OperationResult StepResponseOperation(OperationRecords& records,
                                      OperationEnvironment& environment) {
  const TDataMeas& source = records.source;
  if (source.FDataType != kTimeDomain) return OperationResult::Unchanged(kIncompatibleDataType);
  const PlotFormat format =
      CapturePlotFormat(records.target.FDataType == kStepResponse ? records.target : source);

  TDataMeas result = records.target;  // what a copy does not carry stays the target's
  result.CopyFrom(source);
  result.IntegrateToStep(environment.settings.step_dc_offset);
  result.FWinStart = result.FWinStart2 = 0;
  result.FWinEnd = result.FWinEnd2 = std::max(result.FNumPoints - 1, 0);
  result.FTitle = "Step Response";
  result.FChanged = 1;
  ApplyPlotFormat(format, result, records.target_is_primary, environment.load_weighting);
  records.target = std::move(result);
  return OperationResult::Applied();
}

}  // namespace vireon
