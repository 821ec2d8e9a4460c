#include "stimulus/output/StimulusPeriod.h"

#include <algorithm>

#include "stimulus/generators/ChirpGenerator.h"
#include "stimulus/mls/MlsSequence.h"

namespace vireon {

std::int32_t StimulusRecordLength(const StimulusType& type, const StimulusSettings& settings,
                                  const StimulusSelection& selection, std::int32_t other_length) {
  if (IsMls(type.kind)) {
    const int order =
        SetMLSOrder(std::clamp(settings.mls_length, 1 << kMinMlsTableOrder, 1 << kMaxMlsTableOrder))
            .order;
    return (std::int32_t{1} << order) - 1;
  }
  if (type.kind == GeneratorKind::kChirp) {
    // A chirp repeats at the record length, so that a record holds one sweep and the silence its
    // response decays in: for the synchronous engine, whose capture starts with the period, no
    // part of the next sweep; for the asynchronous one, whose capture starts anywhere, exactly
    // one whole period, so that what the inputs hold is a circular convolution with it and
    // dividing one input's spectrum by the other's leaves the device's response exactly. A
    // record too short for the sweep (and the asynchronous pre-delay) repeats them as they are.
    const std::int32_t sweep = ChirpSweepFor(settings.chirp, selection.acq_type,
                                             selection.play_rate, selection.record_rate)
                                   .length;
    const std::int32_t played =
        type.engine == EngineKind::kSynchronous ? sweep : selection.async_chirp_delay + sweep;
    return std::max(other_length, played);
  }
  return other_length;
}

}  // namespace vireon
