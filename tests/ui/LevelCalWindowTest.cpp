#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "../support/TempFolder.h"
#include "UiTestSupport.h"
#include "calibration/CalibrationTargets.h"
#include "calibration/ui/TLevelCalForm.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {
namespace {

using namespace std::chrono_literals;

class LevelCalWindow : public ::testing::Test, protected TestApplication {
 protected:
  LevelCalWindow() { calibrations_.LoadCalibrations("Card [1]", "Card [1]"); }

  TempFolder folder_;
  LevelCalibrations calibrations_{folder_.Path()};
  std::vector<CalibrationRequest> requests_;
};

// Choosing a target shows its unit, instructions and input and retunes the measurement; the
// expected value entered in one unit is kept for that unit; the live reading and its overload
// warning follow the measurement; DO CALIBRATE hands the window's values and the reading to the
// run, and is ignored while the input is overloaded.
TEST_F(LevelCalWindow, ShowsEachTargetAndHandsItsValuesAndReadingToTheRun) {
  std::optional<LevelReading> reading;
  std::vector<CalibrationTuning> tunings;
  std::vector<LevelReading> readings_taken;
  TLevelCalForm form(
      calibrations_,
      {.tune =
           [&](const CalibrationTuning& tuning) {
             tunings.push_back(tuning);
             reading.reset();
             return 996.09375;
           },
       .reading = [&] { return reading; },
       .calibrate =
           [&](const CalibrationRequest& request, const LevelReading& taken) {
             requests_.push_back(request);
             readings_taken.push_back(taken);
             calibrations_.SetCalibration(request.target, 2e-6, 1.0);
             return CalibrationResult{.outcome = CalibrationResult::Outcome::kCalibrated,
                                      .saved = true};
           },
       .microphone_file = [](int microphone) { return microphone == 1 ? "mic.frd" : ""; },
       .probe_ohms = [](int probe) { return probe == 1 ? 4750.0 : 69800.0; }});
  form.show();
  EXPECT_EQ(form.windowTitle(), "VireonFree Level Calibrations");
  auto* unit = Find<QLabel>(form, "lblExpectedUnit");
  auto* mods = Find<QLabel>(form, "lblInputMods");
  auto* expected = Find<TEditRealSpin>(form, "ersExpected");
  auto* overload = Find<QLabel>(form, "lblOverload");

  // "Input 1 as Mic1", as SPL; the outputs start silent and the tone on its bin.
  EXPECT_EQ(unit->text(), "dBSPL");
  EXPECT_EQ(expected->RealValue(), 94.0);
  EXPECT_EQ(mods->text(), "mic.frd");
  EXPECT_TRUE(Find<QPlainTextEdit>(form, "mmInstructions")->toPlainText().startsWith(
      "If you have a correction file for the microphone,"));
  ASSERT_EQ(tunings.size(), 1u);
  EXPECT_EQ(tunings[0].target, 0);
  EXPECT_FALSE(tunings[0].outputs_enabled);
  EXPECT_TRUE(tunings[0].continuous);
  EXPECT_EQ(Find<TEditRealSpin>(form, "ersTestFreq")->RealValue(), 996.09375);
  form.SelectTarget(5);  // "Input 2 as Mic2": no file
  EXPECT_EQ(mods->text(), "-no mic corr. file-");
  form.SelectTarget(4);  // "Input 2 as Mic1": microphone 1's file, on input 2
  EXPECT_EQ(mods->text(), "mic.frd");
  form.SelectTarget(2);  // "Input 1 as Probe1"
  EXPECT_EQ(unit->text(), "Vrms");
  EXPECT_EQ(mods->text(), "Impedance = 4750");
  EXPECT_FALSE(Find<QRadioButton>(form, "rbAsSpl")->isVisible());
  Find<QCheckBox>(form, "cbEnableOutputs")->setChecked(true);
  ASSERT_EQ(tunings.size(), 5u);
  EXPECT_EQ(tunings[3].target, 2);
  EXPECT_TRUE(tunings[4].outputs_enabled);
  expected->SetRealValue(0.775);
  emit expected->OnValChange();
  form.SelectTarget(0);
  EXPECT_EQ(expected->RealValue(), 94.0);
  form.SelectTarget(2);
  EXPECT_EQ(expected->RealValue(), 0.775);

  auto* calibrate = Find<QPushButton>(form, "btnDoCalibrate");
  calibrate->click();  // nothing measured yet
  EXPECT_TRUE(requests_.empty());
  reading = LevelReading{.level_db = -3.5, .overloaded = true};
  ASSERT_TRUE(WaitFor([&] { return overload->isVisible(); }, 2s));
  calibrate->click();
  EXPECT_TRUE(requests_.empty());
  reading = LevelReading{.level_db = -3.5};
  ASSERT_TRUE(WaitFor([&] { return !overload->isVisible(); }, 2s));
  EXPECT_EQ(Find<QLabel>(form, "lblReading")->text(), "reading -3.5 dB");
  const std::size_t tuned = tunings.size();
  calibrate->click();
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].target, 2);
  EXPECT_EQ(requests_[0].expected, 0.775);
  EXPECT_EQ(requests_[0].play_level_db, 0.0);
  EXPECT_EQ(readings_taken[0].level_db, -3.5);
  EXPECT_EQ(Find<QLabel>(form, "lblState")->text().toStdString().rfind("calibrated ", 0), 0u);
  // The measurement restarts, so that the next reading is taken with the new value.
  EXPECT_EQ(tunings.size(), tuned + 1);

  Find<QPushButton>(form, "btnInvalidate")->click();
  EXPECT_FALSE(calibrations_.CalibrationOf(2).calibrated);
  EXPECT_EQ(calibrations_.CalibrationOf(2).value, 1.5e-06);
  EXPECT_EQ(Find<QLabel>(form, "lblState")->text(), "not calibrated");

  // A probe target names its own probe's impedance, on either input.
  for (const auto& [target, text] : {std::pair{3, "Impedance = 69800"},
                                     std::pair{6, "Impedance = 4750"},
                                     std::pair{7, "Impedance = 69800"}}) {
    form.SelectTarget(target);
    EXPECT_EQ(mods->text(), text) << target;
  }
}

// "Load Mic File..." closes the window and names the input whose file is to be loaded;
// "DO CALIBRATE" on "ChBalance for Z" closes it for the balance's own run.
TEST_F(LevelCalWindow, AskingForAMicrophoneFileOrTheBalanceClosesTheWindow) {
  {
    TLevelCalForm form(calibrations_, {});
    form.show();
    form.SelectTarget(5);  // "Input 2 as Mic2"
    Find<QPushButton>(form, "btnLoadMicFile")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.MicFileRequested(), 2);
    EXPECT_FALSE(form.BalanceRequested());
  }
  TLevelCalForm form(calibrations_, {});
  form.show();
  form.SelectTarget(kBalanceTarget);
  Find<QPushButton>(form, "btnDoCalibrate")->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.BalanceRequested());
  EXPECT_EQ(form.MicFileRequested(), 0);
}

}  // namespace
}  // namespace vireon
