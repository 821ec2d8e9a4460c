#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "ControllerRig.h"
#include "measure/analysis/SpectrumHold.h"
#include "record/FftWindows.h"

namespace vireon {
namespace {

constexpr std::string_view kWire = "[Card]\nLatency=300\n";
// Input 2 a loopback of output 1 at half the level, input 1 a wire: divided by the ideal stimulus
// the response reads the inputs' scale ratio (microphone 1.5e-06 Pa over probe 1 V per count),
// divided by input 2 twice that.
constexpr std::string_view kHalfLoopback =
    "[Card]\nLatency=300\n[Input2]\nSource=Output1\nGain=0.5\n";
constexpr double kScaleRatio = 1.5e-06;

// The magnitude of the spectrum (column 1) at the bin nearest `hz`.
double MagnitudeAt(const TDataMeas& spectrum, double hz) {
  const DataArray& x = spectrum.FFields[0].Values;
  const DataArray& magnitude = spectrum.FFields[1].Values;
  const auto nearest = std::min_element(
      x.begin(), x.end(), [hz](double a, double b) { return std::abs(a - hz) < std::abs(b - hz); });
  return magnitude[static_cast<std::size_t>(nearest - x.begin())];
}

// The fixed tone of output 1 (the default tone list).
constexpr double kToneHz = 1000.0;

// A setting edited while measuring shows in the pass after the edit: the analysis takes the
// user's settings at each pass, not only those of the start.
TEST(MidRunSettingsTest, AnEditMadeWhileMeasuringActsFromTheNextPass) {
  using Controller = MeasurementController;
  struct Case {
    std::string_view name;
    StimCode stimulus;
    AcqType acquisition;
    std::function<void(Controller&)> prepare;
    std::function<void(Controller&)> edit;
    std::function<bool(ControllerRig&)> shows_edit;
    // A trigger acts on the capture that begins after the pass that took it.
    int passes_after_edit = 1;
    std::string_view bench = kWire;
  };
  const Case cases[] = {
      {"unchecking the hold removes the hold curve", StimCode::WhiteNoise, AcqType::SpectrumFft1ch,
       [](Controller& c) { c.Acquisition().max_hold = true; },
       [](Controller& c) { c.Acquisition().max_hold = false; },
       [](ControllerRig& rig) { return !HasHoldColumn(rig.controller().FreqRec()); }},
      {"a hidden tone sinks to the floor beside it", StimCode::FixedTones1chAsynch,
       AcqType::SpectrumFft1ch,
       // Wider than the window's main lobe, so that the bins just outside are the floor.
       [](Controller& c) { c.Acquisition().hide_bandwidth_bins = 20; },
       [](Controller& c) { c.Acquisition().hide_tones[0][0] = true; },
       [](ControllerRig& rig) {
         const TDataMeas& spectrum = rig.controller().FreqRec();
         return MagnitudeAt(spectrum, kToneHz) < 100 * MagnitudeAt(spectrum, kToneHz * 1.5);
       }},
      {"a rectangular window leaks beside the tone", StimCode::FixedTones1chAsynch,
       AcqType::SpectrumFft1ch, [](Controller&) {},
       [](Controller& c) { c.Acquisition().window = kRectangularWindow; },
       [](ControllerRig& rig) {
         const TDataMeas& spectrum = rig.controller().FreqRec();
         return MagnitudeAt(spectrum, kToneHz * 1.5) > 1e-4 * MagnitudeAt(spectrum, kToneHz);
       }},
      {"found window edges gate the impulse", StimCode::MlsSynchronous, AcqType::ImpulseViaMls,
       [](Controller&) {}, [](Controller& c) { ASSERT_TRUE(c.FindWindowEdges()); },
       [](ControllerRig& rig) {
         const TDataMeas& time = rig.controller().TimeRec();
         return time.FWinStart > 0 || time.FWinEnd < time.FNumPoints - 1;
       }},
      {"normalised channels give a response", StimCode::WhiteNoise, AcqType::SpectrumFft2ch,
       [](Controller&) {}, [](Controller& c) { c.Acquisition().normalize = true; },
       [](ControllerRig& rig) { return rig.controller().FreqRec().FDataType != 2; }},
      {"wider bands restart the average", StimCode::WhiteNoise, AcqType::SpectrumRta1ch,
       [](Controller& c) { c.Acquisition().avg_target = 10; },
       [](Controller& c) { c.Acquisition().rta_resolution = 3; },
       [](ControllerRig& rig) {
         const TDataMeas& bands = rig.controller().FreqRec();
         return bands.FAvgCount == 1 && bands.FNumPoints < 45;
       }},
      {"a smaller FFT size pulls the window end in", StimCode::WhiteNoise, AcqType::SpectrumFft1ch,
       [](Controller&) {}, [](Controller& c) { c.SetFftSize(1024); },
       [](ControllerRig& rig) { return rig.controller().TimeRec().FWinEnd == 1023; }},
      {"an armed trigger waits for the level", StimCode::WhiteNoise, AcqType::SpectrumFft1ch,
       [](Controller&) {},
       [](Controller& c) {
         c.Extras().trigger.polarity = TriggerPolarity::kPositive;
         c.Extras().trigger.threshold = 1e-06;
       },
       [](ControllerRig& rig) { return rig.controller().StatusWord() == "TRIG:RUN"; }, 2},
      {"unchecking the ideal reference divides by the loopback", StimCode::ChirpResync,
       AcqType::FreqRespMagPhase, [](Controller&) {},
       [](Controller& c) { c.Acquisition().use_ideal_norm = false; },
       [](ControllerRig& rig) {
         return MagnitudeAt(rig.controller().FreqRec(), 1000.0) > 1.5 * kScaleRatio;
       },
       1, kHalfLoopback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerRig rig(c.bench);
    Controller& controller = rig.controller();
    controller.SelectStimulus(c.stimulus);
    ASSERT_TRUE(controller.SelectAcquisition(c.acquisition));
    c.prepare(controller);
    controller.ClickStart();
    ASSERT_TRUE(rig.RunUntilPasses(1, 30.0));
    EXPECT_FALSE(c.shows_edit(rig)) << "before the edit";
    c.edit(controller);
    ASSERT_TRUE(rig.RunUntilPasses(1 + c.passes_after_edit, 30.0));
    EXPECT_TRUE(c.shows_edit(rig)) << "after the edit";
  }
}

// The largest magnitude of the time record's first column.
double PeakOf(const TDataMeas& time) {
  const DataArray& values = time.FFields[0].Values;
  const auto points = static_cast<std::size_t>(time.FNumPoints);
  double peak = 0.0;
  for (std::size_t i = 0; i < points && i < values.size(); ++i) {
    peak = std::max(peak, std::abs(values[i]));
  }
  return peak;
}

void SetOutputLevels(ControllerRig& rig, double level_db) {
  rig.stimulus.output1_db = rig.stimulus.output2_db = level_db;
  rig.audio().SetOutputLevels(OutputLevelsOf(rig.stimulus));
}

// A level set while measuring plays from the next block; the capture that may hold both levels
// is dropped and the averages start again, so the first pass after the edit reads the new level
// alone, on either engine. The synchronous chirp's impulse is relative to the stimulus, so it
// keeps its height, also where the gain's limit (0.999) cuts the level set (+1 dB).
TEST(MidRunSettingsTest, AnOutputLevelSetWhileMeasuringActsFromTheNextPass) {
  struct Case {
    std::string_view name;
    StimCode stimulus;
    AcqType acquisition;
    std::function<double(ControllerRig&)> level;
    double expected_ratio;
    double edited_db = -12.0;
  };
  constexpr double kHalf = 0.501187233627272;  // -6 dB
  const auto tone = [](ControllerRig& rig) {
    return MagnitudeAt(rig.controller().FreqRec(), kToneHz);
  };
  const auto impulse = [](ControllerRig& rig) { return PeakOf(rig.controller().TimeRec()); };
  const Case cases[] = {
      {"asynchronous tone spectrum", StimCode::FixedTones1chAsynch, AcqType::SpectrumFft1ch, tone,
       kHalf},
      {"synchronous tone spectrum", StimCode::FixedTonesSynchronous, AcqType::SpectrumFft1ch, tone,
       kHalf},
      {"synchronous MLS impulse", StimCode::MlsSynchronous, AcqType::ImpulseViaMls, impulse, kHalf},
      {"synchronous chirp impulse", StimCode::ChirpSynchronous, AcqType::ImpulseViaChirp, impulse,
       1.0},
      {"synchronous chirp impulse at the limit", StimCode::ChirpSynchronous,
       AcqType::ImpulseViaChirp, impulse, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerRig rig(kWire);
    MeasurementController& controller = rig.controller();
    controller.SelectStimulus(c.stimulus);
    ASSERT_TRUE(controller.SelectAcquisition(c.acquisition));
    controller.Acquisition().avg_on = true;
    controller.Acquisition().avg_target = 8;
    SetOutputLevels(rig, -6.0);
    controller.ClickStart();
    ASSERT_TRUE(rig.RunUntilPasses(2, 30.0));
    const double before = c.level(rig);
    ASSERT_GT(before, 0.0);

    SetOutputLevels(rig, c.edited_db);
    ASSERT_TRUE(rig.RunUntilPasses(rig.Passes() + 1, 30.0));
    EXPECT_NEAR(c.level(rig) / before, c.expected_ratio, 1e-4 * c.expected_ratio);
    // Whichever record averages this stimulus counts one pass again.
    EXPECT_EQ(std::max(controller.TimeRec().FAvgCount, controller.FreqRec().FAvgCount), 1);
  }
}

}  // namespace
}  // namespace vireon
