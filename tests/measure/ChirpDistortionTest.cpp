// Harmonic and intermodulation distortion from one chirp: the orders' tables, and measurements of
// memoryless polynomial benches on the simulated card through the controller, whose distortion
// levels are known in closed form, alone and with a linear filter before or after them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>

#include "ControllerRig.h"
#include "common/AtomicFile.h"
#include "measure/analysis/ChirpDistortion.h"
#include "record/DataTypes.h"
#include "support/CorrectionCurves.h"
#include "support/FilterTruth.h"

namespace vireon {
namespace {

constexpr double kFs = ControllerRig::kRate;
constexpr long double kPi = std::numbers::pi_v<long double>;
// The sweep's amplitude at the bench, in full-scale units: the reference chirp's 0.99 at the
// output gain 0 dB gives (0.999). Each sweep of the intermodulation pair has half of it.
constexpr double kAmplitude = 0.99 * 0.999;
// The benches halve their output after the polynomial, so that nothing clips at the input.
const std::string kBenchHead = "[Card]\nLatency=300\n[Input1]\nGain=0.5\n";

// ---- Measuring ----

struct Measured {
  TDataMeas freq;
  TDataMeas time;
};

struct Measurement {
  AcqType acq_type = AcqType::HarmonicDistortion;
  DistortionSettings settings{.denormalize = false};
  double chirp_seconds = 0.2;
  int rate = ControllerRig::kRate;
  bool shelf_microphone = false;  // the shelf's correction file loaded for microphone 1
};

Measured Measure(const std::string& bench, const Measurement& run) {
  ControllerRig rig(bench, run.rate);
  rig.stimulus.distortion = run.settings;
  rig.stimulus.chirp.time_length_s = run.chirp_seconds;
  MeasurementController& controller = rig.controller();
  if (run.shelf_microphone) {
    WriteFileAtomically(rig.Folder() / "shelf.frd",
                        CorrectionFileText(ShelfResponse, 10, 24000, 12));
    Notices notices;
    EXPECT_EQ(controller.Corrections().ReadConfigured(0, "shelf.frd", FileContext{}, notices),
              std::nullopt);
  }
  controller.SelectStimulus(StimCode::ChirpResync);
  EXPECT_TRUE(controller.SelectAcquisition(run.acq_type));
  controller.ClickStart();
  EXPECT_TRUE(controller.Running()) << (rig.messages.empty() ? "" : rig.messages.front());
  EXPECT_TRUE(rig.RunUntilStopped(60.0));
  EXPECT_TRUE(rig.messages.empty()) << rig.messages.front();
  return {controller.FreqRec(), controller.TimeRec()};
}

double Db(double ratio) { return 20.0 * std::log10(ratio); }

// The largest |error| in dB of a curve (a slice, or column 3 with slice -1) against truth(f) over
// f_lo .. f_hi.
struct CurveError {
  double worst_db = 0.0;
  double at_hz = 0.0;
  int bins = 0;
};

CurveError Compare(const TDataMeas& freq, int slice, double f_lo, double f_hi,
                   const std::function<double(double)>& truth) {
  CurveError e;
  const DataArray& x = freq.FFields[0].Values;
  const DataArray& curve =
      slice >= 0 ? freq.FSlices[static_cast<std::size_t>(slice)] : freq.FFields[3].Values;
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (x[k] < f_lo || x[k] > f_hi) continue;
    const double error = Db(curve[k]) - Db(truth(x[k]));
    if (!(std::abs(error) <= std::abs(e.worst_db))) {
      e.worst_db = error;
      e.at_hz = x[k];
    }
    ++e.bins;
  }
  return e;
}

#define EXPECT_WITHIN_DB(error, tolerance)                                             \
  do {                                                                                 \
    const CurveError e_ = (error);                                                     \
    EXPECT_GT(e_.bins, 10);                                                            \
    EXPECT_LE(std::abs(e_.worst_db), (tolerance)) << "worst at " << e_.at_hz << " Hz"; \
  } while (false)

// ---- Closed forms ----

// y = c1·x + c2·x² + c3·x³ driven by a·sin φ: the fundamental c1·a + 3/4·c3·a³, the second
// harmonic c2·a²/2 and the third c3·a³/4.
struct Cubic {
  double c2 = 0.0;
  double c3 = 0.0;
  double Fundamental(double a) const { return a + 0.75 * c3 * a * a * a; }
  double Hd2(double a = kAmplitude) const { return c2 * a * a / 2.0 / Fundamental(a); }
  double Hd3(double a = kAmplitude) const { return c3 * a * a * a / 4.0 / Fundamental(a); }
  // Driven by a·(sin α + sin β): the tone α at c1·a + 9/4·c3·a³, the difference tone c2·a² and
  // 2α − β at 3/4·c3·a³.
  double Im2(double a) const { return c2 * a * a / (a + 2.25 * c3 * a * a * a); }
  double Im3(double a) const { return 0.75 * c3 * a * a * a / (a + 2.25 * c3 * a * a * a); }
  std::string Bench(const std::string& more = "") const {
    return kBenchHead + "Polynomial=0 1 " + std::to_string(c2) + " " + std::to_string(c3) + "\n" +
           more;
  }
};

// A loudspeaker driver behind 10 Ω, as the bench's jig makes it: a linear filter before the
// polynomial. H = Z / (Rr + Z) by the bilinear transform without prewarping.
const std::string kDriverJig = "[Jig]\nRr=10\nLoad=driver 6 0.0005 80 4 0.6\n";
double DriverDivider(double f) {
  const long double re = 6, le = 0.0005, fs0 = 80, qms = 4, qes = 0.6;
  const std::complex<long double> s(0, 2.0L * kFs * std::tan(kPi * f / kFs));
  const long double lces = re / (2 * kPi * fs0 * qes);
  const long double cmes = 1 / ((2 * kPi * fs0) * (2 * kPi * fs0) * lces);
  const long double res = re * qms / qes;
  const std::complex<long double> z =
      re + s * le + 1.0L / (1.0L / res + 1.0L / (s * lces) + s * cmes);
  return static_cast<double>(std::abs(z / (10.0L + z)));
}

double Lowpass2k(double f) {
  return static_cast<double>(std::abs(Butterworth(false, 2, 2000, f, kFs)));
}

// ---- The orders' tables ----

TEST(ChirpDistortionTest, OrderTablesAt48kHzFor200ms) {
  const SweepReference sweep = MakeSweepReference(0.2, 48000, 48000, 4096, false);
  const double k = 0.2 / std::log(23995.0 / 5.0);
  EXPECT_NEAR(sweep.log_constant, k, 1e-12);
  EXPECT_NEAR(k, 0.0236, 5e-5);
  const double r = 0.925;
  OrderGeometry g{.fs = kFs,
                  .log_constant = k,
                  .ratio = r,
                  .pre_peak = 12,
                  .analysis_window_s = 0.01,
                  .maximize_windowing = true};
  struct Case {
    int order;
    double x;
    double window_s;
  };
  const Case cases[] = {
      {1, 1.0, 0.01},
      {2, 2.0, k * std::log(2.0) - 0.003},  // about 13.4 ms
      {3, 3.0, k * std::log(1.5)},
      {9, 9.0, k * std::log(9.0 / 8.0)},
      {51, 1.0, k * std::log(51.0 / 50.0)},
      {-2, 1.0 / r - 1.0, k * std::log(2.0)},          // f2 − f1
      {-3, 2.0 - 1.0 / r, 0.0},                        // 2f1 − f2: shorter than 3 ms
      {-4, 2.0 * (1.0 / r - 1.0), k * std::log(1.5)},  // 2(f2 − f1)
      {-5, 3.0 - 2.0 / r, k * std::log((2 - 1 / r) / (3 - 2 / r))},  // 3f1 − 2f2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    EXPECT_NEAR(FrequencyFactor(c.order, r), c.x, 1e-12);
    EXPECT_NEAR(OrderWindowLength(c.order, g), c.window_s, 1e-12);
  }
  EXPECT_NEAR(OrderWindowLength(2, g), 0.0134, 1e-4);
  // The second harmonic's impulse lies K·ln 2 (about 16.4 ms) before the linear one; its table
  // starts 3 ms and (P − P/2)/fs less far back.
  EXPECT_NEAR(OrderTimeOffset(2, g), k * std::log(2.0) - 0.003 - 6 / kFs, 1e-12);
  EXPECT_EQ(OrderTimeOffset(1, g), 0.0);
  EXPECT_NEAR(OrderTimeOffset(-2, g),
              -k * std::log(1 / r - 1) - 0.003 - (12 - 12 / (1 / r - 1)) / kFs, 1e-12);
  g.maximize_windowing = false;
  g.analysis_window_s = 0.005;
  EXPECT_NEAR(OrderWindowLength(3, g), 0.005, 1e-12) << "limited to the analysis window";
  EXPECT_EQ(PairSpacing(kFs, r, k), std::lround(kFs * std::log(1 / r) * k));
}

// ---- Harmonic distortion ----

struct HarmonicCase {
  const char* name;
  Cubic cubic;
  int slice;  // the order
  double f_lo, f_hi;
  double tolerance_db;
};

// Each order alone reads within a tenth of a dB or two from 100 Hz (200 Hz for the third) up to
// where its harmonic reaches 0.3 of the rate; with both present, each order's impulse tail
// reaches into the other's window and costs about 0.3 dB at 200 Hz.
const HarmonicCase kHarmonicCases[] = {
    {"second alone", {.c2 = 0.02}, 2, 100, 0.3 * kFs / 2, 0.15},
    {"third alone", {.c3 = 0.04}, 3, 200, 0.3 * kFs / 3, 0.25},
    {"second with third", {.c2 = 0.02, .c3 = 0.04}, 2, 200, 0.3 * kFs / 2, 0.35},
    {"third with second", {.c2 = 0.02, .c3 = 0.04}, 3, 200, 0.3 * kFs / 3, 0.3},
};

TEST(ChirpDistortionTest, HarmonicsOfAPolynomialReadTheirClosedForms) {
  for (const HarmonicCase& c : kHarmonicCases) {
    SCOPED_TRACE(c.name);
    const Measured m = Measure(c.cubic.Bench(), Measurement{});
    const double truth = c.slice == 2 ? c.cubic.Hd2() : c.cubic.Hd3();
    EXPECT_WITHIN_DB(Compare(m.freq, c.slice, c.f_lo, c.f_hi, [&](double) { return truth; }),
                     c.tolerance_db);
  }
}

// Other rates and a longer sweep: a 1 s sweep's longer windows hold the impulses' tails down to
// 50 Hz.
TEST(ChirpDistortionTest, HarmonicsAtOtherRatesAndSweepLengths) {
  const Cubic cubic{.c2 = 0.02, .c3 = 0.04};
  struct Case {
    int rate;
    double chirp_seconds;
    double f_lo;
  };
  for (const Case& c : {Case{44100, 0.2, 200}, Case{96000, 1.0, 50}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.chirp_seconds) + " s");
    const Measured m =
        Measure(cubic.Bench(), Measurement{.chirp_seconds = c.chirp_seconds, .rate = c.rate});
    EXPECT_WITHIN_DB(
        Compare(m.freq, 2, c.f_lo, 0.3 * c.rate / 2, [&](double) { return cubic.Hd2(); }), 0.35);
    EXPECT_WITHIN_DB(
        Compare(m.freq, 3, c.f_lo, 0.3 * c.rate / 3, [&](double) { return cubic.Hd3(); }), 0.35);
  }
}

TEST(ChirpDistortionTest, TotalsSumTheOrdersInPower) {
  const Cubic cubic{.c2 = 0.02, .c3 = 0.04};
  const Measured m = Measure(cubic.Bench(), Measurement{});
  const double hd2 = cubic.Hd2();
  const double hd3 = cubic.Hd3();
  const double f_hi = 0.3 * kFs / 3;
  EXPECT_WITHIN_DB(Compare(m.freq, 1, 200, f_hi, [&](double) { return std::hypot(hd2, hd3); }),
                   0.3);
  // The weighted total counts the third with 9/4 in power.
  EXPECT_WITHIN_DB(Compare(m.freq, -1, 200, f_hi,
                           [&](double) { return std::sqrt(hd2 * hd2 + 2.25 * hd3 * hd3); }),
                   0.3);
}

// A filter after the polynomial shapes the harmonic by its response at the harmonic's frequency,
// which "Compensate For Resp" divides out; a filter before it changes the level driving the
// polynomial, which the compensation does not undo. A microphone's correction file acts like a
// filter after it, at each order's own frequency. From 300 Hz: below, the driver's resonance
// (80 Hz) rings longer than the windows of a 0.2 s sweep hold, and costs 0.6 dB at 200 Hz.
struct FilterCase {
  const char* name;
  std::string bench_more;
  bool compensate;
  bool shelf_microphone;
  std::function<double(double f)> truth;  // HD2 relative to the fundamental of c2 = 0.02
};

TEST(ChirpDistortionTest, FiltersBeforeAndAfterTheNonLinearity) {
  const Cubic cubic{.c2 = 0.02};
  const double flat = cubic.Hd2();
  const FilterCase cases[] = {
      {"lowpass after, compensated", "Filter=lowpass 2 2000\n", true, false,
       [&](double) { return flat; }},
      {"lowpass after, not compensated", "Filter=lowpass 2 2000\n", false, false,
       [&](double f) { return flat * Lowpass2k(2 * f) / Lowpass2k(f); }},
      {"driver before, not compensated", kDriverJig, false, false,
       [&](double f) { return flat * DriverDivider(f); }},
      {"driver before, compensated", kDriverJig, true, false,
       [&](double f) { return flat * DriverDivider(f) * DriverDivider(f) / DriverDivider(2 * f); }},
      {"microphone file, not compensated", "", false, true,
       [&](double f) {
         return flat * std::abs(ShelfResponse(f)) / std::abs(ShelfResponse(2 * f));
       }},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.name);
    Measurement run;
    run.settings.compensate_for_response = c.compensate;
    run.shelf_microphone = c.shelf_microphone;
    const Measured m = Measure(cubic.Bench(c.bench_more), run);
    EXPECT_WITHIN_DB(Compare(m.freq, 2, 300, 5000, c.truth), 0.15);
  }
}

// With "De-Normalize" the orders stay in the fundamental's units: their ratio to column 1 is the
// relative distortion.
TEST(ChirpDistortionTest, DenormalizedOrdersAreInTheFundamentalsUnits) {
  const Cubic cubic{.c2 = 0.02};
  Measurement run;
  run.settings.denormalize = true;
  const Measured m = Measure(cubic.Bench(), run);
  TDataMeas relative = m.freq;
  for (std::size_t k = 0; k < relative.FSlices[2].size(); ++k) {
    relative.FSlices[2][k] /= relative.FFields[1].Values[k];
  }
  EXPECT_WITHIN_DB(Compare(relative, 2, 100, 0.3 * kFs / 2, [&](double) { return cubic.Hd2(); }),
                   0.15);
  EXPECT_EQ(m.freq.FFields[3].Units, m.freq.FFields[1].Units);
}

// A linear loop: every order, the total and the weighted total lie far below the fundamental,
// and the record is laid out as the plot and the files expect.
TEST(ChirpDistortionTest, ALinearLoopShowsNoDistortion) {
  for (const AcqType acq_type : {AcqType::Intermodulation, AcqType::HarmonicDistortion}) {
    SCOPED_TRACE(ToInt(acq_type));
    const Measured m = Measure(kBenchHead, Measurement{.acq_type = acq_type});
    const TDataMeas& f = m.freq;
    ASSERT_EQ(f.FSliceCount, 10);
    for (int slice = 1; slice <= 9; ++slice) {
      SCOPED_TRACE(slice);
      const double top =
          0.45 * kFs / std::max(f.FSliceValues[static_cast<std::size_t>(slice)], 1.0);
      const CurveError e = Compare(f, slice, 100, top, [](double) { return 1.0; });
      EXPECT_LT(e.worst_db, -100.0) << "at " << e.at_hz << " Hz";
    }
    EXPECT_LT(Compare(f, -1, 100, 0.45 * kFs, [](double) { return 1.0; }).worst_db, -100.0);
  }
  const Measured m = Measure(kBenchHead, Measurement{});
  const TDataMeas& f = m.freq;
  EXPECT_EQ(f.FDataType, kFrequencyResponse);
  EXPECT_EQ(f.FPlotKind, 6);
  EXPECT_EQ(f.FTitle, "Response and Distortion");
  EXPECT_EQ(f.FFields[1].Name, "Frequency Response Mag");
  EXPECT_EQ(f.FFields[2].Name, "Frequency Response Ang");
  EXPECT_EQ(f.FFields[3].Name, "THD (Shorter Wtd) to 9");
  EXPECT_EQ(f.FFields[3].Units, "dB");
  EXPECT_EQ(f.FSliceValues, (DataArray{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(f.FSliceLabels[1], "THD to 9");
  EXPECT_EQ(f.FSliceLabels[2], "HD 2");
  EXPECT_EQ(f.FSliceLabels[9], "HD 9");
  ASSERT_EQ(f.FSliceTags.size(), 10u);
  EXPECT_EQ(f.FSliceTags[0], 0);
  EXPECT_GT(f.FSliceTags[2], 0);
  EXPECT_TRUE(
      std::all_of(f.FSlices[0].begin(), f.FSlices[0].end(), [](double v) { return v == 0; }));
  for (int c = 0; c < 4; ++c) {
    const DataArray& v = f.FFields[static_cast<std::size_t>(c)].Values;
    EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); })) << c;
  }
  for (const DataArray& s : f.FSlices) {
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](double x) { return std::isfinite(x); }));
  }
  // The frequency axis: f_k = k·fs/N; the impulse train's record is 3 ms short of N samples.
  const auto n = static_cast<std::int32_t>(2 * (f.FNumPoints - 1));
  EXPECT_DOUBLE_EQ(f.FFields[0].Values[1000], 1000 * kFs / n);
  EXPECT_EQ(m.time.FNumPoints, n - 144);
  EXPECT_DOUBLE_EQ(m.time.FEndX, (n - 145) / kFs);
  EXPECT_DOUBLE_EQ(f.FEndX, 0.499 * kFs);
}

// ---- Intermodulation ----

TEST(ChirpDistortionTest, IntermodulationOfAPolynomialReadsItsClosedForms) {
  const double a = 0.5 * kAmplitude;
  {
    SCOPED_TRACE("difference tone");
    const Cubic cubic{.c2 = 0.02};
    const Measured m = Measure(cubic.Bench(), Measurement{.acq_type = AcqType::Intermodulation});
    // Below 4 kHz the difference tone (a thirteenth of the swept frequency) has few cycles in its
    // window of a 0.2 s sweep.
    EXPECT_WITHIN_DB(Compare(m.freq, 2, 4000, 11000, [&](double) { return cubic.Im2(a); }), 0.3);
    EXPECT_EQ(m.freq.FPlotKind, 7);
    EXPECT_EQ(m.freq.FFields[3].Name, "IMD to Ord 9");
    EXPECT_EQ(m.freq.FSliceLabels[2], "IM 2");
    EXPECT_NEAR(m.freq.FSliceValues[3], 2 - 1 / 0.925, 1e-12);
    EXPECT_TRUE(std::all_of(m.freq.FSlices[1].begin(), m.freq.FSlices[1].end(),
                            [](double v) { return v == 0; }));
  }
  {
    SCOPED_TRACE("difference tone through a high-pass");
    // The difference tone lies at x·f = (1/r − 1)·f, between bins: the high-pass after the
    // polynomial shapes it there and the fundamental at f.
    const Cubic cubic{.c2 = 0.02};
    const auto highpass = [](double f) {
      return static_cast<double>(std::abs(Butterworth(true, 2, 500, f, kFs)));
    };
    Measurement run{.acq_type = AcqType::Intermodulation};
    run.settings.compensate_for_response = false;
    const Measured m = Measure(cubic.Bench("Filter=highpass 2 500\n"), run);
    const double x = 1 / 0.925 - 1;
    EXPECT_WITHIN_DB(
        Compare(m.freq, 2, 4000, 11000,
                [&](double f) { return cubic.Im2(a) * highpass(x * f) / highpass(f); }),
        0.3);
  }
  {
    SCOPED_TRACE("2f1 - f2");
    // 2f1 − f2 lies K·ln(1/(2 − 1/r)) before the linear impulse: over 3 ms from a 1 s sweep.
    const Cubic cubic{.c3 = 0.04};
    const Measured m = Measure(
        cubic.Bench(), Measurement{.acq_type = AcqType::Intermodulation, .chirp_seconds = 1.0});
    // Up to where three times the upper tone (f/r) still lies below half the rate.
    EXPECT_WITHIN_DB(Compare(m.freq, 3, 200, 7000, [&](double) { return cubic.Im3(a); }), 0.25);
  }
}

}  // namespace
}  // namespace vireon
