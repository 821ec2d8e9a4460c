#include "measure/acquisition/AcquisitionTypes.h"

#include "measure/ImpedanceReference.h"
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

std::optional<std::string> UnavailableAnalysisMessage(AcqType acq_type, StimCode stim_code) {
  const AcqTypeFacts& facts = FactsOf(acq_type);
  const std::string refused = "The analysis of \"" + std::string(facts.name) + "\"";
  if (!facts.analysis_available) return refused + " is not available in this version";
  // Of the synchronous stimuli, only those the reference pass serves measure an impedance.
  const StimulusType& stimulus = FactsOf(stim_code);
  if (acq_type == AcqType::Impedance && stimulus.engine == EngineKind::kSynchronous &&
      !TakesReferencePass(stim_code)) {
    return refused + " with \"" + std::string(stimulus.name) + "\" is not available in this version";
  }
  return std::nullopt;
}

}  // namespace vireon
