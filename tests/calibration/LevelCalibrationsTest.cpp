// The calibration store and its file per device.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "calibration/CalibrationFileNames.h"
#include "calibration/LevelCalibrations.h"
#include "common/AtomicFile.h"
#include "config/IniFile.h"
#include "record/RecordFixtures.h"
#include "support/TempFolder.h"

namespace vireon {
namespace {

namespace fs = std::filesystem;

// A target is given either as its index, 0 to 10, or as its exact list text. "Input 2 as Mic2" is
// 5 and "ChBalance for Z" is 10, while 11, -1 and a lower-case spelling are refused.
TEST(CalibrationTargetsTest, TargetsByIndexOrListText) {
  EXPECT_EQ(ParseTarget("2"), 2);
  EXPECT_EQ(ParseTarget("Input 2 as Mic2"), 5);
  EXPECT_EQ(ParseTarget("ChBalance for Z"), 10);
  EXPECT_EQ(ParseTarget("11"), std::nullopt);
  EXPECT_EQ(ParseTarget("-1"), std::nullopt);
  EXPECT_EQ(ParseTarget("input 1 as probe1"), std::nullopt);
  // InputTarget(2, 3) names target 7: input n with kind k is target 4·(n−1)+k. InputScale(1, 2)
  // and InputScale(2, 2) use the same mapping for targets 2 and 6 further down.
  EXPECT_EQ(InputTarget(2, 3).entry, "Input 2 as Probe2");
}

// Each header gets "R|" or "P|", and every bracket goes except a "]" that ends the name. "[A]x"
// loses both of its brackets, while "Card [hw:1] [2]" keeps only its final one.
TEST(CalibrationFileNamesTest, SectionsKeepOnlyALastBracket) {
  EXPECT_EQ(RecordSection("Card [hw:1] [2]"), "R|Card hw:1 2]");
  EXPECT_EQ(PlaySection("[A]x"), "P|Ax");
  EXPECT_EQ(RecordSection("]"), "R|]");
  // A header is one line: a name's line breaks go wherever they are.
  EXPECT_EQ(RecordSection("USB\r\nCard]"), "R|USBCard]");
}

// The name is wrapped as "bal_" and ".vr2". Slashes and NUL bytes go wherever they stand, while
// marks such as ":", "." and "|" go from inside the name; a "|" at the very end stays, as the last
// case shows.
TEST(CalibrationFileNamesTest, BalanceFileNamesLoseSlashesAndNulEverywhere) {
  EXPECT_EQ(BalanceFileName("A: B.c?"), "bal_A Bc?.vr2");
  EXPECT_EQ(BalanceFileName("hw/1/"), "bal_hw1.vr2");
  EXPECT_EQ(BalanceFileName(std::string("x\0y\0", 4)), "bal_xy.vr2");
  EXPECT_EQ(BalanceFileName("a|b\\c*d\"e<f>g;h|"), "bal_abcdefgh|.vr2");
}

// Each test gets its own temporary base folder, and File() is where SaveCalibrations writes, under
// the upper-case "VrFREEcals" folder.
class LevelCalibrationsTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  fs::path File() const { return folder_ / "VrFREEcals" / "Devices.ini"; }
};

TEST_F(LevelCalibrationsTest, UncalibratedTargetsHaveTheirDefaults) {
  LevelCalibrations calibrations(folder_.Path());
  calibrations.LoadCalibrations("Rec", "Play");
  // The probe targets 2, 3, 6 and 7 default to 1.5e-06, and the microphone, output and balance
  // targets default to 1.
  const double defaults[] = {1.0, 1.0, 1.5e-06, 1.5e-06, 1.0, 1.0, 1.5e-06, 1.5e-06, 1.0, 1.0};
  for (int target = 0; target < 10; ++target) {
    const TargetCalibration calibration = calibrations.CalibrationOf(target);
    EXPECT_FALSE(calibration.calibrated) << target;
    EXPECT_EQ(calibration.value, defaults[target]) << target;
  }
  // An uncalibrated input gives no scale, unless a calibration run is in progress, when the
  // target's default is returned instead.
  EXPECT_EQ(calibrations.InputScale(1, 2), std::nullopt);
  calibrations.SetCalibrationRunning(true);
  EXPECT_EQ(calibrations.InputScale(1, 2), 1.5e-06);
}

TEST_F(LevelCalibrationsTest, TheFileHoldsEachDeviceInItsSections) {
  LevelCalibrations calibrations(folder_.Path());
  calibrations.LoadCalibrations("USB [Rec]", "USB [Play]");
  // The tiny probe scale and the fractional date are later compared exactly, so both must survive
  // the file unrounded.
  calibrations.SetCalibration(2, 5.0 / 8388608, 45000.5);
  calibrations.SetCalibration(9, 0.7071, 45001.0);
  calibrations.SetCalibration(10, 123.0, 45002.0);
  ASSERT_TRUE(calibrations.SaveCalibrations());

  const IniFile file = IniFile::FromFile(File());
  // There is one record section and one play section, named by RecordSection and PlaySection; the
  // device names lose their brackets as shown above.
  EXPECT_EQ(file.Sections(), (std::vector<std::string>{"R|USB Rec]", "P|USB Play]"}));
  EXPECT_EQ(file.ReadFloat("R|USB Rec]", "Value|Input1 as Probe1", 0), 5.0 / 8388608);
  EXPECT_TRUE(file.ReadBool("R|USB Rec]", "Exists|Input1 as Probe1", false));
  EXPECT_EQ(file.ReadFloat("R|USB Rec]", "Date|Input1 as Probe1", 0), 45000.5);
  EXPECT_FALSE(file.ReadBool("R|USB Rec]", "Exists|Input2 as Mic1", true));
  // The balance target's Value key holds 0 although 123 was set, and only its Exists flag marks it
  // calibrated.
  EXPECT_EQ(file.ReadFloat("R|USB Rec]", "Value|Ch Balance for Z", 1), 0.0);
  EXPECT_TRUE(file.ReadBool("R|USB Rec]", "Exists|Ch Balance for Z", false));
  EXPECT_EQ(file.ReadFloat("P|USB Play]", "Value|Output2", 0), 0.7071);
  EXPECT_EQ(file.Keys("R|USB Rec]").size(), 27u);  // targets 0-7 and 10, three keys each
  // The play section holds only the two outputs, targets 8 and 9, with three keys each.
  EXPECT_EQ(file.Keys("P|USB Play]").size(), 6u);

  // Another device keeps its own values; the first one's come back with it.
  calibrations.LoadCalibrations("Other", "USB [Play]");
  // Switching the record device drops the input targets, while the unchanged play device keeps
  // output 2.
  EXPECT_FALSE(calibrations.CalibrationOf(2).calibrated);
  EXPECT_TRUE(calibrations.CalibrationOf(9).calibrated);
  calibrations.SetCalibration(3, 1e-6, 1.0);
  ASSERT_TRUE(calibrations.SaveCalibrations());
  // Reloading the first devices reads their values back from the file, and target 3, set only
  // under "Other", does not follow them.
  calibrations.LoadCalibrations("USB [Rec]", "USB [Play]");
  EXPECT_EQ(calibrations.CalibrationOf(2).value, 5.0 / 8388608);
  EXPECT_EQ(calibrations.CalibrationOf(2).date, 45000.5);
  EXPECT_EQ(calibrations.InputScale(1, 2), 5.0 / 8388608);
  EXPECT_FALSE(calibrations.CalibrationOf(3).calibrated);
  // The balance file is named after the record device and keeps its brackets, unlike the ini
  // section name.
  EXPECT_EQ(calibrations.BalanceFile(), folder_ / "VrFREEcals" / "bal_USB [Rec].vr2");
}

TEST_F(LevelCalibrationsTest, AMissingValueReadsAsTheDefaultAndTheOlderFolderIsASecondChoice) {
  // The older "VrFreeCals" spelling is read when the upper-case file is absent, and its lines end
  // in CR LF.
  fs::create_directories(folder_ / "VrFreeCals");
  WriteFileAtomically(folder_ / "VrFreeCals" / "Devices.ini",
                      "[R|Rec]\r\nExists|Input1 as Probe2=1\r\nValue|Input2 as Mic1=-2\r\n"
                      "[P|Play]\r\nExists|Output1=1\r\nValue|Output2=0\r\n");
  LevelCalibrations calibrations(folder_.Path());
  calibrations.LoadCalibrations("Rec", "Play");
  // An Exists key without a Value counts as calibrated and takes the probe default.
  EXPECT_TRUE(calibrations.CalibrationOf(3).calibrated);
  EXPECT_EQ(calibrations.CalibrationOf(3).value, 1.5e-06);
  // Output 1 is the same case, flagged with no value, so it reads 1.
  EXPECT_EQ(calibrations.CalibrationOf(8).value, 1.0);
  EXPECT_EQ(calibrations.CalibrationOf(4).value, 1.0);  // no scale is 0 or negative
  EXPECT_EQ(calibrations.CalibrationOf(9).value, 1.0);

  // Written to the upper-case folder, which is read from then on.
  calibrations.SetCalibration(3, 2e-6, 1.0);
  // Saving goes to the upper-case folder and carries over the values loaded from the older one, so
  // output 1 is still flagged on rereading.
  ASSERT_TRUE(calibrations.SaveCalibrations());
  ASSERT_TRUE(fs::exists(File()));
  LevelCalibrations reread(folder_.Path());
  reread.LoadCalibrations("Rec", "Play");
  EXPECT_EQ(reread.CalibrationOf(3).value, 2e-6);
  EXPECT_TRUE(reread.CalibrationOf(8).calibrated);
}

// The user's copy is looked for in "VrFreeCals". Without it, the path under share/calibration is
// returned whether or not that file exists.
TEST_F(LevelCalibrationsTest, ARunsConfigurationIsTheUsersCopyElseTheShippedOne) {
  const fs::path shipped = folder_ / "share" / "calibration" / "Tones1k.ini";
  EXPECT_EQ(RunConfigurationFile(folder_.Path(), folder_ / "share", "Tones1k.ini"), shipped);
  fs::create_directories(folder_ / "VrFreeCals");
  WriteFileAtomically(folder_ / "VrFreeCals" / "Tones1k.ini", "");
  EXPECT_EQ(RunConfigurationFile(folder_.Path(), folder_ / "share", "Tones1k.ini"),
            folder_ / "VrFreeCals" / "Tones1k.ini");
  EXPECT_FALSE(fs::exists(shipped));  // never copied
}

// Invalidate puts back the target's default and clears its flag, so InputScale again reports
// nothing for target 2.
TEST_F(LevelCalibrationsTest, InvalidatingRestoresTheTargetsDefault) {
  LevelCalibrations calibrations(folder_.Path());
  calibrations.LoadCalibrations("Rec", "Play");
  for (const int target : {0, 2, 8, 10}) calibrations.SetCalibration(target, 3.0, 1.0);
  for (const int target : {0, 2, 8, 10}) calibrations.Invalidate(target);
  EXPECT_EQ(calibrations.CalibrationOf(0).value, 1.0);
  EXPECT_EQ(calibrations.CalibrationOf(2).value, 1.5e-06);
  EXPECT_EQ(calibrations.CalibrationOf(8).value, 1.0);
  EXPECT_FALSE(calibrations.CalibrationOf(10).calibrated);
  EXPECT_EQ(calibrations.InputScale(1, 2), std::nullopt);
}

// Saving fails when the folder cannot be created, but the set value stays in use, and
// InputScale(2, 2) reads it from target 6.
TEST_F(LevelCalibrationsTest, AFileThatCannotBeWrittenKeepsTheValuesInMemory) {
  // A file in the folder's place: the folder cannot be made.
  WriteFileAtomically(folder_ / "VrFREEcals", "in the way");
  LevelCalibrations calibrations(folder_.Path());
  calibrations.LoadCalibrations("Rec", "Play");
  calibrations.SetCalibration(6, 4e-7, 1.0);
  EXPECT_FALSE(calibrations.SaveCalibrations());
  EXPECT_EQ(calibrations.CalibrationOf(6).value, 4e-7);
  EXPECT_EQ(calibrations.InputScale(2, 2), 4e-7);
}

// The balance is valid only with its flag and its curve: it is written beside the file, read
// back with the device, and a flag whose curve is missing is cleared.
TEST_F(LevelCalibrationsTest, TheBalanceNeedsItsFlagAndItsCurve) {
  LevelCalibrations calibrations(folder_.Path());
  calibrations.LoadCalibrations("Card", "Card");
  EXPECT_FALSE(calibrations.BalanceValid());
  // The curve has frequencies 1, 100 and 21600 with two value fields; the second field, holding
  // 0.5, 0 and -2, is the one compared after rereading.
  const TDataMeas curve = fixtures::FrequencyRecord(
      kFrequencyResponse, {1.0, 100.0, 21600.0}, {{1.01, 1.0, 0.98}, {0.5, 0.0, -2.0}});
  // SetBalance writes the curve file and also sets the balance flag and its date.
  ASSERT_TRUE(calibrations.SetBalance(curve, 45000.5));
  EXPECT_TRUE(calibrations.BalanceValid());
  EXPECT_TRUE(fs::exists(calibrations.BalanceFile()));

  LevelCalibrations reread(folder_.Path());
  reread.LoadCalibrations("Card", "Card");
  ASSERT_NE(reread.BalanceCurve(), nullptr);
  // The file keeps the values in single precision.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(reread.BalanceCurve()->FFields[1].Values[i], curve.FFields[1].Values[i]);
  }
  EXPECT_EQ(reread.CalibrationOf(kBalanceTarget).date, 45000.5);

  // Removing the curve file and reloading clears the flag that Devices.ini still holds.
  fs::remove(calibrations.BalanceFile());
  reread.LoadCalibrations("Card", "Card");
  EXPECT_FALSE(reread.BalanceValid());
  EXPECT_FALSE(reread.CalibrationOf(kBalanceTarget).calibrated);
  // Invalidate also drops the curve held in memory.
  calibrations.Invalidate(kBalanceTarget);
  EXPECT_EQ(calibrations.BalanceCurve(), nullptr);
}

}  // namespace
}  // namespace vireon
