/*
 * Generates sine sweeps and the chirp stimulus built from them. ChirpSweepFor turns settings into
 * sweep limits. ChirpSweep steps a phase whose per-sample increment grows by a constant factor or
 * a constant step, and BuildChirpArray samples a sweep into an array. ChirpGenerator streams
 * either the live sweep or, for asynchronous distortion runs, a prebuilt reference array, paired
 * for intermodulation, and it fades output 2 when the low-pass is on. Each period restarts through
 * StartPeriod, which Next calls itself once period_length samples have played.
 */
#include "stimulus/generators/ChirpGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "stimulus/output/SamplePacking.h"

namespace vireon {

namespace {

constexpr long double kTwoPiL = 2.0L * std::numbers::pi_v<long double>;

std::int32_t ChirpLength(double time_length_s, int play_rate) {
  // 0.2 s at 48000 Hz gives 9600 samples.
  return static_cast<std::int32_t>(std::nearbyint(play_rate * time_length_s));
}

// The fade of output 2 ends where the full-band sweep's instantaneous frequency reaches the
// cut-off: the frequency, not the accumulated phase, is what a low-pass acts on.
std::int32_t FadeLength(double cutoff_hz, std::int32_t length, int play_rate, int record_rate) {
  if (length < 2) return 0;
  // Recomputes the full-band limits that ChirpSweepFor uses: f1 = record rate / N and f2 = record
  // rate / 2 − f1.
  const long double f1 = static_cast<long double>(record_rate) / length;
  const long double f2 = record_rate / 2.0L - f1;
  const long double log_ratio = std::log(f2 / f1) / length;  // ln r per sample
  const long double target = cutoff_hz * static_cast<long double>(play_rate) / record_rate;
  // Returns 0 when the sweep does not rise or the cut-off is at or below f1; Output2Fade then
  // silences output 2 from the first sample.
  if (!(log_ratio > 0.0L) || target <= f1) return 0;
  // Solves f1·r^i = target and takes the next sample. At 48000 Hz for both rates with N = 9600, f1
  // = 5 Hz and f2 = 23995 Hz; a 1000 Hz cut-off gives 9600·ln(200)/ln(4799) ≈ 6000.9, so the fade
  // ends at 6001.
  const long double index = std::floor(std::log(target / f1) / log_ratio) + 1.0L;
  // Capped at N − 1 so the fade ends inside the sweep.
  return static_cast<std::int32_t>(std::min<long double>(index, length - 1));
}

}  // namespace

bool HasFixedChirpLimits(AcqType acq_type) {
  using enum AcqType;
  return acq_type == ImpulseViaChirp || acq_type == FreqRespMagPhase ||
         acq_type == HarmonicDistortion || acq_type == Intermodulation ||
         acq_type == ImpulseAsynch1ch || acq_type == ImpulseAsynch2ch;
}

ChirpSweepParameters ChirpSweepFor(const ChirpSettings& settings, AcqType acq_type, int play_rate,
                                   int record_rate) {
  ChirpSweepParameters p;
  p.length = ChirpLength(settings.time_length_s, play_rate);
  p.play_rate = play_rate;
  p.linear = settings.linear_sweep;
  // The length check keeps the division defined; a zero-length chirp falls through to the
  // configured limits.
  if (HasFixedChirpLimits(acq_type) && p.length > 0) {
    // A record rate of 48000 with N = 9600 gives 5 Hz to 23995 Hz, whatever frequencies are
    // configured.
    p.start_hz = static_cast<double>(record_rate) / p.length;
    p.stop_hz = record_rate / 2.0 - p.start_hz;
  } else {
    // Swapped entries are reordered and both are floored at 0.1 Hz; equal entries get a 1% span,
    // so the sweep always rises.
    p.start_hz = std::max(0.1, std::min(settings.start_hz, settings.stop_hz));
    p.stop_hz = std::max(0.1, std::max(settings.start_hz, settings.stop_hz));
    if (p.start_hz == p.stop_hz) p.stop_hz = 1.01 * p.start_hz;
  }
  return p;
}

// The log sweep multiplies the increment by ratio_ = (f2/f1)^(1/N) each sample, so over N samples
// it grows from 2π·f1/rate to 2π·f2/rate; the linear sweep adds an equal share of 2π·(f2 −
// f1)/rate each sample. A zero length leaves both steps neutral.
ChirpSweep::ChirpSweep(const ChirpSweepParameters& parameters)
    : parameters_(parameters),
      first_increment_(kTwoPiL * parameters.start_hz / parameters.play_rate),
      ratio_(parameters.length > 0
                 ? std::exp2(std::log2(static_cast<long double>(parameters.stop_hz) /
                                       parameters.start_hz) /
                             parameters.length)
                 : 1.0L),
      linear_step_(parameters.length > 0
                       ? kTwoPiL * (parameters.stop_hz - parameters.start_hz) /
                             (static_cast<long double>(parameters.length) * parameters.play_rate)
                       : 0.0L) {
  Restart();
}

void ChirpSweep::Restart() {
  phase_ = 0.0L;
  increment_ = first_increment_;
  index_ = 0;
}

double ChirpSweep::Next() {
  // After N samples it returns 0, so an array longer than the sweep is padded with zeros.
  if (index_ >= parameters_.length) return 0.0;
  // The value uses the phase before it advances, so the first sample is sin 0 = 0.
  const double value = std::sin(static_cast<double>(phase_));
  // Whole turns are taken off so that sin works on a small argument; the extended precision keeps
  // the turns removed from adding up to a phase error over long sweeps.
  phase_ += increment_;
  if (phase_ >= kTwoPiL) phase_ -= kTwoPiL;
  if (parameters_.linear) {
    increment_ += linear_step_;
  } else {
    increment_ *= ratio_;
  }
  ++index_;
  return value;
}

double ChirpSweep::OctavesPerSecond() const {
  if (parameters_.linear || parameters_.length <= 0) return 0.0;
  // 20 Hz to 20000 Hz over 9600 samples at 48000 Hz is log2(1000) ≈ 9.97 octaves in 0.2 s, about
  // 49.8 octaves per second.
  return std::log2(parameters_.stop_hz / parameters_.start_hz) /
         (static_cast<double>(parameters_.length) / parameters_.play_rate);
}

std::vector<double> BuildChirpArray(const ChirpSweepParameters& parameters, std::int32_t length) {
  ChirpSweep sweep(parameters);
  // Each call uses a fresh sweep starting at phase zero; a negative length gives an empty array.
  std::vector<double> values(static_cast<std::size_t>(std::max(length, 0)));
  for (double& value : values) value = sweep.Next();
  return values;
}

// Synchronous play uses 99% of full scale on output 1 and nothing on output 2. Asynchronous play
// uses full scale on both outputs and, in each period, waits async_chirp_delay samples (a negative
// value counts as 0) before the chirp.
ChirpGenerator::ChirpGenerator(const ChirpSettings& settings, const StimulusSelection& selection,
                               bool synchronous)
    : SampleSource(FullScale(selection.play_bits) * (synchronous ? 0.99 : 1.0),
                   synchronous ? 0.0 : FullScale(selection.play_bits), selection.gains),
      parameters_(
          ChirpSweepFor(settings, selection.acq_type, selection.play_rate, selection.record_rate)),
      sweep_(parameters_),
      synchronous_(synchronous),
      pre_delay_(synchronous ? 0 : std::max(selection.async_chirp_delay, 0)),
      period_length_(synchronous ? 0 : selection.period_length) {
  const ChirpSweepParameters& sweep = parameters_;
  // Asynchronous distortion runs play this precomputed array at 0.99 amplitude instead of the live
  // sweep, so that the pair can index it backwards.
  if (!synchronous && (selection.acq_type == AcqType::HarmonicDistortion ||
                       selection.acq_type == AcqType::Intermodulation)) {
    reference_ = BuildChirpArray(sweep, sweep.length);
    for (double& value : reference_) value *= 0.99;
  }
  if (!synchronous && selection.acq_type == AcqType::Intermodulation) {
    const double q = selection.imd_frequency_ratio;
    // The delay is the time the log sweep takes to rise by the factor 1/q, in record-rate samples.
    // With q = 0.925 and 0.2 s, sweeping 5 Hz to 23995 Hz at 48000 Hz: 9600·ln(1.0811)/ln(4799) ≈
    // 88.
    pair_delay_ = static_cast<std::int32_t>(
        std::nearbyint(selection.record_rate * settings.time_length_s * std::log(1.0 / q) /
                       std::log(sweep.stop_hz / sweep.start_hz)));
    pair_delay_ = std::max(pair_delay_, 0);
  }
  // Output 2 is faded only for asynchronous 24-bit logarithmic sweeps with the low-pass setting
  // on.
  if (!synchronous && selection.play_bits == 24 && !sweep.linear && settings.output2_lowpass) {
    fade_length_ = FadeLength(settings.output2_lowpass_hz, sweep.length, selection.play_rate,
                              selection.record_rate);
  }
}

void ChirpGenerator::StartPeriod() {
  position_ = 0;
  // The sweep's phase is rewound as well, so every period's chirp starts at sin 0.
  sweep_.Restart();
}

double ChirpGenerator::ChirpValue(std::int32_t k) {
  // Without a reference array the live sweep is stepped and k is ignored; k only indexes the
  // arrays.
  if (reference_.empty()) return sweep_.Next();
  const auto at = [this](std::int32_t i) {
    // Indices outside the array read as zero, which pads both ends of the pair.
    return i >= 0 && i < static_cast<std::int32_t>(reference_.size()) ? reference_[i] : 0.0;
  };
  // Harmonic distortion plays the reference forward once, then zeros.
  if (pair_delay_ < 0) return at(k);
  // The pair runs backwards in time, p[L + D - 1 - k] of the pair p[j] = (c[j] + c[j - D]) / 2:
  // two falling sweeps whose frequencies keep the ratio, the one the analysis deconvolves with
  // leading, so that the intermodulation products land before its impulse.
  const std::int32_t j = static_cast<std::int32_t>(reference_.size()) + pair_delay_ - 1 - k;
  // With L = 9600 and D = 88, k = 0 reads j = 9687: the first term lies past the end, so only
  // c[9599] contributes, at half amplitude. From k = 9688 on, j is negative and the sample is
  // silent.
  if (j < 0) return 0.0;
  return 0.5 * (at(j) + at(j - pair_delay_));
}

double ChirpGenerator::Output2Fade(std::int32_t k) const {
  if (fade_length_ < 0) return 1.0;
  if (k >= fade_length_) return 0.0;
  // Output 2 stays at full level for the first half of the fade. The second half follows the
  // falling side of a four-term cosine sum, which equals 1 at k = fade/2 and 0 at k = fade.
  if (2 * k <= fade_length_) return 1.0;
  const double x = 2.0 * std::numbers::pi * k / fade_length_;
  return 0.355768 - 0.487396 * std::cos(x) + 0.144232 * std::cos(2.0 * x) -
         0.012604 * std::cos(3.0 * x);
}

StereoValue ChirpGenerator::Next(bool inverted) {
  // Asynchronous generators restart themselves after period_length samples. Synchronous ones hold
  // 0, meaning unbounded, so only an outside StartPeriod restarts them.
  if (period_length_ > 0 && position_ >= period_length_) StartPeriod();
  const std::int32_t k = position_ - pre_delay_;
  ++position_;
  // Both outputs stay silent during the pre-delay while position_ keeps counting.
  if (k < 0) return {};
  double value = ChirpValue(k);
  if (inverted) value = -value;
  // Output 2 carries the same chirp only in asynchronous play, multiplied by the fade factor.
  return {Scale1() * value, synchronous_ ? 0.0 : Scale2() * value * Output2Fade(k)};
}

}  // namespace vireon
