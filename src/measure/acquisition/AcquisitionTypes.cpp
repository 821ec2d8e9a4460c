#include "measure/acquisition/AcquisitionTypes.h"

#include "record/AcqTypeTable.h"
#include "stimulus/StimulusTable.h"

namespace vireon {

// Two-channel analysis: the frequency responses and impedance with the chirp ReSync or the
// asynchronous stepped tones, every ReSync type but the time and asynchronous impulse ones, and
// every type whose own analysis divides by or shows input 2.
bool NeedsSecondInput(StimCode stim_code, AcqType acq_type) {
  using enum AcqClass;
  const StimulusType& stimulus = FactsOf(stim_code);
  const AcqTypeFacts& acquisition = FactsOf(acq_type);
  const bool response = acquisition.acq_class == kFreqResp || acquisition.acq_class == kImpedance ||
                        acquisition.acq_class == kDistortion;
  const bool referenced_sweep = stim_code == StimCode::ChirpResync ||
                                (stimulus.stepped && stimulus.engine == EngineKind::kAsynchronous);
  return acquisition.reads_second_input || (response && referenced_sweep) ||
         (stimulus.resync && acquisition.acq_class != kTime &&
          acquisition.acq_class != kAsynchronousImpulse);
}

std::optional<std::string> UnavailableAnalysisMessage(AcqType acq_type) {
  const AcqTypeFacts& facts = FactsOf(acq_type);
  if (facts.analysis_available) return std::nullopt;
  return "The analysis of \"" + std::string(facts.name) + "\" is not available in this version";
}

}  // namespace vireon
