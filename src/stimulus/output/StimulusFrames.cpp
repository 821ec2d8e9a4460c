/*
 * Produces the packed frames of a whole stimulus file. Asynchronous stimuli come straight from the
 * generator. Synchronous stimuli are run through a SyncOutputSequence without a lead-in, in fixed
 * blocks, and then cut at the end of the last period.
 */
#include "stimulus/output/StimulusFrames.h"

#include <algorithm>

#include "stimulus/output/SamplePacking.h"
#include "stimulus/output/SyncOutputSequence.h"

namespace vireon {
namespace {

// Fill blocks of the size the engine uses at 192 kHz: the sequence does not depend on it.
constexpr std::int32_t kBlockFrames = 5460;

std::vector<std::uint8_t> Frames(StimulusGenerator& generator, std::int64_t frames, int bits) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(frames) * FrameBytes(bits));
  // The end argument is the last frame, inclusive.
  generator.FillStimulus(bytes, 0, static_cast<std::int32_t>(frames - 1));
  return bytes;
}

}  // namespace

std::int32_t PeriodLeadFrames(const StimulusGenerator& generator, const PeriodTiming& timing) {
  if (IsMls(generator.Kind())) {
    // Example: order 14 with a delay of 56 gives 16384 - 57 = 16327 lead frames.
    return std::max((std::int32_t{1} << generator.MlsOrder()) - timing.adc_lpf_delay - 1, 0);
  }
  return std::max(timing.extra_tail, 0);
}

std::vector<std::uint8_t> GenerateStimulusFrames(StimulusGenerator& generator,
                                                 const StimulusSelection& selection,
                                                 const PeriodTiming& timing, int periods) {
  const int bits = selection.play_bits == 16 ? 16 : 24;
  if (generator.Engine() == EngineKind::kAsynchronous) {
    // Negative counts become 0, and the product is formed in 64 bits.
    return Frames(generator,
                  std::int64_t{std::max(periods, 0)} * std::max(selection.period_length, 0), bits);
  }
  SyncOutputSequence sequence(generator, selection.stim_code, bits, selection.period_length,
                              timing);
  // With no lead-in and a fresh position of 0, frame numbers equal offsets into bytes.
  sequence.Restart(0);
  sequence.StopAfterPeriods(periods);
  const int frame_bytes = FrameBytes(bits);
  std::vector<std::uint8_t> bytes;
  // The last block usually overruns into the silent ended phase; that excess is removed below.
  while (sequence.PeriodsEnded() < periods) {
    const std::size_t used = bytes.size();
    bytes.resize(used + static_cast<std::size_t>(kBlockFrames) * frame_bytes);
    sequence.Fill(std::span(bytes).subspan(used), kBlockFrames);
  }
  // The last period has no gap after it.
  bytes.resize(static_cast<std::size_t>(periods > 0 ? sequence.LastPeriodEnd() : 0) * frame_bytes);
  return bytes;
}

}  // namespace vireon
