#include "program/PowerAmpGainRun.h"

#include <gtest/gtest.h>

#include <optional>

#include "audio/devices/simulated/BenchFile.h"
#include "audio/settings/InputDesignation.h"
#include "support/BenchStation.h"
#include "support/TempFolder.h"

namespace vireon {
namespace {

// An amplifier of 20 dB (a gain of 10) between output 1 and the measured input, with the loop
// back to input 2 a wire: the band around the reference frequency reads 20 dB, and the run puts
// the station's choices back.
TEST(PowerAmpGainRunTest, MeasuresTheAmplifiersGainAndPutsTheSettingsBack) {
  const TempFolder folder;
  BenchStation bench(
      ParseBench("[Input1]\nGain=10\n[Input2]\nSource=Output1\n", "amp.ini"), folder.Path(),
      44100);
  MeasuringStation& station = bench.station();
  // Both inputs as probes, on one uncalibrated scale.
  station.Audio().SetInputDesignations(static_cast<int>(InputDesignation::kProbe2),
                                       static_cast<int>(InputDesignation::kProbe1));
  MeasurementController& controller = station.Controller();
  controller.SelectStimulus(StimCode::WhiteNoise);
  ASSERT_TRUE(controller.SelectAcquisition(AcqType::SpectrumFft1ch));
  station.Stimulus().output1_db = -3.0;

  std::optional<double> gain;
  {
    PowerAmpGainRun run(station, -20.0);
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(station.Audio().Settings().PlayRate, 48000);
    ASSERT_TRUE(bench.RunUntil([&] { return run.Ended(); }, 30.0));
    gain = run.Finish(1000.0);
  }
  ASSERT_TRUE(gain.has_value());
  EXPECT_NEAR(*gain, 20.0, 0.01);
  EXPECT_EQ(controller.SelectedStimulus(), StimCode::WhiteNoise);
  EXPECT_EQ(controller.SelectedAcquisition(), AcqType::SpectrumFft1ch);
  EXPECT_EQ(station.Audio().Settings().PlayRate, 44100);
  EXPECT_EQ(station.Stimulus().output1_db, -3.0);
  EXPECT_FALSE(controller.Running());
}

}  // namespace
}  // namespace vireon
