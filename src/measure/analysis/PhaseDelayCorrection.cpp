#include "measure/analysis/PhaseDelayCorrection.h"

#include "record/AcqTypeTable.h"

namespace vireon {

// Every frequency result of the inputs but the displacement and wavelet ones.
bool CompensatesFractionalSkew(AcqType acq_type) {
  using enum AcqClass;
  const AcqTypeFacts& facts = FactsOf(acq_type);
  return !facts.shows_time && facts.acq_class != kDisplacement && facts.acq_class != kWavelet &&
         facts.acq_class != kCustom;
}

void PhaseDelayCorrection::Apply(TDataMeas& freq_rec, double delay_seconds) {
  freq_rec.RemoveDelay(delay_seconds - applied_);
  applied_ = delay_seconds;
}

void PhaseDelayCorrection::UndoBeforePass(TDataMeas& freq_rec) {
  freq_rec.RemoveDelay(-applied_);
  applied_ = 0.0;
}

}  // namespace vireon
