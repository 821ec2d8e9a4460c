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
    const std::int32_t sweep = ChirpSweepFor(settings.chirp, selection.acq_type,
                                             selection.play_rate, selection.record_rate)
                                   .length;
    if (type.engine == EngineKind::kSynchronous) return sweep;
    // An asynchronous chirp repeats at the record length, so that every record of that length
    // holds one whole period: what the inputs hold is then a circular convolution with it, and
    // dividing one input's spectrum by the other's leaves the device's response exactly. A
    // record too short for the pre-delay and the whole sweep repeats them as they are.
    return std::max(other_length, selection.async_chirp_delay + sweep);
  }
  return other_length;
}

}  // namespace vireon
