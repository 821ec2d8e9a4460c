#pragma once

#include "postprocess/OperationContext.h"
#include "postprocess/OperationList.h"

namespace vireon {

// Runs a built operation of the list on the records of one Apply. An operation not built (or
// "None", "User Defined") leaves the target unchanged.
OperationResult RunOperation(PostProcessCode code, OperationRecords& records,
                             OperationEnvironment& environment);

}  // namespace vireon
