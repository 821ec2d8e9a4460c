#include "calibration/DriveCalculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vireon {
namespace {

// The setting in closed form: the desired rms volts over what a 0 dB setting gives (the
// output's calibration times m/8388608·b), in dB, less the amplifier's gain.
TEST(DriveCalculatorTest, TheSettingDrivesTheDesiredLevel) {
  struct Case {
    const char* name;
    DriveRequest request;
    PowerAmpSettings amplifier;
    OutputDrive output;
    double volts;  // at the loudspeaker
  };
  const PowerAmpSettings amp20{.gain_db = 20.0, .peak_volts = 100.0,
                               .speaker_sensitivity_dbs = 87.0};
  const Case cases[] = {
      {"2.83 Vrms", {2.83, DriveUnit::kVrms}, amp20, {}, 2.83},
      {"1 W into 8 ohms", {1.0, DriveUnit::kWatt, 8.0}, amp20, {}, std::sqrt(8.0)},
      {"50 W into 4 ohms", {50.0, DriveUnit::kWatt, 4.0}, amp20, {}, std::sqrt(200.0)},
      {"90 dB SPL at 87 dBS", {90.0, DriveUnit::kSpl}, amp20, {}, std::pow(10.0, 3.0 / 20.0)},
      {"a calibrated, balanced output", {2.0, DriveUnit::kVrms}, amp20,
       {.rms_volts_at_0db = 0.775, .maximum_code = 8388607.0, .balance = 0.8}, 2.0},
      {"no amplifier gain", {0.1, DriveUnit::kVrms}, {.gain_db = 0.0, .peak_volts = 5.0},
       {.rms_volts_at_0db = 1.2}, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DriveLevel level = DriveLevelFor(c.request, c.amplifier, c.output);
    ASSERT_TRUE(level.setting_db.has_value()) << level.error;
    const double at_0db =
        c.output.rms_volts_at_0db * c.output.maximum_code / 8388608.0 * c.output.balance;
    EXPECT_NEAR(*level.setting_db, 20.0 * std::log10(c.volts / at_0db) - c.amplifier.gain_db,
                1e-12);
    // Played back through the gain formula and the amplifier, the setting gives the volts.
    const double played =
        std::pow(10.0, (*level.setting_db + c.amplifier.gain_db) / 20.0) * at_0db;
    EXPECT_NEAR(played / c.volts, 1.0, 1e-12);
  }
}

TEST(DriveCalculatorTest, RefusesWhatCannotBeDriven) {
  const PowerAmpSettings amplifier{.gain_db = 20.0, .peak_volts = 5.0};
  // 5 Vpk with 10 % to spare cannot give 3.9 Vrms (5.51 Vpk); 3.8 Vrms (5.37 Vpk) it can.
  EXPECT_EQ(DriveLevelFor({3.9, DriveUnit::kVrms}, amplifier, {}).error, kAmplifierTooWeak);
  EXPECT_TRUE(DriveLevelFor({3.8, DriveUnit::kVrms}, amplifier, {}).setting_db.has_value());
  for (const double level : {0.0, -1.0, std::nan("")}) {
    const DriveLevel refused = DriveLevelFor({level, DriveUnit::kWatt}, amplifier, {});
    EXPECT_FALSE(refused.setting_db.has_value()) << level;
    EXPECT_FALSE(refused.error.empty());
  }
  // An SPL below the loudspeaker's 1 V sensitivity is a small voltage, not an error.
  EXPECT_TRUE(DriveLevelFor({60.0, DriveUnit::kSpl}, amplifier, {}).setting_db.has_value());
}

TEST(DriveCalculatorTest, AdvisesOnTheAmplifiersGain) {
  // A level that needs +2 dB with 20 dB of amplifier gain.
  const PowerAmpSettings amplifier{.gain_db = 20.0, .peak_volts = 100.0};
  const DriveLevel high =
      DriveLevelFor({std::pow(10.0, 22.0 / 20.0), DriveUnit::kVrms}, amplifier, {});
  ASSERT_TRUE(high.setting_db.has_value());
  EXPECT_NEAR(*high.setting_db, 2.0, 1e-12);
  const DriveAdvice increase = AdviceFor(*high.setting_db);
  EXPECT_EQ(increase.text, "(Need to INCREASE Power Amp Gain)");
  EXPECT_FALSE(increase.settable);
  EXPECT_TRUE(increase.warning);
  EXPECT_TRUE(AdviceFor(0.0).settable);
  EXPECT_TRUE(AdviceFor(-30.0).settable);
  EXPECT_EQ(AdviceFor(-30.5).text, "The Power Amp Gain should be DECREASED");
  EXPECT_FALSE(AdviceFor(-30.5).settable);
  EXPECT_TRUE(ProbeVoltageCaution(40.0).empty());
  EXPECT_EQ(ProbeVoltageCaution(40.5).rfind("Caution: Additional series resistors", 0), 0u);
  EXPECT_NEAR(SensitivityAt2V83(87.0), 87.0 + 30.0 * std::log10(2.0), 1e-12);  // 2.83 V = 2√2 V
}

}  // namespace
}  // namespace vireon
