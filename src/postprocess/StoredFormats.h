#pragma once

#include "measure/acquisition/AcquisitionViews.h"
#include "postprocess/OperationContext.h"

namespace vireon {

// The kept views the operations give their results: the frequency view of "AcqMode8" (the
// magnitude-and-phase response) and the time view of "AcqMode0" (the time-domain capture). A
// view that was never kept, or cannot be shown, is none.
StoredPlotFormats StoredPlotFormatsOf(const AcquisitionViews& views);

}  // namespace vireon
