#include <QLabel>
#include <QPushButton>

#include "UiTestSupport.h"
#include "calibration/ui/TProbeBalanceForm.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {
namespace {

using namespace std::chrono_literals;

class ProbeBalanceWindow : public ::testing::Test, protected TestApplication {
 protected:
  ProbeBalanceHooks Hooks() {
    return {.play_level = [this](double level_db) { levels_.push_back(level_db); },
            .reset_averaging = [this] { ++resets_; },
            .overloaded = [this] { return overloaded_; },
            .accept =
                [this] {
                  ++accepts_;
                  return answer_;
                }};
  }

  std::vector<double> levels_;
  int resets_ = 0;
  int accepts_ = 0;
  bool overloaded_ = false;
  BalanceResult answer_;
};

// The window tells what to wait for, sets the play level of both outputs and restarts the
// averaging, warns while an input is near full scale, and stays open on a response that is not
// one.
TEST_F(ProbeBalanceWindow, GuidesTheMeasurementAndKeepsAnInvalidResponseOut) {
  TProbeBalanceForm form(Hooks(), -6.0);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Probe Balance Calibration for Impedance Measurements");
  const QStringList lines = Find<QLabel>(form, "lblInstructions")->text().split('\n');
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], "Wait for the measurement to update and until it shows a stable ");
  EXPECT_EQ(lines[1], "mostly horizontal trace.");
  EXPECT_EQ(lines[2], "(move this form out of the way if needed)");
  EXPECT_EQ(lines[3], "");
  EXPECT_TRUE(lines[4].contains("Accept"));

  auto* level = Find<TEditRealSpin>(form, "ersPlayLevel");
  EXPECT_EQ(level->RealValue(), -6.0);
  level->SetRealValue(-10.0);
  emit level->OnValChange();
  ASSERT_EQ(levels_.size(), 1u);
  EXPECT_EQ(levels_[0], -10.0);
  Find<QPushButton>(form, "btnResetAveraging")->click();
  EXPECT_EQ(resets_, 1);

  auto* overload = Find<QLabel>(form, "lblOverload");
  EXPECT_EQ(overload->text(), "reduce Play level");
  overloaded_ = true;
  ASSERT_TRUE(WaitFor([&] { return overload->isVisible(); }, 2s));
  overloaded_ = false;
  ASSERT_TRUE(WaitFor([&] { return !overload->isVisible(); }, 2s));

  answer_ = {.outcome = BalanceResult::Outcome::kNotValid, .message = "Measurement not valid!"};
  Find<QPushButton>(form, "btnAccept")->click();
  EXPECT_EQ(accepts_, 1);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(Find<QLabel>(form, "lblResult")->text(), "Measurement not valid!");

  answer_ = {.outcome = BalanceResult::Outcome::kStored, .saved = true};
  Find<QPushButton>(form, "btnAccept")->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(ProbeBalanceWindow, CancelStoresNothing) {
  TProbeBalanceForm form(Hooks(), 0.0);
  form.show();
  Find<QPushButton>(form, "btnCancel")->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(accepts_, 0);
}

}  // namespace
}  // namespace vireon
