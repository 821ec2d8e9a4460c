/*
 * Exercises the drive-calculation window against a fixed amplifier and two callbacks: one reports
 * 0.5 Vrms at 0 dB output, the other records the level the Set button applies. Values go in
 * through the window's spin edits, so the window recomputes and relabels after each entry. The
 * amplifier struct is edited in place by the window.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <optional>

#include "UiTestSupport.h"
#include "calibration/ui/TDriveCalcForm.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {
namespace {

// Types the number into the named spin's editor and accepts it as Enter would, so the window's
// value-change handling runs just as for a user entry.
void Enter(QWidget& form, const char* name, double value) {
  TEditRealSpin* spin = Find<TEditRealSpin>(form, name);
  spin->Edit()->setText(QString::number(value));
  spin->AcceptEntry();
}

// The window computes as the values are entered, keeps the amplifier's settings it edits, and
// sets the output level it shows.
class DriveCalcWindow : public ::testing::Test, protected TestApplication {};

TEST_F(DriveCalcWindow, ShowsTheSettingAndSetsIt) {
  PowerAmpSettings amplifier{.gain_db = 20.0, .peak_volts = 50.0, .speaker_sensitivity_dbs = 87.0};
  std::optional<double> set_level;
  TDriveCalcForm form(amplifier,
                      {.output_drive = [] { return OutputDrive{.rms_volts_at_0db = 0.5}; },
                       .set_output_level = [&](double db) { set_level = db; }});
  form.show();
  Enter(form, "ersDesiredLevel", 2.0);
  // 2 Vrms from 0.5 Vrms at 0 dB through 20 dB of gain: 20·log10(4) - 20 = -7.96 dB.
  EXPECT_EQ(Find<QLabel>(form, "lbSetting")->text(), "-7.96 dB");
  QPushButton* set = Find<QPushButton>(form, "btnSetLevel");
  ASSERT_TRUE(set->isVisible());
  set->click();
  ASSERT_TRUE(set_level.has_value());
  EXPECT_NEAR(*set_level, 20.0 * std::log10(4.0) - 20.0, 1e-12);
  EXPECT_FALSE(Find<QLabel>(form, "lbCaution")->text().isEmpty()) << "50 Vpk is above 40 V";

  // At 0 dB gain, 2 Vrms needs 12.04 dB above the 0.5 Vrms the output gives at 0 dB. The window
  // therefore advises more gain and hides Set. The gain is written back into the caller's struct.
  Enter(form, "ersAmpGain", 0.0);
  EXPECT_EQ(amplifier.gain_db, 0.0);
  EXPECT_EQ(Find<QLabel>(form, "lbAdvice")->text(), "(Need to INCREASE Power Amp Gain)");
  EXPECT_FALSE(set->isVisible());

  Find<QComboBox>(form, "cbDriveUnit")->setCurrentText("Watt");
  // A 1000 W target is beyond what the 50 Vpk amplifier delivers, so the setting shows an error
  // instead of a level.
  Enter(form, "ersDesiredLevel", 1000.0);
  EXPECT_EQ(Find<QLabel>(form, "lbSetting")->text(), "<error>");
  EXPECT_EQ(Find<QLabel>(form, "lbAdvice")->text(), "The Power Amp is not powerful enough");
}

}  // namespace
}  // namespace vireon
