/*
 * Builds the sample source of the selected stimulus and writes its frames into play buffers,
 * taking changes from the user-interface thread between blocks. SelectGenerator looks the code up,
 * builds the matching SampleSource, records the play format and engine, and starts the first
 * period. After that the engine calls ResetPeriod at each period and FillStimulus block by block.
 * PostToneLists and PostOutputGains stage values in two LatestValueExchange slots, and
 * ApplyPostedChanges on the pump thread moves them into the current source.
 */
#include "stimulus/generators/StimulusGenerator.h"

#include <utility>

#include <algorithm>
#include <stdexcept>

#include "stimulus/generators/ChirpGenerator.h"
#include "stimulus/generators/Envelope.h"
#include "stimulus/generators/ImpulseGenerator.h"
#include "stimulus/generators/MlsGenerator.h"
#include "stimulus/generators/ToneGenerator.h"
#include "stimulus/generators/WaveletBurst.h"
#include "stimulus/mls/MlsSequence.h"
#include "stimulus/output/SamplePacking.h"

namespace vireon {

namespace {

// Plays zeros: the default SampleSource constructor leaves both scales at 0. It serves the silence
// stimulus, and FillStimulus uses it when no source has been selected yet.
class Silence : public SampleSource {
 public:
  StereoValue Next(bool) override { return {}; }
};

}  // namespace

// The new source is built in a local first, and source_ and the recorded format are assigned only
// after every refusal point has passed, so a refused start leaves the previous generator in place.
bool StimulusGenerator::SelectGenerator(const StimulusSelection& selection,
                                        StimulusSettings& settings, const ToneLists& tones,
                                        const WavLoader& wav_loader, Notices& notices) {
  // A selection built by hand may hold a code the list does not have.
  const StimulusType* type = FindStimulus(ToInt(selection.stim_code));
  if (type == nullptr) {
    notices.Notice("Error: invalid stimulus type");
    return false;
  }
  // Chirp, tone and WAV sources use this flag: it gives tones their burst envelope and makes chirp
  // and WAV sources behave as one-shot bursts.
  const bool synchronous = type->engine == EngineKind::kSynchronous;
  std::unique_ptr<SampleSource> source;
  int mls_order = 0;
  double octaves_per_second = 0.0;
  switch (type->kind) {
    case GeneratorKind::kChirp: {
      auto chirp = std::make_unique<ChirpGenerator>(settings.chirp, selection, synchronous);
      // Read before the move below, which empties `chirp`.
      octaves_per_second = chirp->OctavesPerSecond();
      source = std::move(chirp);
      break;
    }
    case GeneratorKind::kMlsSynchronous:
    case GeneratorKind::kMlsAsynchronous:
    case GeneratorKind::kPinkMlsSynchronous:
    case GeneratorKind::kPinkMlsAsynchronous: {
      // The stimulus window keeps the length within 4096..262144, the orders with tables.
      mls_order = SetMLSOrder(std::clamp(settings.mls_length, 1 << kMinMlsTableOrder,
                                         1 << kMaxMlsTableOrder))
                      .order;
      const bool pink = type->kind == GeneratorKind::kPinkMlsSynchronous ||
                        type->kind == GeneratorKind::kPinkMlsAsynchronous;
      source = std::make_unique<MlsGenerator>(mls_order, selection, pink);
      break;
    }
    case GeneratorKind::kTones:
      // Only synchronous tones get an envelope; the empty vector makes ToneGenerator::Next skip
      // the envelope and play continuously.
      source = std::make_unique<ToneGenerator>(
          tones, type->two_channel,
          synchronous ? BuildEnvelope(settings.envelope) : std::vector<float>{}, selection);
      break;
    case GeneratorKind::kWavFile: {
      // With no loader set, the result is nullopt and the file is treated as unusable.
      auto samples = wav_loader ? wav_loader(settings.wav_file_name) : std::nullopt;
      // The loader is any function, so an empty channel 1 is refused here as well as by the
      // loader.
      if (!samples || samples->channel1.empty()) {
        settings.wav_file_name.clear();
        notices.Notice("Error: WAV File not usable");
        return false;
      }
      source = std::make_unique<WavFileGenerator>(std::move(*samples), selection, synchronous);
      break;
    }
    case GeneratorKind::kImpulse:
      source = std::make_unique<ImpulseGenerator>(selection);
      break;
    case GeneratorKind::kWhiteNoise:
    case GeneratorKind::kPinkNoise:
      // The source holds a reference to the member noise_, which outlives each source, so the
      // generator object itself must not be copied.
      source = std::make_unique<NoiseGenerator>(noise_, selection,
                                                type->kind == GeneratorKind::kPinkNoise);
      break;
    case GeneratorKind::kWaveletBurst:
      source = std::make_unique<WaveletBurstGenerator>(settings.wavelet, selection);
      break;
    case GeneratorKind::kSilence:
      source = std::make_unique<Silence>();
      break;
  }
  // Changes posted for an earlier run, after its pump had stopped, must not reach this one.
  posted_tones_.Refresh();
  posted_gains_.Refresh();
  // The previous generator is destroyed here, on the calling thread, not in the pump.
  source_ = std::move(source);
  kind_ = type->kind;
  engine_ = type->engine;
  // Any bit depth other than 16 is packed as 24-bit.
  bits_ = selection.play_bits == 16 ? 16 : 24;
  inverted_ = selection.polarity_inverted;
  play_rate_ = selection.play_rate;
  mls_order_ = mls_order;
  chirp_octaves_per_second_ = octaves_per_second;
  // Starts the first period: MLS reseeds, and tone, WAV and wavelet sources rewind to sample 0.
  ResetPeriod();
  return true;
}

void StimulusGenerator::ResetPeriod() {
  if (source_) source_->StartPeriod();
}

void StimulusGenerator::PostToneLists(const ToneLists& tones) {
  // Building the players allocates, and assigning them into the back slot releases what it held
  // before, both on this thread. They use the play rate of the current selection.
  posted_tones_.Back() = PrepareTonePlayers(tones, play_rate_);
  posted_tones_.Publish();
}

// Tone lists reach only a ToneGenerator; with any other source they are taken and dropped, yet
// still count as a change.
bool StimulusGenerator::ApplyPostedChanges() {
  bool changed = false;
  if (posted_tones_.Refresh()) {
    if (auto* generator = dynamic_cast<ToneGenerator*>(source_.get())) {
      // After the swap the slot holds the players just replaced, to be released by a later
      // PostToneLists.
      generator->SwapPlayers(posted_tones_.Current());
    }
    changed = true;
  }
  if (posted_gains_.Refresh()) {
    // SetGains multiplies the new gains by the units fixed at construction, so the change takes
    // effect from the next frame.
    if (source_) source_->SetGains(posted_gains_.Current());
    changed = true;
  }
  return changed;
}

void StimulusGenerator::PostOutputGains(const OutputGains& gains) {
  posted_gains_.Back() = gains;
  posted_gains_.Publish();
}

void StimulusGenerator::FillStimulus(std::span<std::uint8_t> buffer, std::int32_t first_frame,
                                     std::int32_t last_frame) {
  // An empty range writes nothing and does not advance the source.
  if (first_frame > last_frame) return;
  const int frame_bytes = FrameBytes(bits_);
  const int sample_bytes = frame_bytes / 2;
  // Frames first..last need (last + 1) frames of the buffer: last_frame 99 needs 100 × frame_bytes
  // bytes.
  if (first_frame < 0 || static_cast<std::size_t>(last_frame + 1) * frame_bytes > buffer.size()) {
    throw std::out_of_range("stimulus frames beyond the play buffer");
  }
  const std::int32_t full_scale = FullScale(bits_);
  const bool both_outputs = engine_ == EngineKind::kAsynchronous;
  // A stack object, so falling back to silence allocates nothing on the pump thread.
  Silence silence;
  SampleSource& source = source_ ? *source_ : silence;
  for (std::int32_t frame = first_frame; frame <= last_frame; ++frame) {
    // Next runs once per frame even when only output 1 is written, so the source advances by one
    // sample per frame either way.
    const StereoValue value = source.Next(inverted_);
    const std::size_t offset = static_cast<std::size_t>(frame) * frame_bytes;
    PackSample(buffer, offset, bits_, SaturatedSample(value.left, full_scale));
    // The synchronous engine leaves the output-2 bytes of each frame untouched.
    if (both_outputs) {
      PackSample(buffer, offset + sample_bytes, bits_, SaturatedSample(value.right, full_scale));
    }
  }
}

}  // namespace vireon
