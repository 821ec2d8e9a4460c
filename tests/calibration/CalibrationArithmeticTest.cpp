// The arithmetic of a calibration against closed forms.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "calibration/CalibrationArithmetic.h"
#include "calibration/ToneReading.h"

namespace vireon {
namespace {

TEST(CalibrationArithmeticTest, FactorsOfEachKindOfTarget) {
  // A reading of -6.02 dB (0.5) against an expected 1 V doubles the probe's factor.
  EXPECT_NEAR(ProbeFactor(1.0, ReadingValue(-6.0206)), 2.0, 1e-4);
  // 94 dB SPL is 1.0024 Pa: a microphone reading 1 (0 dB re 1 Pa) gets that factor.
  EXPECT_NEAR(MicrophoneFactorAsSpl(94.0, 1.0), 1.00237, 1e-5);
  EXPECT_NEAR(MicrophoneFactorAsSpl(94.0, 0.5), 2.00475, 1e-5);
  // 17.83 mV from a microphone of 17.83 mV/Pa is 1 Pa; read as 0.25 Pa the factor is 4.
  EXPECT_NEAR(MicrophoneFactorAsVrms(0.01783, 0.01783, 0.25), 4.0, 1e-12);
  EXPECT_NEAR(MicrophoneFactorAsVrms(0.1, 0.05, 1.0), 2.0, 1e-12);
}

TEST(CalibrationArithmeticTest, AnOutputValueIsTheRmsOfAFullScaleSine) {
  // At -6 dB the output plays amplitude 10^(-6/20); 0.5 V measured there is 0.9976 V at 0 dB.
  EXPECT_NEAR(OutputValue(0.5, std::pow(10.0, -6.0 / 20.0)), 0.99763, 1e-5);
  // The limit of the gain formula (0.999) is what was played, not 1.
  EXPECT_DOUBLE_EQ(OutputValue(0.999, 0.999), 1.0);
}

TEST(CalibrationArithmeticTest, StateText) {
  EXPECT_EQ(CalibrationStateText(false, 1.0), "not calibrated");
  EXPECT_EQ(CalibrationStateText(true, 2.5e-07), "calibrated 2.5e-07");
}

TEST(ToneReadingTest, TheTestFrequencyFallsOnABin) {
  EXPECT_DOUBLE_EQ(TestFrequencyOnBin(1000.0, 48000, 16384), 48000.0 / 16384 * 341);
  EXPECT_DOUBLE_EQ(TestFrequencyOnBin(1000.0, 48000, 48000), 1000.0);
}

TEST(ToneReadingTest, ABinsSineReadsItsRmsAndIgnoresOtherBins) {
  const int n = 4096;
  const int rate = 48000;
  const double frequency = TestFrequencyOnBin(1000.0, rate, n);
  const double other = TestFrequencyOnBin(3000.0, rate, n);
  std::vector<double> samples(n);
  for (int i = 0; i < n; ++i) {
    samples[i] = 0.3 * std::sin(2 * std::numbers::pi * frequency * i / rate + 0.7) +
                 0.2 * std::cos(2 * std::numbers::pi * other * i / rate) + 0.05;
  }
  EXPECT_NEAR(RmsLevelAtBinDb(samples, frequency, rate), 20 * std::log10(0.3 / std::sqrt(2.0)),
              1e-9);
}

}  // namespace
}  // namespace vireon
