#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "TimeDomainRig.h"

namespace vireon {
namespace {

using rig::TimeRecord;

constexpr double kPi = std::numbers::pi;

DataArray Tone(double frequency, double amplitude, std::int32_t rate, std::int32_t length) {
  DataArray samples(static_cast<std::size_t>(length));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = amplitude * std::sin(2 * kPi * frequency * static_cast<double>(i) / rate);
  }
  return samples;
}

// A 1 kHz tone at 44.1 kHz, converted to 48 kHz, is the same tone sampled at 48 kHz: fitted over
// a whole number of periods away from the edges its level is within 0.01 dB, its phase (the
// alignment in time) within 0.1 µrad (16 ps), and what the fit leaves is below -120 dB.
TEST(ConvertSampleRateTest, ToneKeepsFrequencyLevelAndTime) {
  const double amplitude = 0.5;
  const TDataMeas source = TimeRecord(
      44100, {Tone(1000, amplitude, 44100, 44100), Tone(1000, -amplitude, 44100, 44100)});
  rig::TimeDomainRig rig;
  rig.settings.convert_rate = 48000;
  TDataMeas target = rig::NewPlotRecord();
  ASSERT_EQ(rig.Run(ConvertSampleRateOperation, source, target).outcome,
            OperationOutcome::kApplied);
  ASSERT_EQ(target.FSampleRate, 48000);
  ASSERT_EQ(target.FNumPoints, 48000);
  EXPECT_DOUBLE_EQ(target.FEndX, 47999 / 48000.0);
  EXPECT_EQ(target.FTitle, "Time Domain Data");

  for (int c = 0; c < 2; ++c) {
    const DataArray& y = target.Column(c);
    const std::size_t first = 4800;
    const std::size_t count = 38400;  // 800 periods of 48 samples
    double in_phase = 0;
    double quadrature = 0;
    for (std::size_t i = first; i < first + count; ++i) {
      const double angle = 2 * kPi * 1000.0 * static_cast<double>(i) / 48000.0;
      in_phase += y[i] * std::sin(angle);
      quadrature += y[i] * std::cos(angle);
    }
    in_phase *= 2.0 / count;
    quadrature *= 2.0 / count;
    const double expected = c == 0 ? amplitude : -amplitude;
    EXPECT_NEAR(20 * std::log10(std::hypot(in_phase, quadrature) / amplitude), 0.0, 0.01);
    EXPECT_NEAR(quadrature / amplitude, 0.0, 1e-7);
    double residual = 0;
    for (std::size_t i = first; i < first + count; ++i) {
      const double angle = 2 * kPi * 1000.0 * static_cast<double>(i) / 48000.0;
      const double error = y[i] - in_phase * std::sin(angle) - quadrature * std::cos(angle);
      residual += error * error;
    }
    const double residual_db = 10 * std::log10(residual / count / (amplitude * amplitude / 2));
    EXPECT_LT(residual_db, -120.0);
    EXPECT_GT(in_phase * expected, 0.0);
  }
}

std::size_t PeakIndex(const std::vector<float>& samples) {
  std::size_t peak = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (std::fabs(samples[i]) > std::fabs(samples[peak])) peak = i;
  }
  return peak;
}

// An impulse at sample k comes out at round(k · to / from), in exactly round(to / from · length)
// samples.
TEST(ConvertSampleRateTest, ImpulseKeepsItsTime) {
  struct Case {
    double from, to;
    std::size_t length, at;
    std::size_t out_length, out_at;
  };
  const SoxrConverter converter;
  for (const Case& c :
       {Case{44100, 48000, 4410, 1000, 4800, 1088}, Case{48000, 44100, 4800, 1088, 4410, 1000},
        Case{48000, 96000, 4800, 100, 9600, 200}, Case{96000, 48000, 9602, 3002, 4801, 1501},
        Case{8000, 44100, 999, 500, 5507, 2756}, Case{44100, 48000, 3, 1, 3, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    std::vector<float> impulse(c.length, 0.0f);
    impulse[c.at] = 1.0f;
    const std::vector<float> out = converter.Convert(impulse, c.from, c.to);
    ASSERT_EQ(out.size(), c.out_length);
    EXPECT_EQ(PeakIndex(out), c.out_at);
  }
}

}  // namespace
}  // namespace vireon
