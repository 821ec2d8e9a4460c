#include "app/cli/StimulusChoice.h"

#include <algorithm>
#include <string>

#include "app/cli/ExitCodes.h"
#include "record/AcqTypeTable.h"
#include "stimulus/AcquisitionCompatibility.h"
#include "stimulus/StimulusTable.h"

namespace vireon::cli {

void AddStimulusOptions(CLI::App& command, int& stim_code, std::optional<int>& acq_type) {
  command.add_option("--stimulus", stim_code, "Stimulus code 0..17 or 99")->required();
  command
      .add_option("--acq", acq_type,
                  "Acquisition type 0..26, 27 or 99 (default: the first compatible one)")
      ->check(CLI::Range(0, 27) | CLI::IsMember({99}));
}

CompatiblePair ChooseStimulus(int stim_code, std::optional<int> acq_type) {
  const StimulusType* type = FindStimulus(stim_code);
  if (type == nullptr) throw UsageError("Unknown stimulus code " + std::to_string(stim_code));
  if (!acq_type) {
    const std::optional<CompatiblePair> first = CompatiblePair::First(type->code);
    if (!first) throw UsageError("No acquisition type is compatible with this stimulus");
    return *first;
  }
  // 27 is the list item of "Custom Acquisition", whose code is 99.
  const std::optional<AcqType> acq =
      *acq_type == kAcquisitionItemCount - 1 ? AcqTypeOfItem(*acq_type) : AcqTypeOf(*acq_type);
  if (!acq) throw UsageError("Unknown acquisition type " + std::to_string(*acq_type));
  const std::optional<CompatiblePair> pair = CompatiblePair::Of(type->code, *acq);
  if (!pair) {
    throw UsageError("Acquisition type " + std::to_string(ToInt(*acq)) +
                     " is not compatible with stimulus " + std::to_string(stim_code));
  }
  return *pair;
}

}  // namespace vireon::cli
