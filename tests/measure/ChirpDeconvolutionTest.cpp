/*
 * Tests the chirp deconvolution routines by feeding them known records and checking each output
 * against values computed here. The helpers build the full-band chirp, pass it through sparse FIR
 * taps into a record, and find peaks and autocorrelations, so every expected sample or bin follows
 * from the taps chosen. The cases cover capture sizing, the log sweep reference and its spectrum,
 * refused inputs, and synchronous single-channel deconvolution. They also cover the two-channel
 * resync response, with and without a time window and with an ideal stimulus, and asynchronous
 * impulse recovery, where each onset is moved to the converter delay d.
 */
#include "measure/analysis/ChirpDeconvolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/VireonError.h"
#include "record/Averaging.h"
#include "record/NumericHelpers.h"
#include "record/RecordFixtures.h"
#include "stimulus/generators/ChirpGenerator.h"

namespace vireon {
namespace {

constexpr int kRate = 48000;
constexpr std::int32_t kChirpLength = 4800;  // 0.1 s
constexpr std::int32_t kDelay = 56;          // converter filter delay d

// The full-band log sweep the impulse acquisitions play: fs/L up to fs/2 - fs/L.
ChirpSweepParameters FullBandSweep(bool linear = false) {
  // The lowest frequency is one cycle per chirp length, 48000 / 4800 = 10 Hz, and the top stays
  // the same 10 Hz below Nyquist: 23990 Hz.
  const double f1 = static_cast<double>(kRate) / kChirpLength;
  return {.start_hz = f1,
          .stop_hz = kRate / 2.0 - f1,
          .length = kChirpLength,
          .play_rate = kRate,
          .linear = linear};
}

std::vector<double> FullBandChirp(bool linear = false) {
  return BuildChirpArray(FullBandSweep(linear), kChirpLength);
}

struct Tap {
  std::int32_t delay;
  double gain;
};

// The signal through an FIR of sparse taps, placed `offset` samples into a record of `length`,
// summed in long double.
std::vector<double> Recording(const std::vector<double>& signal, const std::vector<Tap>& taps,
                              std::int32_t offset, std::int32_t length) {
  // Taps are accumulated in long double and converted once at the end, so overlapping taps add
  // without an intermediate double rounding.
  std::vector<long double> sum(static_cast<std::size_t>(length), 0.0L);
  for (const Tap& tap : taps) {
    for (std::size_t i = 0; i < signal.size(); ++i) {
      // Each tap shifts the whole signal by offset + delay; samples that land past `length` are
      // dropped at the next line, so a short record truncates the chirp's tail.
      const std::size_t at = i + static_cast<std::size_t>(offset + tap.delay);
      if (at < sum.size()) sum[at] += static_cast<long double>(tap.gain) * signal[i];
    }
  }
  return {sum.begin(), sum.end()};
}

// std::max_element returns the first of equal maxima, so ties resolve to the earliest index.
std::int32_t PeakIndex(const std::vector<double>& x) {
  const auto peak = std::max_element(
      x.begin(), x.end(), [](double l, double r) { return std::fabs(l) < std::fabs(r); });
  return static_cast<std::int32_t>(peak - x.begin());
}

// Σ s[i]·s[i + lag], the chirp's autocorrelation.
double Autocorrelation(const std::vector<double>& s, std::int32_t lag) {
  long double sum = 0.0L;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The lag may be negative; j is formed in 64 bits so that it can go below zero and be rejected
    // rather than wrap.
    const auto j = static_cast<std::int64_t>(i) + lag;
    if (j >= 0 && j < static_cast<std::int64_t>(s.size())) {
      sum += static_cast<long double>(s[i]) * s[static_cast<std::size_t>(j)];
    }
  }
  return static_cast<double>(sum);
}

// Worked cases: 9600 × 2.2 = 21120 rounds up to 32768; 9600 × 1.2 = 11520 to 16384; at a record
// rate twice the play rate 9600 × 2 × 1.2 = 23040 to 32768; 1000 × 1.2 is far below 65536, so the
// FFT size is returned.
TEST(ChirpCaptureLengthTest, NextPowerOfTwoOfTheScaledStimulusOrTheFftSize) {
  struct Case {
    int record_rate, play_rate;
    std::int32_t stimulus_length;
    double k;
    std::int32_t fft_size, expected;
  };
  for (const Case& c : {Case{48000, 48000, 9600, 2.2, 4096, 32768},   // 21120
                        Case{48000, 48000, 9600, 1.2, 4096, 16384},   // 11520
                        Case{96000, 48000, 9600, 1.2, 4096, 32768},   // 23040
                        Case{48000, 48000, 1000, 1.2, 65536, 65536},  // the FFT size wins
                        Case{48000, 48000, 8192, 1.0, 256, 8192}}) {  // already a power of two
    EXPECT_EQ(ChirpCaptureLength(c.record_rate, c.play_rate, c.stimulus_length, c.k, c.fft_size),
              c.expected)
        << c.record_rate << "/" << c.play_rate << " × " << c.stimulus_length << " × " << c.k;
  }
}

// For 0.2 s at 48 kHz the sweep has 9600 samples and starts at 48000 / 9600 = 5 Hz, ending 5 Hz
// below Nyquist; the spectrum holds 32768 / 2 + 1 bins.
TEST(SweepReferenceTest, ConstantsAt48kHzFor200ms) {
  const SweepReference ref = MakeSweepReference(0.2, kRate, kRate, 4096, false);
  EXPECT_EQ(ref.length, 9600);
  EXPECT_DOUBLE_EQ(ref.start_hz, 5.0);
  EXPECT_DOUBLE_EQ(ref.stop_hz, 23995.0);
  EXPECT_NEAR(ref.log_constant, 0.0236, 0.00005);
  // The log constant times ln 2, about 16.4 ms, is how far the second harmonic's impulse leads the
  // linear one.
  EXPECT_NEAR(ref.log_constant * std::numbers::ln2, 0.0164, 0.00005);  // 2nd harmonic lead
  EXPECT_EQ(ref.capture_length, 32768);
  ASSERT_EQ(ref.spectrum.size(), 16385u);
}

TEST(SweepReferenceTest, SweepFollowsTheClosedFormPhaseAndItsSpectrumTheDft) {
  const SweepReference ref = MakeSweepReference(0.2, kRate, kRate, 4096, false);
  // φ(i) = ω0·(u^i − 1)/(u − 1), the sum of the geometric steps.
  const long double u = std::pow(23995.0L / 5.0L, 1.0L / 9600);
  const long double w0 = 2 * std::numbers::pi_v<long double> * 5.0L / kRate;
  for (std::size_t i : {0u, 1u, 2400u, 4800u, 9599u}) {
    const long double phase = w0 * (std::pow(u, static_cast<long double>(i)) - 1) / (u - 1);
    EXPECT_NEAR(ref.sweep[i], static_cast<double>(std::sin(phase)), 1e-9) << i;
  }
  const auto n = static_cast<long double>(ref.capture_length);
  // Bins 0 and 16384 are DC and Nyquist of the 32768-point capture; the sweep is taken as
  // zero-padded to that length.
  for (std::size_t k : {0u, 1u, 1000u, 16384u}) {
    std::complex<long double> sum = 0;
    for (std::size_t i = 0; i < ref.sweep.size(); ++i) {
      const long double angle = -2 * std::numbers::pi_v<long double> *
                                static_cast<long double>((k * i) % ref.capture_length) / n;
      sum += std::polar<long double>(ref.sweep[i], angle);
    }
    EXPECT_NEAR(ref.spectrum[k].real(), static_cast<double>(sum.real()), 1e-8) << k;
    EXPECT_NEAR(ref.spectrum[k].imag(), static_cast<double>(sum.imag()), 1e-8) << k;
  }
  const SweepReference reversed = MakeSweepReference(0.2, kRate, kRate, 4096, true);
  // The reversed reference is the same sweep read backwards, sample for sample.
  for (std::size_t j : {0u, 17u, 9599u}) EXPECT_EQ(reversed.sweep[j], ref.sweep[9599 - j]);
}

// Passes only if make() throws VireonError with exactly this message; returning normally records a
// failure, and any other exception escapes and fails the test.
void ExpectChirpArraysError(const auto& make) {
  try {
    make();
    ADD_FAILURE() << "no error";
  } catch (const VireonError& e) {
    EXPECT_STREQ(e.what(), "Error: Could not initialize Chirp Arrays.");
  }
}

TEST(ChirpSpectraTest, RefusesWhatCannotBeBuilt) {
  const std::vector<double> chirp(600, 0.5);
  ExpectChirpArraysError([&] { PrepareChirpSpectra({}, 4096, kDelay); });
  ExpectChirpArraysError([&] { PrepareChirpSpectra(chirp, 3000, kDelay); });  // not 2^n
  // 512 is a power of two but shorter than the 600-sample chirp.
  ExpectChirpArraysError([&] { PrepareChirpSpectra(chirp, 512, kDelay); });   // shorter
  ExpectChirpArraysError([&] { PrepareChirpSpectra(chirp, 0, kDelay); });
  // 0.00001 s at 48 kHz is under half a sample, too short to build a sweep.
  ExpectChirpArraysError([&] { MakeSweepReference(0.00001, kRate, kRate, 4096, false); });
}

TEST(SynchronousChirpTest, RecoversTheTapsDSamplesInNormalisedToTheOutputLevel) {
  const std::vector<double> chirp = FullBandChirp();
  // 4800 × 1.2 = 5760, and the next power of two is 8192.
  const std::int32_t n = ChirpCaptureLength(kRate, kRate, kChirpLength, 1.2, 4096);
  ASSERT_EQ(n, 8192);
  const ChirpSpectra spectra = PrepareChirpSpectra(chirp, n, kDelay);
  const double level_db = -6.0;
  // -6 dB gives an amplitude of about 0.501; the taps below are scaled by it so that normalising
  // by the output level brings them back to 0.8 and -0.3.
  const double amplitude = std::pow(10.0, level_db / 20.0);
  // A capture shorter than N, as a non-power-of-two acquisition size gives it.
  TDataMeas pass = fixtures::TimeRecord(
      kRate, 0.0, {Recording(chirp, {{10, 0.8 * amplitude}, {25, -0.3 * amplitude}}, 0, 7000)});

  DeconvolveSynchronousChirp(pass, spectra, amplitude, kDelay);

  // The 7000-sample capture is expected to come back padded to the full N points.
  ASSERT_EQ(pass.FNumPoints, n);
  const std::vector<double>& h = pass.FFields[0].Values;
  ASSERT_EQ(h.size(), static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    // Each tap is expected at its own delay plus d: indices 66 and 81, and zero everywhere else
    // within 1e-6.
    const double expected = i == kDelay + 10 ? 0.8 : i == kDelay + 25 ? -0.3 : 0.0;
    ASSERT_NEAR(h[static_cast<std::size_t>(i)], expected, 1e-6) << i;
  }
  // The time axis starts at -d/fs, so the sample at index d is time zero and a tap's index minus d
  // is its delay.
  EXPECT_DOUBLE_EQ(pass.FStartTime, -56.0 / kRate);
  EXPECT_DOUBLE_EQ(pass.FDelayA, -56.0 / kRate);
  EXPECT_DOUBLE_EQ(pass.FEndX, (n - 1 - 56.0) / kRate);
}

// Channel A = gain × the chirp `delay` samples later than channel B.
TDataMeas ResyncPass(double gain, std::int32_t delay, std::int32_t length, std::uint8_t window) {
  const std::vector<double> chirp = FullBandChirp();
  TDataMeas pass = fixtures::TimeRecord(
      kRate, 0.0,
      {Recording(chirp, {{delay, gain}}, 100, length), Recording(chirp, {{0, 1.0}}, 100, length)});
  pass.FWindowType = window;
  pass.FFields[0].InputKind = 0;  // microphone 1
  pass.FFields[1].InputKind = 2;  // a line input: never corrected
  return pass;
}

struct DirectCase {
  std::string name;
  double gain;
  // Constant full-resolution tables of microphone 1 and of the late normalisation.
  std::optional<std::complex<double>> mic1_table;
  std::optional<std::complex<double>> late_table;
  // The expected magnitude as a plain ratio and the phase offset in degrees, before the delay's
  // linear phase is added.
  double expected_magnitude, expected_phase_offset;
};

// A full-resolution table source holding constant tables for the FFT length asked for.
FullCorrectionSource ConstantTables(std::optional<std::complex<double>> mic1,
                                    std::optional<std::complex<double>> late,
                                    std::vector<TFullMicDat>& kept) {
  // Instances are indexed from 1, so instance − 1 picks a slot; the vector is captured by
  // reference and must outlive the returned source.
  kept.resize(3);
  return [mic1, late, &kept](FullCorrectionInstance instance, std::int32_t n,
                             std::int32_t fs) -> const TFullMicDat* {
    // Any instance other than microphone 1 and the late normalisation gets no table, as does one
    // whose optional is empty.
    const std::optional<std::complex<double>> value =
        instance == FullCorrectionInstance::kMic1            ? mic1
        : instance == FullCorrectionInstance::kLateNormalize ? late
                                                             : std::nullopt;
    if (!value) return nullptr;
    TFullMicDat& table = kept[static_cast<std::size_t>(instance) - 1];
    // Both tables are filled with n/2 + 1 equal bins, so the correction is the same complex factor
    // at every frequency.
    table = {n, fs, "constant", DataArray(static_cast<std::size_t>(n / 2 + 1), value->real()),
             DataArray(static_cast<std::size_t>(n / 2 + 1), value->imag())};
    return &table;
  };
}

TEST(ChirpResyncTest, WithoutWindowGivesTheRatioAndTheDelaysPhaseSlope) {
  constexpr std::int32_t kShift = 30;
  const std::int32_t n = 16384;  // the capture of 12000 samples padded to a power of two
  const std::complex<double> two_at_30 = std::polar(2.0, std::numbers::pi / 6);
  // With 2∠30° for microphone 1, a ratio of 0.5 is expected to read 1.0 at +30°; adding the late
  // table 0.25∠−90° turns that into 0.25 at −60°.
  for (const DirectCase& c :
       {DirectCase{"plain", 0.5, std::nullopt, std::nullopt, 0.5, 0.0},
        DirectCase{"microphone 1 corrected", 0.5, two_at_30, std::nullopt, 1.0, 30.0},
        DirectCase{"late normalized after the microphone", 0.5, two_at_30,
                   std::polar(0.25, -std::numbers::pi / 2), 0.25, -60.0}}) {
    SCOPED_TRACE(c.name);
    AnalysisContext context;
    std::vector<TFullMicDat> tables;
    context.FullCorrection = ConstantTables(c.mic1_table, c.late_table, tables);
    TDataMeas pass = ResyncPass(c.gain, kShift, 12000, 0);
    TDataMeas freq_rec;
    freq_rec.FAvgTarget = 1;

    // With no window set, the call fills the frequency record and is expected to return true.
    EXPECT_TRUE(ChirpResyncResponse(pass, freq_rec, std::nullopt, 0.0, kDelay, context));

    ASSERT_EQ(freq_rec.FNumPoints, n / 2);
    ASSERT_EQ(freq_rec.FNumFields, 3);
    EXPECT_EQ(freq_rec.FFields[1].Name, "Frequency Domain Mag[A]");
    EXPECT_EQ(freq_rec.FFields[2].Name, "Frequency Domain Ang[A]");
    EXPECT_EQ(freq_rec.FFields[2].Units, "\xB0");
    EXPECT_EQ(freq_rec.FTitle, "Frequency Response Data");
    // The first point is bin 1, fs/N ≈ 2.93 Hz, and the axis ends at 0.499 of the rate.
    EXPECT_DOUBLE_EQ(freq_rec.FStartTime, kRate / static_cast<double>(n));
    EXPECT_DOUBLE_EQ(freq_rec.FEndX, 0.499 * kRate);
    EXPECT_EQ(freq_rec.FFields[1].Values[0], 0.0);
    for (std::int32_t j = 1; j < n / 2; ++j) {
      const auto k = static_cast<std::size_t>(j);
      const double f = kRate * static_cast<double>(j) / n;
      ASSERT_DOUBLE_EQ(freq_rec.FFields[0].Values[k], f);
      ASSERT_NEAR(freq_rec.FFields[1].Values[k], c.expected_magnitude, 1e-6) << j;
      // A 30-sample lag adds a phase of −360·f·30/fs degrees; at 1600 Hz that is exactly one turn.
      const double expected_phase = c.expected_phase_offset - 360.0 * f * kShift / kRate;
      const double phase = freq_rec.FFields[2].Values[k];
      ASSERT_NEAR(NearestTurn(expected_phase, phase), expected_phase, 1e-5) << j;
    }
  }
}

// Both passes share the same 30-sample delay and so the same phase; their complex mean has
// magnitude (0.5 + 0.7) / 2 = 0.6.
TEST(ChirpResyncTest, WithoutWindowAveragesSuccessivePassesAsComplexValues) {
  AnalysisContext context;
  TDataMeas freq_rec;
  freq_rec.FAvgType = kAverageCoh;
  freq_rec.FAvgTarget = 2;
  TDataMeas first = ResyncPass(0.5, 30, 16384, 0);
  TDataMeas second = ResyncPass(0.7, 30, 16384, 0);
  ChirpResyncResponse(first, freq_rec, std::nullopt, 0.0, kDelay, context);
  ChirpResyncResponse(second, freq_rec, std::nullopt, 0.0, kDelay, context);
  EXPECT_EQ(freq_rec.FAvgCount, 2);
  for (std::size_t k : {1u, 100u, 5000u}) {
    EXPECT_NEAR(freq_rec.FFields[1].Values[k], 0.6, 1e-6) << k;
  }
}

TEST(ChirpResyncTest, WithAWindowGivesTheImpulseDSamplesInWithTheHarmonicTailCut) {
  AnalysisContext context;
  const std::int32_t n = 16384;
  TDataMeas pass = ResyncPass(0.5, 30, n, 3);
  // The window limits are set outside the record to check that they are reset to the trimmed
  // length below.
  pass.FWinStart = -5;
  pass.FWinEnd = 20000;
  const ChirpSweepParameters sweep = FullBandSweep();
  // log2(23990 / 10) / 0.1 s ≈ 112.3 octaves per second.
  const double octaves_per_second =
      std::log2(sweep.stop_hz / sweep.start_hz) / (static_cast<double>(kChirpLength) / kRate);

  TDataMeas unused;
  // With a window the pass itself becomes the impulse response, and the call returns false without
  // touching the frequency record.
  EXPECT_FALSE(
      ChirpResyncResponse(pass, unused, std::nullopt, octaves_per_second, kDelay, context));

  // The fifth harmonic leads by log2(5) / 112.3 ≈ 20.7 ms, about 992.6 samples; + 1 and truncation
  // make the cut 993, leaving 15391 samples.
  const auto cut = static_cast<std::int32_t>(kRate * std::log2(5.0) / octaves_per_second + 1);
  const std::int32_t length = n - cut;
  ASSERT_EQ(pass.FNumPoints, length);
  ASSERT_EQ(pass.FFields[0].Values.size(), static_cast<std::size_t>(length));
  EXPECT_EQ(pass.FNumFields, 1);
  // Channel B's samples are expected to be cleared once A holds the impulse.
  EXPECT_TRUE(pass.FFields[1].Values.empty());
  // The peak sits at d plus A's 30-sample lag behind B, index 86.
  EXPECT_EQ(PeakIndex(pass.FFields[0].Values), kDelay + 30);
  // The response is faded out by a raised cosine from 0.45 to 0.499 of the rate and dropped
  // above: the impulse of a flat response peaks at its level times the share of the band kept,
  // 0.9 below the fade and half of the fade's 0.098.
  EXPECT_NEAR(pass.FFields[0].Values[kDelay + 30], 0.5 * (0.9 + 0.049), 0.0005);
  EXPECT_DOUBLE_EQ(pass.FStartTime, -56.0 / kRate);
  EXPECT_DOUBLE_EQ(pass.FDelayA, -56.0 / kRate);
  EXPECT_DOUBLE_EQ(pass.FEndX, (length - 1 - 56.0) / kRate);
  // The peak time is measured from time zero at index d: 30 / fs.
  EXPECT_DOUBLE_EQ(pass.FPeakTime[0], 30.0 / kRate);
  EXPECT_EQ(pass.FXUnits, "sec");
  EXPECT_EQ(pass.FWinStart, 0);
  EXPECT_EQ(pass.FWinEnd, length - 1);
}

// At 0.01 octaves per second the cut is about 11 million samples against a 4096-sample record.
TEST(ChirpResyncTest, HarmonicCutOfANarrowSweepLeavesTwoSamples) {
  // At 0.01 octaves per second the fifth harmonic lies hours away: the cut would exceed the record.
  AnalysisContext context;
  TDataMeas pass = ResyncPass(0.5, 30, 4096, 3);
  TDataMeas unused;
  ChirpResyncResponse(pass, unused, std::nullopt, 0.01, kDelay, context);
  ASSERT_EQ(pass.FNumPoints, 2);
  ASSERT_EQ(pass.FFields[0].Values.size(), 2u);
  EXPECT_TRUE(std::isfinite(pass.FFields[0].Values[0]));
  // Two samples from index 0 give an end time of (1 − 56) / fs.
  EXPECT_DOUBLE_EQ(pass.FEndX, (1 - 56.0) / kRate);
}

// Uniform noise in ±amplitude from a fixed linear congruential sequence.
std::vector<double> Noise(double amplitude, std::int32_t length) {
  std::vector<double> values(static_cast<std::size_t>(length));
  // A fixed seed makes the noise identical on every run.
  std::uint32_t state = 12345;
  for (double& v : values) {
    state = state * 1664525u + 1013904223u;
    // Dividing by 2^32 maps the 32-bit state into [0, 1), then into ±amplitude.
    v = amplitude * (2.0 * state / 4294967296.0 - 1.0);
  }
  return values;
}

// With the ideal stimulus the loopback only times the sweep: A is divided by the unit sweep at
// the ideal's amplitude placed where B shows it, whatever B's level and shape. Without a sweep
// on B the sweep is placed where A shows it, and A's delay goes from the response.
TEST(ChirpResyncTest, IdealStimulusTakesOnlyTheTimingFromTheLoopback) {
  constexpr std::int32_t kShift = 30;  // A lags B
  constexpr double kGain = 0.5;
  constexpr double kAmplitude = 4.0;
  const std::int32_t n = 16384;
  const std::vector<double> chirp = FullBandChirp();
  const ChirpSpectra spectra = PrepareChirpSpectra(chirp, n, kDelay);
  // The ideal stimulus is the chirp's own spectrum at amplitude 4, so a gain of 0.5 is expected to
  // read 0.125 at every bin.
  const IdealStimulus ideal{.sweep = spectra.spectrum, .amplitude = kAmplitude};
  struct Case {
    std::string name;
    std::vector<double> loopback;
    std::int32_t delay;  // left in the response
  };
  // The first loopback has a sweep at a quarter level with an echo, so only its timing should
  // count and A's 30-sample lag stays in the phase; silence and noise carry no sweep, so the delay
  // is removed.
  const Case cases[] = {
      {"a quarter of the level with an echo", Recording(chirp, {{0, 0.25}, {7, -0.1}}, 100, n),
       kShift},
      {"silence", std::vector<double>(n, 0.0), 0},
      {"noise alone", Noise(0.3, n), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDataMeas pass =
        fixtures::TimeRecord(kRate, 0.0, {Recording(chirp, {{kShift, kGain}}, 100, n), c.loopback});
    pass.FWindowType = 0;
    TDataMeas freq_rec;
    freq_rec.FAvgTarget = 1;
    AnalysisContext context;

    EXPECT_TRUE(ChirpResyncResponse(pass, freq_rec, ideal, 0.0, kDelay, context));

    ASSERT_EQ(freq_rec.FNumPoints, n / 2);
    for (std::int32_t j = 1; j < n / 2; ++j) {
      const auto k = static_cast<std::size_t>(j);
      const double f = kRate * static_cast<double>(j) / n;
      ASSERT_NEAR(freq_rec.FFields[1].Values[k], kGain / kAmplitude, 1e-9) << j;
      const double expected_phase = -360.0 * f * c.delay / kRate;
      const double phase = freq_rec.FFields[2].Values[k];
      ASSERT_NEAR(NearestTurn(expected_phase, phase), expected_phase, 1e-6) << j;
    }
  }
}

TEST(AsynchronousImpulseTest, MovesTheEarlierChannelOnsetToD) {
  // A linear sweep's autocorrelation is a clean spike, so each onset is the first tap.
  const std::vector<double> chirp = FullBandChirp(true);
  // 8192 is already a power of two; the recovered record is then cut to 8192 / 1.2.
  const std::int32_t n = 8192;
  const ChirpSpectra spectra = PrepareChirpSpectra(chirp, n, kDelay);
  // The chirp starts at an unknown 700 samples; the device adds 20 samples of latency and an
  // echo 40 samples after its direct sound.
  TDataMeas pass = fixtures::TimeRecord(
      kRate, 0.0,
      {Recording(chirp, {{20, 0.5}, {60, 1.0}}, 700, n), Recording(chirp, {{0, 1.0}}, 700, n)});

  RecoverAsynchronousImpulse(pass, spectra, kDelay);

  const std::int32_t length = 6827;  // round(8192 / 1.2)
  ASSERT_EQ(pass.FNumPoints, length);
  const std::vector<double>& a = pass.FFields[0].Values;
  const std::vector<double>& b = pass.FFields[1].Values;
  ASSERT_EQ(a.size(), static_cast<std::size_t>(length));
  ASSERT_EQ(b.size(), static_cast<std::size_t>(length));
  // B, the earlier onset, is expected to be moved to d, with its peak equal to the chirp's energy,
  // the autocorrelation at lag 0.
  EXPECT_EQ(PeakIndex(b), kDelay);
  EXPECT_NEAR(b[kDelay], Autocorrelation(chirp, 0), 1e-6);
  for (std::int32_t j : {20, 60}) {
    // A's two taps 40 samples apart overlap through the autocorrelation's side lobes, so each
    // expected sample sums both contributions.
    const double expected = 0.5 * Autocorrelation(chirp, j - 20) + Autocorrelation(chirp, j - 60);
    EXPECT_NEAR(a[static_cast<std::size_t>(kDelay + j)], expected, 1e-6) << j;
  }
  EXPECT_DOUBLE_EQ(pass.FDelayA, -56.0 / kRate);
  EXPECT_DOUBLE_EQ(pass.FStartTime, -56.0 / kRate);
  // B's delay is reported positive d/fs while A's and the start time are −d/fs.
  EXPECT_DOUBLE_EQ(pass.FDelayB, 56.0 / kRate);
  EXPECT_DOUBLE_EQ(pass.FEndX, (length - 1 - 56.0) / kRate);
  EXPECT_DOUBLE_EQ(pass.FPeakTime[1], 0.0);
}

TEST(AsynchronousImpulseTest, LogSweepOnsetIsTheEarliestRiseWithinFiftyMillisecondsOfThePeak) {
  // A log sweep's autocorrelation carries its low-frequency weight as a broad skirt: the onset
  // lies where that skirt first exceeds 15 % of the peak.
  const std::vector<double> chirp = FullBandChirp();
  // 2400 samples is the fifty milliseconds of the search window at 48 kHz.
  const ChirpSpectra spectra = PrepareChirpSpectra(chirp, 8192, kDelay);
  TDataMeas pass = fixtures::TimeRecord(kRate, 0.0, {Recording(chirp, {{0, 1.0}}, 3000, 8192)});

  RecoverAsynchronousImpulse(pass, spectra, kDelay);

  const std::vector<double>& h = pass.FFields[0].Values;
  const std::int32_t peak = PeakIndex(h);
  const double threshold = 0.15 * std::fabs(h[static_cast<std::size_t>(peak)]);
  ASSERT_GE(peak, kDelay);
  ASSERT_LE(peak, kDelay + 2400);
  EXPECT_GT(std::fabs(h[kDelay]), threshold);
  // Every sample from up to 2400 before the peak up to d must stay under 15 % of the peak, so d is
  // the first rise above it.
  for (std::int32_t i = std::max(peak - 2400, 0); i < kDelay; ++i) {
    ASSERT_LE(std::fabs(h[static_cast<std::size_t>(i)]), threshold) << i;
  }
  // The peak is the chirp's autocorrelation at lag 0.
  EXPECT_NEAR(h[static_cast<std::size_t>(peak)], Autocorrelation(chirp, 0), 1e-6);
}

TEST(AsynchronousImpulseTest, OnsetSearchStopsAtTheFirstSample) {
  // The chirp starts with the record: the onset walk-back from the peak at 0 would run 2400
  // samples before the array.
  const std::vector<double> chirp = FullBandChirp();
  const ChirpSpectra spectra = PrepareChirpSpectra(chirp, 8192, kDelay);
  TDataMeas pass = fixtures::TimeRecord(kRate, 0.0, {Recording(chirp, {{0, 1.0}}, 0, 8192)});

  RecoverAsynchronousImpulse(pass, spectra, kDelay);

  ASSERT_EQ(pass.FNumPoints, 6827);
  EXPECT_EQ(PeakIndex(pass.FFields[0].Values), kDelay);
  // With the onset already at index 0, B's delay is expected to stay zero.
  EXPECT_EQ(pass.FDelayB, 0.0);
}

TEST(AsynchronousImpulseTest, ShortChirpSpectraLeaveThePassAlone) {
  const std::vector<double> chirp(100, 0.5);
  // 256 points give 256 / 2 + 1 = 129 bins, fewer than the 300-sample pass, which is then expected
  // to come back unchanged.
  const ChirpSpectra spectra = PrepareChirpSpectra(chirp, 256, kDelay);  // 129 bins
  const std::vector<double> samples = fixtures::Noise(300, 7);
  TDataMeas pass = fixtures::TimeRecord(kRate, 0.0, {samples});
  RecoverAsynchronousImpulse(pass, spectra, kDelay);
  EXPECT_EQ(pass.FNumPoints, 300);
  EXPECT_EQ(pass.FFields[0].Values, samples);
}

}  // namespace
}  // namespace vireon
