#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "ControllerRig.h"

namespace vireon {
namespace {

// The index of the first sample of the time record that is not silence; the record's length
// when all of it is.
std::int32_t FirstSound(const TDataMeas& time) {
  const DataArray& values = time.FFields[0].Values;
  for (std::int32_t i = 0; i < time.FNumPoints; ++i) {
    if (values[static_cast<std::size_t>(i)] != 0.0) return i;
  }
  return time.FNumPoints;
}

// How many samples of silence end the time record.
std::int32_t TrailingSilence(const TDataMeas& time) {
  const DataArray& values = time.FFields[0].Values;
  std::int32_t count = 0;
  while (count < time.FNumPoints &&
         values[static_cast<std::size_t>(time.FNumPoints - 1 - count)] == 0.0) {
    ++count;
  }
  return count;
}

// A one-microphone measurement starts its record when the sound arrives: a tone that reaches
// input 1 late (the bench's acoustic delay) begins the first record that much earlier once the
// propagation time is set, by the time in samples at each rate.
TEST(AnalysisStartTest, ThePropagationTimeRemovesTheAcousticDelay) {
  // The engine's lead-in swallows the first 200 samples of the tone: the bench delays it past.
  constexpr int kDelay = 1500;
  constexpr double kPropagation = 0.01;
  for (const int rate : {44100, 48000, 96000}) {
    SCOPED_TRACE(std::to_string(rate) + " Hz");
    const auto first_sound = [rate](double propagation_s) {
      ControllerRig rig("[Input1]\nDelay=" + std::to_string(kDelay) + "\n", rate);
      MeasurementController& controller = rig.controller();
      controller.SelectStimulus(StimCode::FixedTones1chAsynch);
      EXPECT_TRUE(controller.SelectAcquisition(AcqType::TimeDomain1ch));
      controller.Acquisition().propagation_time_s = propagation_s;
      controller.ClickStart();
      EXPECT_TRUE(rig.RunUntilPasses(1, 30.0));
      return FirstSound(controller.LiveTimeRec());
    };
    const std::int32_t unmoved = first_sound(0.0);
    ASSERT_GT(unmoved, 0);
    EXPECT_EQ(first_sound(kPropagation), unmoved - static_cast<int>(rate * kPropagation));
  }
}

// The capture holds the record after the start the propagation time sets; set longer while
// measuring, it moves the next pass's start as far, and the record ends in silence where it
// reaches past the capture, until the next start.
TEST(AnalysisStartTest, APropagationTimeSetWhileMeasuringMovesTheNextPass) {
  ControllerRig rig("[Card]\nLatency=300\n");
  MeasurementController& controller = rig.controller();
  controller.SelectStimulus(StimCode::FixedTones1chAsynch);
  ASSERT_TRUE(controller.SelectAcquisition(AcqType::SpectrumFft1ch));
  controller.Acquisition().propagation_time_s = 0.005;
  controller.ClickStart();
  ASSERT_TRUE(rig.RunUntilPasses(1, 30.0));
  EXPECT_LE(TrailingSilence(controller.LiveTimeRec()), 1);

  controller.Acquisition().propagation_time_s = 0.01;
  ASSERT_TRUE(rig.RunUntilPasses(2, 30.0));
  // 240 samples at 48 kHz; one more when the tone crosses zero on the last captured sample.
  const std::int32_t silence = TrailingSilence(controller.LiveTimeRec());
  EXPECT_GE(silence, 240);
  EXPECT_LE(silence, 241);
}

}  // namespace
}  // namespace vireon
