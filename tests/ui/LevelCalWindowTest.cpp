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

class LevelCalWindow : public ::testing::Test, protected TestApplication {
 protected:
  LevelCalWindow() { calibrations_.LoadCalibrations("Card [1]", "Card [1]"); }

  TempFolder folder_;
  LevelCalibrations calibrations_{folder_.Path()};
  std::vector<int> chosen_;
  std::vector<CalibrationRequest> requests_;
};

// Choosing a target shows its unit, instructions and input; the expected value entered in one
// unit is kept for that unit; DO CALIBRATE hands the window's values to the run, and a
// refused overload shows its warning.
TEST_F(LevelCalWindow, ShowsEachTargetAndHandsItsValuesToTheRun) {
  CalibrationResult answer{.outcome = CalibrationResult::Outcome::kCalibrated,
                           .test_frequency = 996.09375};
  TLevelCalForm form(calibrations_,
                     {.calibrate =
                          [&](const CalibrationRequest& request) {
                            requests_.push_back(request);
                            calibrations_.SetCalibration(request.target, 2e-6, 1.0);
                            return answer;
                          },
                      .target_chosen = [&](int target) { chosen_.push_back(target); },
                      .microphone_file = [](int input) { return input == 1 ? "mic.frd" : ""; },
                      .probe_ohms = [](int) { return 47500.0; }});
  form.show();
  EXPECT_EQ(form.windowTitle(), "VireonFree Level Calibrations");
  auto* unit = Find<QLabel>(form, "lblExpectedUnit");
  auto* mods = Find<QLabel>(form, "lblInputMods");
  auto* expected = Find<TEditRealSpin>(form, "ersExpected");

  form.SelectTarget(0);  // "Input 1 as Mic1", as SPL
  EXPECT_EQ(unit->text(), "dBSPL");
  EXPECT_EQ(expected->RealValue(), 94.0);
  EXPECT_EQ(mods->text(), "mic.frd");
  EXPECT_TRUE(Find<QPlainTextEdit>(form, "mmInstructions")->toPlainText().startsWith(
      "If you have a correction file for the microphone,"));
  form.SelectTarget(4);  // "Input 2 as Mic1": no file
  EXPECT_EQ(mods->text(), "-no mic corr. file-");
  form.SelectTarget(2);  // "Input 1 as Probe1"
  EXPECT_EQ(unit->text(), "Vrms");
  EXPECT_EQ(mods->text(), "Impedance = 47500");
  EXPECT_FALSE(Find<QRadioButton>(form, "rbAsSpl")->isVisible());
  // The window opens on the first target, which it chooses too.
  EXPECT_EQ(chosen_, (std::vector<int>{0, 4, 2}));
  expected->SetRealValue(0.775);
  emit expected->OnValChange();
  form.SelectTarget(0);
  EXPECT_EQ(expected->RealValue(), 94.0);
  form.SelectTarget(2);
  EXPECT_EQ(expected->RealValue(), 0.775);

  Find<QPushButton>(form, "btnDoCalibrate")->click();
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].target, 2);
  EXPECT_EQ(requests_[0].expected, 0.775);
  EXPECT_EQ(requests_[0].play_level_db, 0.0);
  EXPECT_EQ(Find<TEditRealSpin>(form, "ersTestFreq")->RealValue(), 996.09375);
  EXPECT_EQ(Find<QLabel>(form, "lblState")->text().toStdString().rfind("calibrated ", 0), 0u);

  answer.outcome = CalibrationResult::Outcome::kOverload;
  Find<QPushButton>(form, "btnDoCalibrate")->click();
  EXPECT_TRUE(Find<QLabel>(form, "lblOverload")->isVisible());

  Find<QPushButton>(form, "btnInvalidate")->click();
  EXPECT_FALSE(calibrations_.CalibrationOf(2).calibrated);
  EXPECT_EQ(calibrations_.CalibrationOf(2).value, 1.5e-06);
  EXPECT_EQ(Find<QLabel>(form, "lblState")->text(), "not calibrated");
}

// "Load Mic File..." closes the window and names the input whose file is to be loaded.
TEST_F(LevelCalWindow, AskingForAMicrophoneFileClosesTheWindow) {
  TLevelCalForm form(calibrations_, {});
  form.show();
  form.SelectTarget(5);  // "Input 2 as Mic2"
  Find<QPushButton>(form, "btnLoadMicFile")->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.MicFileRequested(), 2);
}

}  // namespace
}  // namespace vireon
