#include "measure/ImpedanceReference.h"

#include <algorithm>

#include "audio/settings/InputDesignation.h"

namespace vireon {

std::optional<int> ReferenceSourceOf(std::string_view text) {
  const auto at = std::find(kReferenceSources.begin(), kReferenceSources.end(), text);
  if (at == kReferenceSources.end()) return std::nullopt;
  return static_cast<int>(at - kReferenceSources.begin());
}

bool IsVirtualReference(int source) { return source >= kVirtualOutput1Reference; }

// The probes and microphones are input designations; the outputs and a line are measured in
// whatever role input 1 has, whose scale the reference keeps.
std::optional<int> ReferenceDesignation(int source) {
  if (source < 0 || source > 3) return std::nullopt;
  return InputListIndexOf(kReferenceSources[static_cast<std::size_t>(source)]);
}

bool TakesReferencePass(StimCode stim_code) {
  return stim_code == StimCode::ImpulseSynchronous || stim_code == StimCode::MlsSynchronous ||
         stim_code == StimCode::MlsPinkSynchronous || stim_code == StimCode::SteppedTonesSynchronous;
}

}  // namespace vireon
