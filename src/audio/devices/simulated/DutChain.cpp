/*
 * Simulates one input's device under test, one frame per Process call. The constructor copies that
 * input's bench settings and precomputes the jig filter, noise level and hum amplitude. Process
 * then runs the frame in order through source, volts, jig, polynomial, filter, gain, delay, noise,
 * hum, clip and quantising.
 */
#include "audio/devices/simulated/DutChain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/devices/simulated/IirDesign.h"
#include "audio/devices/simulated/JigTransfer.h"
#include "stimulus/output/SamplePacking.h"

namespace vireon {
namespace {

// -20 dB gives 0.1 and 0 dB gives 1.
double FromDbRms(double db) { return std::pow(10.0, db / 20.0); }

StageFilter JigFilter(const Bench& bench, int input, int rate) {
  // Any other source gets a filter with no stages; a jig input without a [Jig] uses a default
  // BenchJig.
  if (bench.inputs[input].source != InputSource::kJig) return StageFilter({}, rate);
  return StageFilter(BilinearTransform(JigVoltageRatio(bench.jig.value_or(BenchJig{})), rate));
}

}  // namespace

DutChain::DutChain(const Bench& bench, int input, int rate, int record_bits)
    : source_(bench.inputs[input].source),
      jig_(JigFilter(bench, input, rate)),
      polynomial_(bench.inputs[input].polynomial),
      filter_(bench.inputs[input].filter, rate),
      gain_(bench.inputs[input].gain),
      output_volts_(bench.output_volts),
      input_volts_(bench.inputs[input].volts),
      delay_line_(static_cast<std::size_t>(bench.latency) + bench.inputs[input].delay, 0.0),
      hum_(bench.inputs[input].hum),
      rate_(rate),
      clip_(bench.inputs[input].clip),
      full_scale_(FullScale(record_bits)) {
  // The noise generator takes the bench seed and the input's 1-based number.
  if (const auto noise_db = bench.inputs[input].noise_db) {
    noise_.emplace(bench.seed, input + 1);
    noise_rms_ = FromDbRms(*noise_db);
  }
  // A sine's peak is sqrt(2) times its RMS level.
  if (hum_) hum_amplitude_ = std::numbers::sqrt2 * FromDbRms(hum_->db);
}

std::int32_t DutChain::Process(double output1, double output2) {
  const double played = source_ == InputSource::kOutput2 ? output2
                        : source_ == InputSource::kNone  ? 0.0
                                                         : output1;
  const double x = jig_.Process(played * output_volts_);
  double y = 0.0;
  // Horner's rule from the highest coefficient: {0, 1, 0.1} at x = 0.5 gives 0.1, then 1.05, then
  // 0.525.
  for (auto c = polynomial_.rbegin(); c != polynomial_.rend(); ++c) y = y * x + *c;
  y = Delayed(gain_ * filter_.Process(y) / input_volts_);
  // Noise and hum are added after the delay and before the clip, so they are clipped too.
  if (noise_) y += noise_rms_ * noise_->Next();
  if (hum_) y += Hum();
  y = std::clamp(y, -clip_, clip_);
  return SaturatedSample(y * full_scale_, full_scale_);
}

double DutChain::Delayed(double y) {
  // Works as a ring buffer: with length N, the output is the value from N calls earlier, and the
  // first N outputs are 0.
  if (delay_line_.empty()) return y;
  const double out = delay_line_[delay_position_];
  delay_line_[delay_position_] = y;
  delay_position_ = delay_position_ + 1 == delay_line_.size() ? 0 : delay_position_ + 1;
  return out;
}

double DutChain::Hum() {
  // The phase is taken from the sample count modulo the rate, so it stays exact however long
  // the card runs.
  const double cycles = std::fmod(hum_->hz * static_cast<double>(hum_sample_), rate_) / rate_;
  ++hum_sample_;
  return hum_amplitude_ * std::sin(2.0 * std::numbers::pi * cycles);
}

}  // namespace vireon
