#pragma once

#include "postprocess/OperationList.h"
#include "postprocess/PostProcessSettings.h"
#include "postprocess/ui/PostProcessConfigForm.h"

class QWidget;

namespace vireon {

// The configuration window `window` configuring `operation`, editing `settings`, owned by
// `parent` and not shown yet; none for a window this version does not have.
PostProcessConfigForm* MakeConfigWindow(ConfigWindow window, PostProcessCode operation,
                                        PostProcessSettings& settings, ConfigWindowHooks hooks,
                                        QWidget* parent);

}  // namespace vireon
