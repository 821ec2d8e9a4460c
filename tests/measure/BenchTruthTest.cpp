// Measurements of simulated benches through the controller, compared with what each bench's
// device under test does in closed form: filter responses, the time origin, tone and noise
// levels, and the noise floor of averaged impulses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ControllerRig.h"
#include "record/AcqTypeTable.h"
#include "record/Averaging.h"
#include "record/FftWindows.h"
#include "stimulus/StimulusTable.h"
#include "stimulus/tones/ToneSet.h"
#include "support/FilterTruth.h"

namespace vireon {
namespace {

using Complex = std::complex<long double>;

constexpr double kFs = ControllerRig::kRate;
constexpr std::int32_t kConverterDelay = 56;  // TimingSettings' default d
constexpr long double kPi = std::numbers::pi_v<long double>;
// Counts of a 24-bit full scale, the output gain 0 dB gives, and the uncalibrated input scales.
constexpr double kFullScale = 8388608.0;
constexpr double kGain0dB = 0.999;
constexpr double kMicrophoneScale = 1.5e-06;  // input 1: Pa per count
constexpr double kProbeScale = 1.0;           // input 2: V per count
// What A / B reads of a response through the inputs' uncalibrated scales.
constexpr long double kScaleRatio = static_cast<long double>(kMicrophoneScale) / kProbeScale;

// ---- The benches' filters in closed form, at the record rate ----

// The audio-EQ-cookbook peaking biquad on the unit circle.
Complex Peak(double f0, double db, double q, double f) {
  const long double a = std::pow(10.0L, db / 40.0L);
  const long double w0 = 2 * kPi * f0 / kFs;
  const long double alpha = std::sin(w0) / (2 * q);
  const Complex z1 = std::polar(1.0L, -2 * kPi * f / kFs);  // z^-1
  const Complex num = (1 + alpha * a) - 2 * std::cos(w0) * z1 + (1 - alpha * a) * z1 * z1;
  const Complex den = (1 + alpha / a) - 2 * std::cos(w0) * z1 + (1 - alpha / a) * z1 * z1;
  return num / den;
}

struct FilterCase {
  const char* stages;  // the bench's Filter value
  Complex (*truth)(double f);
  // Allowed errors over 200 Hz .. 10 kHz. The MLS recovery's circular correlation is −1 off its
  // peak, so every recovered sample is low by H(0)·A/2^n; under the half window that constant
  // leaks about H(0)/(2πk) into bin k: 0.08 dB at 200 Hz for a response that passes DC. A
  // response without DC is recovered to rounding.
  double magnitude_db;
  double phase_deg;
};

const FilterCase kFilterCases[] = {
    {"lowpass 2 2000", [](double f) { return Butterworth(false, 2, 2000, f, kFs); }, 0.1, 0.5},
    {"highpass 3 150", [](double f) { return Butterworth(true, 3, 150, f, kFs); }, 1e-4, 1e-3},
    {"peak 1000 6 2", [](double f) { return Peak(1000, 6, 2, f); }, 0.1, 0.5},
    {"highpass 2 45; peak 2500 3 2; lowpass 4 12000",
     [](double f) {
       return Butterworth(true, 2, 45, f, kFs) * Peak(2500, 3, 2, f) *
              Butterworth(false, 4, 12000, f, kFs);
     },
     1e-4, 1e-3},
};

std::string BenchWithFilter(const char* stages) {
  return std::string("[Card]\nLatency=300\n[Input1]\nFilter=") + stages + "\n";
}

// ---- Running a measurement ----

const DataArray& Column(const TDataMeas& record, int column) {
  return record.FFields[static_cast<std::size_t>(column)].Values;
}

void Select(ControllerRig& rig, int stim_code, int acq_type) {
  rig.controller().SelectStimulus(*StimCodeOf(stim_code));
  ASSERT_TRUE(rig.controller().SelectAcquisition(*AcqTypeOf(acq_type)));
}

// Starts the selected measurement with `averages` passes and runs it until it stops by itself.
void MeasureAveraged(ControllerRig& rig, int averages) {
  MeasurementController& controller = rig.controller();
  controller.Acquisition().avg_on = true;
  controller.SetAvgTarget(averages);
  controller.Acquisition().auto_stop = AutoStopMode::kAvgs;
  controller.ClickStart();
  ASSERT_TRUE(controller.Running()) << (rig.messages.empty() ? "" : rig.messages.front());
  ASSERT_TRUE(rig.RunUntilStopped(60.0));
  ASSERT_FALSE(rig.controller().EngineOverran());
}

double Db(long double ratio) { return 20.0 * std::log10(static_cast<double>(ratio)); }

// Difference of two angles in degrees, into (−180, 180].
double AngleDifference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

// Index of the bin nearest to f in a record on a linear frequency axis.
std::size_t NearestBin(const TDataMeas& record, double f) {
  const DataArray& x = Column(record, 0);
  const auto it = std::lower_bound(x.begin(), x.end(), f);
  std::size_t k = static_cast<std::size_t>(it - x.begin());
  if (k > 0 && (k == x.size() || f - x[k - 1] < x[k] - f)) --k;
  return k;
}

struct ResponseErrors {
  double magnitude_db = 0.0;       // largest |error| of the magnitude
  double mean_magnitude_db = 0.0;  // the magnitude's error averaged, with its sign
  double phase_deg = 0.0;          // largest |error| of the phase, modulo 360
  int bins = 0;
};

// Compares a magnitude/phase record (columns 1, 2) over 200 Hz .. 10 kHz with scale·truth(f),
// or, without a scale, with truth(f)/truth(1 kHz) against the record relative to its 1 kHz bin.
ResponseErrors CompareResponse(const TDataMeas& record, Complex (*truth)(double),
                               std::optional<double> scale) {
  ResponseErrors errors;
  const DataArray& x = Column(record, 0);
  const DataArray& magnitude = Column(record, 1);
  const DataArray& phase = Column(record, 2);
  const std::size_t reference = NearestBin(record, 1000.0);
  const long double measured_reference = scale ? 1.0L : magnitude[reference];
  const long double truth_reference = scale ? 1.0L / *scale : std::abs(truth(x[reference]));
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (x[k] < 200.0 || x[k] > 10000.0) continue;
    const Complex h = truth(x[k]);
    const double magnitude_error =
        Db(magnitude[k] / measured_reference) - Db(std::abs(h) / truth_reference);
    const double phase_error =
        AngleDifference(phase[k], static_cast<double>(std::arg(h) * 180.0L / kPi));
    errors.magnitude_db = std::max(errors.magnitude_db, std::abs(magnitude_error));
    errors.phase_deg = std::max(errors.phase_deg, std::abs(phase_error));
    ++errors.bins;
  }
  return errors;
}

// Compares a magnitude/phase record (columns 1, 2) over 30 Hz .. 0.3·rate with truth(f).
ResponseErrors CompareOverTheBand(const TDataMeas& record, double rate,
                                  const std::function<Complex(double)>& truth) {
  ResponseErrors errors;
  const DataArray& x = Column(record, 0);
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (x[k] < 30.0 || x[k] > 0.3 * rate) continue;
    const Complex h = truth(x[k]);
    const double magnitude_error = Db(Column(record, 1)[k] / std::abs(h));
    errors.magnitude_db = std::max(errors.magnitude_db, std::abs(magnitude_error));
    errors.mean_magnitude_db += magnitude_error;
    errors.phase_deg = std::max(
        errors.phase_deg, std::abs(AngleDifference(Column(record, 2)[k],
                                                   static_cast<double>(std::arg(h) * 180 / kPi))));
    ++errors.bins;
  }
  if (errors.bins > 0) errors.mean_magnitude_db /= errors.bins;
  return errors;
}

// ---- Frequency responses ----

TEST(BenchTruthTest, SynchronousMlsResponseFollowsTheBenchFilter) {
  for (const FilterCase& filter : kFilterCases) {
    SCOPED_TRACE(filter.stages);
    ControllerRig rig(BenchWithFilter(filter.stages));
    ASSERT_NO_FATAL_FAILURE(Select(rig, 4, 8));
    ASSERT_NO_FATAL_FAILURE(MeasureAveraged(rig, 1));
    const ResponseErrors errors = CompareResponse(rig.controller().FreqRec(), filter.truth, {});
    EXPECT_EQ(errors.bins, 836);
    EXPECT_LT(errors.magnitude_db, filter.magnitude_db);
    EXPECT_LT(errors.phase_deg, filter.phase_deg);
  }
}

// The impulse stimulus records the impulse response itself: its frequency response must follow
// the filter as the MLS one does (magnitude relative to 1 kHz; the phase carries the impulse's
// position in the period).
TEST(BenchTruthTest, ImpulseStimulusResponseFollowsTheBenchFilter) {
  for (const FilterCase& filter : kFilterCases) {
    SCOPED_TRACE(filter.stages);
    ControllerRig rig(BenchWithFilter(filter.stages));
    ASSERT_NO_FATAL_FAILURE(Select(rig, 3, 8));
    ASSERT_NO_FATAL_FAILURE(MeasureAveraged(rig, 1));
    const ResponseErrors errors = CompareResponse(rig.controller().FreqRec(), filter.truth, {});
    EXPECT_GT(errors.bins, 0);
    EXPECT_LT(errors.magnitude_db, std::max(filter.magnitude_db, 0.01));
  }
}

// ---- The time origin ----

TEST(BenchTruthTest, ImpulsePeakSitsAtTheInputsOwnDelayWhateverTheLatency) {
  struct Stimulus {
    int stim_code;
    int acq_type;
  };
  struct Timing {
    int latency;
    int delay;  // input 1 only
  };
  for (const Stimulus stimulus : {Stimulus{4, 2}, Stimulus{17, 3}}) {
    for (const Timing timing : {Timing{0, 0}, Timing{1029, 0}, Timing{300, 7}}) {
      SCOPED_TRACE(testing::Message() << "stimulus " << stimulus.stim_code << " latency "
                                      << timing.latency << " delay " << timing.delay);
      ControllerRig rig("[Card]\nLatency=" + std::to_string(timing.latency) +
                        "\n[Input1]\nDelay=" + std::to_string(timing.delay) + "\n");
      ASSERT_NO_FATAL_FAILURE(Select(rig, stimulus.stim_code, stimulus.acq_type));
      ASSERT_NO_FATAL_FAILURE(MeasureAveraged(rig, 1));
      const TDataMeas& impulse = rig.controller().TimeRec();
      const DataArray& h = Column(impulse, 0);
      const auto peak =
          std::max_element(h.begin(), h.end(),
                           [](double l, double r) { return std::abs(l) < std::abs(r); }) -
          h.begin();
      EXPECT_EQ(impulse.FStartTime, -kConverterDelay / kFs);
      EXPECT_EQ(peak, kConverterDelay + timing.delay);
      EXPECT_NEAR(impulse.FStartTime + static_cast<double>(peak) / kFs, timing.delay / kFs, 1e-15);
    }
  }
}

// ---- Levels ----

constexpr std::string_view kWire = "[Card]\nLatency=300\n";

// A sine on bin k of the n-point transform reads, in the spectrum, the windowed DFT sum times
// √2: A/2 times the window's sum. The Blackman-Harris window (a0 = 0.355768, gain factor
// 2.8109) over the gate of n samples (n − 1 intervals) is zero at its first sample and sums to
// 2.8109·a0·(n − 1).
TEST(BenchTruthTest, ToneSpectrumPeaksAtTheToneWithTheLevelTheChainGives) {
  constexpr std::int32_t kFft = 4096;
  constexpr int kBin = 88;
  constexpr double kToneHz = kBin * kFs / kFft;  // 1031.25 Hz
  constexpr double kAmplitude = 0.5;             // of full scale
  const double amplitude_pa = kAmplitude * kGain0dB * kFullScale * kMicrophoneScale;
  const double window_sum = 2.8109 * 0.355768 * (kFft - 1);
  const double expected = amplitude_pa / 2.0 * window_sum * std::numbers::sqrt2;
  for (const int stim_code : {6, 7}) {  // synchronous and one-channel asynchronous
    SCOPED_TRACE(stim_code);
    ControllerRig rig(kWire);
    MeasurementController& controller = rig.controller();
    ToneLists tones;
    AddComponent(tones.p, ToneKind::kSine, 0.5, 0.0, kAmplitude, kToneHz, ControllerRig::kRate);
    AddComponent(tones.q, ToneKind::kSine, 0.5, 0.0, kAmplitude, kToneHz, ControllerRig::kRate);
    controller.SetToneLists(tones);
    ASSERT_NO_FATAL_FAILURE(Select(rig, stim_code, 4));
    controller.SetFftSize(kFft);
    ASSERT_NO_FATAL_FAILURE(MeasureAveraged(rig, 1));
    const TDataMeas& spectrum = controller.FreqRec();
    const DataArray& magnitude = Column(spectrum, 1);
    const auto peak = static_cast<std::size_t>(
        std::max_element(magnitude.begin(), magnitude.end()) - magnitude.begin());
    EXPECT_EQ(Column(spectrum, 0)[peak], kToneHz);
    EXPECT_NEAR(magnitude[peak] / expected, 1.0, 1e-4);
  }
}

// White noise has equal power per hertz, so a 1/N-octave band, whose width grows with its
// centre, holds σ²·width/(fs/2): 3 dB more each octave. The generator's noise is uniform in
// ±0.5 times 0.3 of full scale at 24 bits (σ = 0.3/√12). A band of K bins averaged (power) over
// M passes reads its power within a relative spread of about √(ENBW/(K·M)) (ENBW: 2 bins for
// the Blackman-Harris window); each band is held to five times that.
TEST(BenchTruthTest, WhiteNoiseBandsRiseThreeDbPerOctaveAtTheGeneratorsLevel) {
  constexpr std::int32_t kFft = 16384;
  constexpr int kPasses = 8;
  constexpr int kBandsPerOctave = 3;
  const double sigma_pa = 0.3 / std::sqrt(12.0) * kGain0dB * kFullScale * kMicrophoneScale;
  ControllerRig rig(kWire);
  MeasurementController& controller = rig.controller();
  ASSERT_NO_FATAL_FAILURE(Select(rig, 14, 6));
  controller.SetFftSize(kFft);
  controller.Acquisition().rta_resolution = kBandsPerOctave;
  controller.Acquisition().avg_type = kAverageRms;
  ASSERT_NO_FATAL_FAILURE(MeasureAveraged(rig, kPasses));
  const TDataMeas& bands = controller.FreqRec();
  ASSERT_EQ(bands.FAvgCount, kPasses);
  const double half_width = std::pow(2.0, 0.5 / kBandsPerOctave);
  int checked = 0;
  for (std::size_t j = 0; j < Column(bands, 0).size(); ++j) {
    const double centre = Column(bands, 0)[j];
    if (centre < 240.0 || centre > 17000.0) continue;
    const double width = centre * (half_width - 1.0 / half_width);
    const double expected = sigma_pa * std::sqrt(width / (kFs / 2));
    const double bins = width / (kFs / kFft);
    const double tolerance_db = 5.0 * 4.343 * std::sqrt(2.0 / (bins * kPasses));
    EXPECT_NEAR(Db(Column(bands, 1)[j] / expected), 0.0, tolerance_db) << centre << " Hz";
    ++checked;
  }
  EXPECT_EQ(checked, 19) << "the 1/3-octave bands 250 Hz .. 16 kHz";
}

// ---- The noise floor of averaged impulses ----

constexpr std::string_view kNoisyWire = "[Card]\nLatency=300\n[Input1]\nNoise=-60\n";
constexpr double kNoiseOfFullScale = 1e-3;  // -60 dB
constexpr int kMlsPoints = 4096;            // the default MLS length: period 4095

// The spread of the impulse's tail (3500 samples of the period, far from the impulse, less their
// mean: the recovery's constant offset is no noise), relative to the impulse.
double TailSpread(const TDataMeas& time_rec) {
  const DataArray& h = Column(time_rec, 0);
  const auto first = h.begin() + 500;
  const auto last = h.begin() + 4000;
  const double count = static_cast<double>(last - first);
  double mean = 0.0;
  for (auto it = first; it != last; ++it) mean += *it;
  mean /= count;
  double sum = 0.0;
  for (auto it = first; it != last; ++it) sum += (*it - mean) * (*it - mean);
  return std::sqrt(sum / count) / h[kConverterDelay];
}

// The recovery sums the period's N − 1 samples with signs and divides by N, so noise of RMS σ
// keeps σ·√(N − 1)/N per sample against the MLS level A = 0.3·0.999 of full scale.
double SinglePassSpread() {
  return kNoiseOfFullScale / (0.3 * kGain0dB) * std::sqrt(kMlsPoints - 1.0) / kMlsPoints;
}

// Noise added after the device is uncorrelated from pass to pass, so the coherent average of 16
// impulses keeps a quarter of it. The spread of 3500 samples is estimated to about 1/√7000 = 1.2 %,
// a ratio of two such to 1.7 %; 6 % and 10 % are more than five times these.
TEST(BenchTruthTest, SixteenAveragesLowerTheImpulseNoiseFloorFourfold) {
  const auto measure = [](int averages) {
    ControllerRig rig(kNoisyWire);
    Select(rig, 4, 2);
    MeasureAveraged(rig, averages);
    return TailSpread(rig.controller().TimeRec());
  };
  const double single = measure(1);
  const double sixteen = measure(16);
  EXPECT_NEAR(single / SinglePassSpread(), 1.0, 0.06);
  EXPECT_NEAR(single / sixteen, 4.0, 0.4);
}

// With averaging off every pass replaces the time record: after several passes its noise is
// that of one pass (an exponential average weighing each pass 1/2 would hold 1/√3 of it).
TEST(BenchTruthTest, WithoutAveragingTheTimeRecordHoldsTheLastPassOnly) {
  ControllerRig rig(kNoisyWire);
  MeasurementController& controller = rig.controller();
  ASSERT_NO_FATAL_FAILURE(Select(rig, 4, 2));
  controller.Acquisition().avg_on = false;
  controller.ClickStart();
  ASSERT_TRUE(controller.Running());
  EXPECT_FALSE(rig.RunUntilStopped(3.0)) << "without averaging it runs on";
  controller.ClickStop();
  EXPECT_GE(std::count(rig.events.begin(), rig.events.end(), "OnAcqOnceDone"), 5);
  EXPECT_NEAR(TailSpread(controller.TimeRec()) / SinglePassSpread(), 1.0, 0.06);
}

// ---- ReSync: input 1 through the filter over input 2 as a wire ----

// The A/B response is the bench filter times the ratio of the inputs' scales (microphone over
// probe); the common latency cancels, so its phase is the filter's. Both channels' MLS impulses
// carry the recovery's constant offset (see kFilterCases), hence the 0.1 dB and 0.5°.
void ExpectResyncResponseIsTheFilter(int stim_code) {
  const FilterCase& filter = kFilterCases[0];
  ControllerRig rig(BenchWithFilter(filter.stages));
  ASSERT_NO_FATAL_FAILURE(Select(rig, stim_code, 8));
  ASSERT_NO_FATAL_FAILURE(MeasureAveraged(rig, 1));
  const ResponseErrors errors =
      CompareResponse(rig.controller().FreqRec(), filter.truth, kMicrophoneScale / kProbeScale);
  EXPECT_GT(errors.bins, 800);
  EXPECT_LT(errors.magnitude_db, 0.1);
  EXPECT_LT(errors.phase_deg, 0.5);
}

TEST(BenchTruthTest, ChirpResyncResponseIsTheInputFilterOverTheWire) {
  ExpectResyncResponseIsTheFilter(0);
}

TEST(BenchTruthTest, MlsResyncResponseIsTheInputFilterOverTheWire) {
  ExpectResyncResponseIsTheFilter(1);
}

// The sweep repeats at the record length, so every record holds one whole period on both inputs
// whatever the latency: A / B is then the filter (and the inputs' scales) to rounding, at every
// record length and rate. A high-pass keeps the check honest at the bottom of the band, where
// its response lies 20 dB and more below the top: there any error that the impulse path leaks
// across the spectrum shows first. The FFT sizes hold the high-pass's impulse response (a
// shorter analysis gate cuts its tail, as a gate should); the latencies reach the largest at
// which the first record still holds the whole sweep.
TEST(BenchTruthTest, ChirpResyncResponseIsTheFilterAtEveryRecordLengthLatencyAndRate) {
  constexpr long double kGain = 0.5;  // keeps the high-pass's overshoot away from clipping
  struct Setting {
    std::int32_t fft;
    int latency;
  };
  constexpr Setting kSettings[] = {{4096, 0},     {4096, 1500}, {32768, 0},
                                   {32768, 1500}, {131072, 0},  {131072, 20000}};
  for (const int rate : {44100, 48000, 96000}) {
    for (const auto [fft, latency] : kSettings) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, FFT " << fft << ", latency " << latency);
      ControllerRig rig("[Card]\nLatency=" + std::to_string(latency) +
                            "\n[Input1]\nFilter=highpass 2 100\nGain=0.5\n",
                        rate);
      ASSERT_NO_FATAL_FAILURE(Select(rig, 0, 8));
      rig.controller().SetFftSize(fft);
      ASSERT_NO_FATAL_FAILURE(MeasureAveraged(rig, 1));
      const ResponseErrors errors =
          CompareOverTheBand(rig.controller().FreqRec(), rate, [rate, kGain](double f) {
            return Butterworth(true, 2, 100, f, rate) * kGain * kScaleRatio;
          });
      EXPECT_GT(errors.bins, 200);
      EXPECT_LT(errors.magnitude_db, 0.05);
      EXPECT_LT(errors.phase_deg, 0.5);
    }
  }
}

// ---- ReSync: the chirp normalised by the ideal stimulus ----

struct ResyncRun {
  std::int32_t fft;
  int latency;
  bool direct;  // the direct response (no window), else through the impulse (the default window)
  int record_bits = 24;  // played at 24 bits
};

std::string Describe(const ResyncRun& run) {
  return "FFT " + std::to_string(run.fft) + ", latency " + std::to_string(run.latency) +
         (run.direct ? ", direct, " : ", impulse, ") + std::to_string(run.record_bits) +
         "-bit record";
}

// Both paths at two record lengths and two latencies, and a record resolution below the play's.
constexpr ResyncRun kResyncRuns[] = {
    {4096, 0, true},     {4096, 1500, true},      {32768, 0, true},  {32768, 1500, true},
    {4096, 0, false},    {4096, 1500, false},     {32768, 0, false}, {32768, 1500, false},
    {4096, 0, true, 16}, {32768, 1500, false, 16}};

// The ReSync chirp's frequency response of a bench (the card's latency added), normalised by the
// ideal stimulus or by input 2 as recorded.
void MeasureResyncResponse(const std::string& bench, const ResyncRun& run, bool ideal,
                           TDataMeas& response) {
  SCOPED_TRACE(ideal ? "ideal" : "reference");
  ControllerRig rig("[Card]\nLatency=" + std::to_string(run.latency) + "\n" + bench);
  rig.audio().SelectResolution(run.record_bits, WaveDirection::kRecord);
  ASSERT_NO_FATAL_FAILURE(Select(rig, 0, 8));
  MeasurementController& controller = rig.controller();
  controller.SetFftSize(run.fft);
  controller.Acquisition().use_ideal_norm = ideal;
  if (run.direct) controller.Acquisition().window = kNoWindow;
  ASSERT_NO_FATAL_FAILURE(MeasureAveraged(rig, 1));
  response = controller.FreqRec();
}

// Input 1 through a high-pass at half gain, input 2 a wire from output 1: the wire delivers the
// ideal stimulus to the rounding of the capture, so both normalisations read the same response,
// and that is the filter's.
TEST(BenchTruthTest, OverAWireTheIdealAndTheReferenceNormalisationsAgree) {
  const std::string bench = "[Input1]\nFilter=highpass 2 100\nGain=0.5\n[Input2]\nSource=Output1\n";
  const auto filter = [](double f) {
    return Butterworth(true, 2, 100, f, kFs) * 0.5L * kScaleRatio;
  };
  for (const ResyncRun& run : kResyncRuns) {
    SCOPED_TRACE(Describe(run));
    TDataMeas ideal;
    TDataMeas reference;
    ASSERT_NO_FATAL_FAILURE(MeasureResyncResponse(bench, run, true, ideal));
    ASSERT_NO_FATAL_FAILURE(MeasureResyncResponse(bench, run, false, reference));
    const ResponseErrors errors = CompareOverTheBand(ideal, kFs, filter);
    EXPECT_GT(errors.bins, 200);
    EXPECT_LT(errors.magnitude_db, 0.05);
    EXPECT_LT(errors.phase_deg, 0.5);
    ASSERT_EQ(Column(ideal, 0), Column(reference, 0));
    const ResponseErrors difference = CompareOverTheBand(ideal, kFs, [&reference](double f) {
      const std::size_t k = NearestBin(reference, f);
      return std::polar<long double>(Column(reference, 1)[k], Column(reference, 2)[k] * kPi / 180);
    });
    // A 16-bit record rounds to steps of 256 counts of the capture.
    const double step = run.record_bits == 16 ? 256.0 : 1.0;
    EXPECT_LT(difference.magnitude_db, Db(1.0 + 1e-6 * step));
    EXPECT_LT(difference.phase_deg, 1e-4 * step);
    // The rounding differs from bin to bin but averages out over the band: a level off by one
    // step of full scale (1.2e-7, 3e-5 for 16 bits) would show in the mean.
    EXPECT_LT(std::abs(difference.mean_magnitude_db), Db(1.0 + 1e-8 * step));
  }
}

// A loopback that is no wire: input 2 through a peaking filter, at a quarter of the level and 3
// samples late. The ideal normalisation still reads input 1's own filter at its absolute gain,
// only 3 samples early (the sweep is placed where input 2 shows it); the reference
// normalisation reads the ratio of the two inputs' responses.
TEST(BenchTruthTest, OverALoopbackThatIsNoWireTheIdealNormalisationReadsInputOneAlone) {
  const std::string bench =
      "[Input1]\nFilter=highpass 2 100\nGain=0.5\n"
      "[Input2]\nSource=Output1\nFilter=peak 3000 6 1\nGain=0.25\nDelay=3\n";
  const auto input1 = [](double f) {
    return Butterworth(true, 2, 100, f, kFs) * 0.5L * kScaleRatio *
           std::polar(1.0L, 2 * kPi * f * 3 / kFs);
  };
  const auto ratio = [&input1](double f) { return input1(f) / (Peak(3000, 6, 1, f) * 0.25L); };
  for (const ResyncRun& run : kResyncRuns) {
    SCOPED_TRACE(Describe(run));
    for (const bool ideal : {true, false}) {
      SCOPED_TRACE(ideal ? "ideal" : "reference");
      TDataMeas response;
      ASSERT_NO_FATAL_FAILURE(MeasureResyncResponse(bench, run, ideal, response));
      const ResponseErrors errors = ideal ? CompareOverTheBand(response, kFs, input1)
                                          : CompareOverTheBand(response, kFs, ratio);
      EXPECT_GT(errors.bins, 200);
      EXPECT_LT(errors.magnitude_db, 0.05);
      EXPECT_LT(errors.phase_deg, 0.5);
    }
  }
}

// A chirp repeats at the record length, so each record holds one sweep's response and the
// silence it decays in, and the deconvolved impulse is the bench's: through a low-pass whose
// response falls far below the top of the band, its floor beyond 5 ms from the peak lies more
// than 90 dB down, and its spectrum (the impulse starts d samples in, at t = 0) is the filter's,
// for the ReSync chirp and the synchronous one, at every record length, latency and rate.
TEST(BenchTruthTest, ChirpImpulseIsTheFilterWithAFloorFarBelowItsPeak) {
  struct Setting {
    std::int32_t fft;
    int latency;
  };
  constexpr Setting kSettings[] = {{4096, 0}, {4096, 1500}, {131072, 0}, {131072, 1500}};
  for (const int stim_code : {0, 17}) {
    for (const int rate : {44100, 48000, 96000}) {
      for (const auto [fft, latency] : kSettings) {
        SCOPED_TRACE(testing::Message() << "stimulus " << stim_code << ", " << rate << " Hz, FFT "
                                        << fft << ", latency " << latency);
        // The synchronous chirp's sync code comes back on input 2.
        ControllerRig rig("[Card]\nLatency=" + std::to_string(latency) +
                              "\n[Input1]\nFilter=lowpass 4 8000\n" +
                              (stim_code == 17 ? "[Input2]\nSource=Output2\n" : ""),
                          rate);
        ASSERT_NO_FATAL_FAILURE(Select(rig, stim_code, 3));
        rig.controller().SetFftSize(fft);
        ASSERT_NO_FATAL_FAILURE(MeasureAveraged(rig, 1));
        const TDataMeas& impulse = rig.controller().TimeRec();
        const DataArray& h = Column(impulse, 0);
        const auto peak = static_cast<std::size_t>(
            std::max_element(h.begin(), h.end(),
                             [](double l, double r) { return std::abs(l) < std::abs(r); }) -
            h.begin());
        const auto tail_start = peak + static_cast<std::size_t>(0.005 * rate);
        ASSERT_LT(tail_start, h.size());
        const double floor = std::abs(
            *std::max_element(h.begin() + static_cast<std::ptrdiff_t>(tail_start), h.end(),
                              [](double l, double r) { return std::abs(l) < std::abs(r); }));
        EXPECT_LT(Db(floor / std::abs(h[peak])), -90.0);

        // The impulse's spectrum, relative to 1 kHz, by a direct sum over its samples.
        const auto spectrum = [&](double f) {
          Complex sum = 0;
          for (std::size_t n = 0; n < h.size(); ++n) {
            const long double t = impulse.FStartTime + static_cast<long double>(n) / rate;
            sum += static_cast<long double>(h[n]) * std::polar(1.0L, -2 * kPi * f * t);
          }
          return sum / Butterworth(false, 4, 8000, f, rate);
        };
        const Complex reference = spectrum(1000.0);
        for (const double f : {30.0, 100.0, 3000.0, 10000.0, 0.3 * rate}) {
          const Complex error = spectrum(f) / reference;
          EXPECT_NEAR(Db(std::abs(error)), 0.0, 0.05) << f << " Hz";
          EXPECT_NEAR(static_cast<double>(std::arg(error) * 180 / kPi), 0.0, 0.5) << f << " Hz";
        }
      }
    }
  }
}

// The asynchronous impulse types correlate each record with the sweep and move the onset they
// find to the converter delay: as long as the record holds the whole sweep, the impulse starts at
// t = 0 and is the same, to rounding, whatever the card's latency.
TEST(BenchTruthTest, AsynchronousImpulseStartsAtTimeZeroWhateverTheLatency) {
  for (const int acq_type : {25, 26}) {
    std::optional<DataArray> first;
    for (const int latency : {0, 1500, 3000}) {
      SCOPED_TRACE(testing::Message() << "type " << acq_type << ", latency " << latency);
      ControllerRig rig("[Card]\nLatency=" + std::to_string(latency) +
                        "\n[Input1]\nFilter=lowpass 4 8000\n");
      ASSERT_NO_FATAL_FAILURE(Select(rig, 0, acq_type));
      rig.controller().Acquisition().acq_size = 32768;
      ASSERT_NO_FATAL_FAILURE(MeasureAveraged(rig, 1));
      const TDataMeas& impulse = rig.controller().TimeRec();
      const DataArray& h = Column(impulse, 0);
      const double peak = std::abs(*std::max_element(
          h.begin(), h.end(), [](double l, double r) { return std::abs(l) < std::abs(r); }));
      const auto onset =
          std::find_if(h.begin(), h.end(), [peak](double v) { return std::abs(v) > 0.15 * peak; }) -
          h.begin();
      EXPECT_EQ(impulse.FStartTime, -kConverterDelay / kFs);
      EXPECT_EQ(onset, kConverterDelay);
      if (!first) first = h;
      ASSERT_EQ(h.size(), first->size());
      for (std::size_t i = 0; i < h.size(); ++i) {
        ASSERT_NEAR(h[i], (*first)[i], 1e-12 * peak) << "sample " << i;
      }
    }
  }
}

}  // namespace
}  // namespace vireon
