#include "record/LogGridSmoother.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "SmoothingTestSupport.h"
#include "record/NumericHelpers.h"

namespace vireon {
namespace {

using testing::LogSpaced;

constexpr double kPi = std::numbers::pi;
constexpr double kSixthOctave = 1.0 / 6.0;

// The working grid's step in octaves: about 5000 points per ln(199998) over the span.
double GridStepOctaves(double first, double last) {
  const double points = std::round(5000.0 * std::log(last - first) / std::log(199998.0));
  return std::log2(last / first) / (points - 1.0);
}

// Power gain of a first-order low-pass designed by the bilinear transform (cutoff fc cycles per
// octave, sampled every T octaves) at a ripple of F cycles per octave: the analog
// 1/(1 + (F/fc)²) with both frequencies pre-warped, θ/2 = π·F·T. The forward-backward pass
// applies it once as |H|² with no phase.
double ForwardBackwardGain(double ripple, double octaves, double step) {
  const double cutoff = 1.0 / (kPi * octaves);
  const double ratio = std::tan(kPi * ripple * step) / std::tan(kPi * cutoff * step);
  return 1.0 / (1.0 + ratio * ratio);
}

std::vector<double> Linear(const std::vector<double>& db) {
  std::vector<double> m(db.size());
  std::transform(db.begin(), db.end(), m.begin(), [](double v) { return std::pow(10.0, v / 20); });
  return m;
}

struct RippleCase {
  double cycles_per_octave;
  bool db_mode;
};

class LogGridRipple : public ::testing::TestWithParam<RippleCase> {};

// A sinusoidal ripple over log f comes out as the same sinusoid scaled by the filter's gain at
// its cycles per octave, away from the ends where the filter starts up. In dB mode the ripple is
// in the level; otherwise (impedance) in the linear magnitude around 10 ohms.
TEST_P(LogGridRipple, IsScaledByTheZeroPhaseFilterGain) {
  const auto [cycles, db_mode] = GetParam();
  const std::vector<double> f = LogSpaced(20.0, 20000.0, 4000);
  const auto ripple = [&](double freq) {
    return std::sin(2 * kPi * cycles * std::log2(freq / 20));
  };
  std::vector<double> input(f.size());
  for (std::size_t i = 0; i < f.size(); ++i)
    input[i] = db_mode ? 3.0 * ripple(f[i]) : 10.0 + 2.0 * ripple(f[i]);
  Notices notices;
  const auto smoothed =
      SmoothOnLogGrid(f, db_mode ? Linear(input) : input, {}, db_mode, kSixthOctave, {}, notices);
  ASSERT_TRUE(smoothed.has_value());
  EXPECT_TRUE(smoothed->phase.empty());

  const double gain = ForwardBackwardGain(cycles, kSixthOctave, GridStepOctaves(20.0, 20000.0));
  double worst = 0.0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] < 200.0 || f[i] > 2000.0) continue;
    const double out = db_mode ? 20.0 * std::log10(smoothed->magnitude[i]) : smoothed->magnitude[i];
    const double expected = db_mode ? 3.0 * gain * ripple(f[i]) : 10.0 + 2.0 * gain * ripple(f[i]);
    worst = std::max(worst, std::fabs(out - expected));
  }
  EXPECT_LT(worst, 2e-3) << "gain " << gain;
  EXPECT_TRUE(notices.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(CyclesPerOctave, LogGridRipple,
                         ::testing::Values(RippleCase{0.5, true}, RippleCase{1.0, true},
                                           RippleCase{2.0, true}, RippleCase{4.0, true},
                                           RippleCase{1.0, false}, RippleCase{3.0, false}));

TEST(LogGridSmoother, OneBinSpikeBecomesASymmetricBumpPeakedAtTheSpike) {
  const std::vector<double> f = LogSpaced(20.0, 20000.0, 4000);
  std::vector<double> level(f.size(), 0.0);
  constexpr std::size_t kSpike = 2000;
  level[kSpike] = 20.0;
  Notices notices;
  const auto smoothed = SmoothOnLogGrid(f, Linear(level), {}, true, kSixthOctave, {}, notices);
  ASSERT_TRUE(smoothed.has_value());
  std::vector<double> out(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) out[i] = 20.0 * std::log10(smoothed->magnitude[i]);

  const auto peak = std::max_element(out.begin(), out.end());
  EXPECT_EQ(static_cast<std::size_t>(peak - out.begin()), kSpike);
  EXPECT_GT(*peak, 0.1);
  EXPECT_LT(*peak, 20.0);
  // Mirror points in log f read alike, falling away from the peak.
  for (std::size_t k = 1; k <= 400; k += 11) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(out[kSpike - k], out[kSpike + k], 0.01 * *peak);
    EXPECT_LT(out[kSpike + k], out[kSpike + k - 1] + 1e-12);
  }
  EXPECT_NEAR(out.front(), 0.0, 1e-6);
  EXPECT_NEAR(out.back(), 0.0, 1e-6);
}

// A phase falling two turns per octave is a straight line in log f, which a symmetric filter
// leaves as it is; the smoother has to see through the ±180° jumps of the wrapped input, and
// wrap only on the curve's own frequencies (between two grid points across a jump an
// interpolated wrapped phase would read anywhere between +180° and −180°).
TEST(LogGridSmoother, WrappedPhaseLinearInLogFrequencyKeepsItsValues) {
  const std::vector<double> f = LogSpaced(20.0, 20000.0, 3000);
  std::vector<double> phase(f.size());
  for (std::size_t i = 0; i < f.size(); ++i)
    phase[i] = WrapAngle(180.0, -720.0 * std::log2(f[i] / 20.0));
  Notices notices;
  const auto smoothed = SmoothOnLogGrid(f, std::vector<double>(f.size(), 1.0), phase, true,
                                        kSixthOctave, {}, notices);
  ASSERT_TRUE(smoothed.has_value());
  ASSERT_EQ(smoothed->phase.size(), f.size());
  for (std::size_t i = 0; i < f.size(); ++i) {
    EXPECT_LE(std::fabs(smoothed->phase[i]), 180.0);
    if (f[i] < 100.0 || f[i] > 4000.0) continue;
    EXPECT_NEAR(WrapAngle(180.0, smoothed->phase[i] - phase[i]), 0.0, 1e-3) << f[i];
  }
}

TEST(LogGridSmoother, PointsOutsideTheLimitsKeepTheirValues) {
  const std::vector<double> f = LogSpaced(20.0, 20000.0, 1000);
  std::vector<double> level(f.size());
  for (std::size_t i = 0; i < f.size(); ++i)
    level[i] = 6.0 * std::sin(2 * kPi * 4.0 * std::log2(f[i]));
  const std::vector<double> m = Linear(level);
  Notices notices;
  const auto smoothed = SmoothOnLogGrid(f, m, {}, true, kSixthOctave, {100.0, 1000.0}, notices);
  ASSERT_TRUE(smoothed.has_value());
  for (std::size_t i = 0; i < f.size(); ++i) {
    SCOPED_TRACE(f[i]);
    if (f[i] < 100.0 || f[i] > 1000.0) {
      EXPECT_EQ(smoothed->magnitude[i], m[i]);
    } else if (f[i] > 150.0 && f[i] < 700.0) {
      // Four cycles per octave keep less than a fifth of their ±6 dB.
      EXPECT_LT(std::fabs(20.0 * std::log10(smoothed->magnitude[i])), 1.2);
    }
  }
}

TEST(LogGridSmoother, LeavesNothingToSmoothAlone) {
  const std::vector<double> f{100.0, 200.0, 400.0};
  const std::vector<double> m{1.0, 2.0, 1.0};
  Notices notices;
  EXPECT_FALSE(SmoothOnLogGrid(f, m, {}, true, 0.5e-4, {}, notices));  // narrower than 1e-4 oct
  EXPECT_FALSE(SmoothOnLogGrid(std::vector<double>{5.0, 5.0, 5.0}, m, {}, true, 0.5, {}, notices));
  EXPECT_FALSE(SmoothOnLogGrid(std::vector<double>{50.0}, std::vector<double>{1.0}, {}, true, 0.5,
                               {}, notices));
  EXPECT_FALSE(SmoothOnLogGrid(f, m, {}, true, 0.5, {500.0, 900.0}, notices));  // none inside
  EXPECT_TRUE(SmoothOnLogGrid(f, m, {}, true, 0.5, {}, notices));
}

struct NarrowCase {
  const char* name;
  std::vector<double> f;
};

class LogGridNarrow : public ::testing::TestWithParam<NarrowCase> {};

// Spans under about 1.2 Hz could give the working grid no points, or a filter that amplified; a
// first point at 0 Hz with the second below 1 Hz (long FFTs) put the grid's start above the second
// point. A constant stays the constant, a spike spreads without growing or going negative.
TEST_P(LogGridNarrow, SmoothsToFiniteValuesWithinTheInput) {
  const std::vector<double>& f = GetParam().f;
  const std::size_t spike = 5;  // where even the FFT bins are denser than the working grid
  std::vector<double> m(f.size(), 2.0);
  Notices notices;
  const SmoothingLimits everything{0.0, 1e9};
  const auto flat = SmoothOnLogGrid(f, m, {}, false, kSixthOctave, everything, notices);
  ASSERT_TRUE(flat.has_value());
  ASSERT_EQ(flat->magnitude.size(), f.size());
  for (const double v : flat->magnitude) EXPECT_NEAR(v, 2.0, 1e-9);

  m[spike] = 5.0;
  const auto bump = SmoothOnLogGrid(f, m, {}, false, kSixthOctave, everything, notices);
  ASSERT_TRUE(bump.has_value());
  ASSERT_EQ(bump->magnitude.size(), f.size());
  EXPECT_GT(bump->magnitude[spike], 2.0);
  for (const double v : bump->magnitude) {
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(v, 2.0 - 1e-9);
    EXPECT_LE(v, 5.0);
  }
  EXPECT_TRUE(notices.Texts().empty());
}

std::vector<double> FftBins(double spacing, std::size_t n) {
  std::vector<double> f(n);
  for (std::size_t i = 0; i < n; ++i) f[i] = spacing * static_cast<double>(i);
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Spans, LogGridNarrow,
    ::testing::Values(NarrowCase{"HalfHertz", LogSpaced(1000.0, 1000.5, 11)},
                      NarrowCase{"OneHertz", LogSpaced(1000.0, 1001.0, 21)},
                      NarrowCase{"OnePointOneHertz", LogSpaced(1000.0, 1001.1, 21)},
                      // A span just over 1 Hz that is an octave wide: three grid points
                      // would be an octave apart, where tan(π·fc·T) has turned negative.
                      NarrowCase{"OctaveOfOneHertz", LogSpaced(1.0, 2.003, 21)},
                      NarrowCase{"ZeroThenBelowOneHertz", FftBins(48000.0 / 65536.0, 32769)},
                      NarrowCase{"ZeroThenBelowOneHertzShort", FftBins(0.3, 40)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vireon
