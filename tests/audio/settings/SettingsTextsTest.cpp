/*
 * These tests check the pure text and number helpers behind the audio settings dialogs: the
 * reference-level panel, calibration labels and units, the input list and its calibration slots,
 * the level bar and overload test, device status lines and the timing editor specs. Each test
 * calls free functions with fixed arguments and compares exact strings or values, so no device,
 * file or shared state is involved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "audio/settings/InputDesignation.h"
#include "audio/settings/LevelMeter.h"
#include "audio/settings/LevelTexts.h"
#include "audio/settings/StatusPanels.h"
#include "audio/settings/TimingSettings.h"

namespace vireon {
namespace {

TEST(SettingsTextsTest, ReferencePanel) {
  // Half the full code with 2 V rms at 0 dB through a 20 dB amplifier: sqrt 2 x 2 x 0.5 x 10 V.
  ReferencePanelInput input{4194304, 2.0, 20.0, 50.0, false, true};
  // The expected value works out as sqrt(2) x 2 x 0.5 x 10 = 14.142 V peak, and the panel prints
  // it to two decimals as 14.14.
  EXPECT_DOUBLE_EQ(ZeroDbOutputVolts(4194304, 2.0, 20.0), 10.0 * std::numbers::sqrt2);
  EXPECT_EQ(ReferencePanelText(input).text, " 0dB out = 14.14Vpk");
  EXPECT_FALSE(ReferencePanelText(input).warning);
  // A 14 V amplifier peak is below the 14.14 V that 0 dB needs, so the text switches from "=" to
  // "->" and the warning flag is raised.
  input.power_amp_peak_volts = 14.0;
  EXPECT_EQ(ReferencePanelText(input).text, " 0dB out -> 14.14Vpk");
  EXPECT_TRUE(ReferencePanelText(input).warning);
  // An uncalibrated play device adds the "(non-absolute)" suffix to the same reading.
  input.play_device_calibrated = false;
  EXPECT_EQ(ReferencePanelText(input).text, " 0dB out -> 14.14Vpk (non-absolute)");
  // With digital output the voltage reading is replaced entirely, but the non-absolute suffix is
  // kept.
  input.digital_output = true;
  EXPECT_EQ(ReferencePanelText(input).text, "Digital Out Mode (non-absolute)");
}

TEST(SettingsTextsTest, CalibrationLabelsAndUnits) {
  EXPECT_EQ(InputCalibrationLabel(false, 1.5e-06).text, "-uncal-");
  // A calibrated input value is printed in exponent form with two significant digits.
  EXPECT_EQ(InputCalibrationLabel(true, 1.5e-06).text, "1.5E-06");
  EXPECT_TRUE(InputCalibrationLabel(true, 1.5e-06).calibrated);
  // 1 Vrms at 0 dB, set to -6 dB: 10^(-6/20) x sqrt(2) = 0.708786 V peak.
  EXPECT_EQ(OutputCalibrationLabel(true, 1.0, -6.0).text, "0.7088Vpk max");
  EXPECT_EQ(OutputCalibrationLabel(false, 1.0, -6.0).text, "-uncal-");
  // With the first argument false, the second argument chooses volts over units; with both true
  // the label is full-scale peak.
  EXPECT_EQ(OutputUnitLabel(false, true), "V.pk");
  EXPECT_EQ(OutputUnitLabel(false, false), "U.pk");
  EXPECT_EQ(OutputUnitLabel(true, true), "FS.pk");
}

TEST(SettingsTextsTest, InputListAndCalibrationSlots) {
  // A whole probe value is printed without decimals, and an empty mic file name is shown as a run
  // of dashes.
  EXPECT_EQ(InputListEntries(10.0, 1000.5, "ECM8000.cal", ""),
            (std::array<std::string, 4>{"Probe 1 (10)", "Probe 2 (1000.5)", "Mic 1 (ECM8000.cal)",
                                        "Mic 2 (------------)"}));
  // The two halves are swapped: probe entries 0 and 1 use slots 2 and 3, mic entries 2 and 3 use
  // slots 0 and 1, and anything past the four entries gives -1.
  EXPECT_EQ(CalibrationSlotOf(0), 2);
  EXPECT_EQ(CalibrationSlotOf(1), 3);
  EXPECT_EQ(CalibrationSlotOf(2), 0);
  EXPECT_EQ(CalibrationSlotOf(3), 1);
  EXPECT_EQ(CalibrationSlotOf(4), -1);
  // Names match with or without the space before the number. Matching is case-sensitive, and full
  // entry texts, a third probe and an empty name are all refused.
  EXPECT_EQ(InputListIndexOf("Probe2"), 1);
  EXPECT_EQ(InputListIndexOf("Mic 1"), 2);
  EXPECT_EQ(InputListIndexOf("Mic2"), 3);
  for (const char* refused : {"mic1", "Probe 1 (10)", "Probe3", ""}) {
    EXPECT_EQ(InputListIndexOf(refused), std::nullopt) << refused;
  }
}

TEST(SettingsTextsTest, LevelBarsAndOverload) {
  struct Case {
    double peak;
    int maximum_code;
    double bar;
  };
  // The bar is 100 + 40 x log10(|peak| / maximum), which is 100 + 2 dB. Half scale (-6.02 dB)
  // gives 87.96, and anything at or below -50 dB clamps to 0. The sign of the peak is ignored, NaN
  // gives 0, and a maximum above 8388608 is treated as full scale.
  for (const Case& c : {
           Case{8388608.0, 8388608, 100.0},
           Case{4194304.0, 8388608, 100.0 + 40.0 * std::log10(0.5)},  // -6.02 dB: 87.96
           Case{-4194304.0, 8388608, 100.0 + 40.0 * std::log10(0.5)},
           Case{4194304.0, 4194304, 100.0},   // relative to the calibrated maximum
           Case{8388608.0, 16777216, 100.0},  // a maximum above full scale counts as full
           Case{8388.608, 8388608, 0.0},      // -60 dB is below the bar
           Case{0.0, 8388608, 0.0},
           Case{NAN, 8388608, 0.0},
       }) {
    EXPECT_NEAR(LevelBarValue(c.peak, c.maximum_code), c.bar, 1e-9) << c.peak;
  }
  // These peaks sit 0.9 dB and 1.1 dB below full scale, which gives bars of 98.2 and 97.8.
  const double within_1db = LevelBarValue(8388608.0 * std::pow(10.0, -0.9 / 20.0), 8388608);
  const double below_1db = LevelBarValue(8388608.0 * std::pow(10.0, -1.1 / 20.0), 8388608);
  // A peak within 1 dB of full scale counts as overload while the second argument is 0 to 6, but
  // not at 7.
  EXPECT_TRUE(InputOverloaded(within_1db, 0));
  EXPECT_TRUE(InputOverloaded(within_1db, 6));
  EXPECT_FALSE(InputOverloaded(within_1db, 7));
  EXPECT_FALSE(InputOverloaded(below_1db, 0));
}

TEST(SettingsTextsTest, StatusPanels) {
  using enum WaveDirection;
  // The rate index picks from the card's rate list: 0 is 768k, 4 is 88.2k shown as 88k, 5 is 48k
  // and 9 is 22.05k shown as 22k. An index of -1 shows 0k, the digital flag replaces the device
  // name with *DIGITAL*, and a false last argument leaves the name out.
  EXPECT_EQ(DeviceStatusPanel(kPlay, 4, "Duplex", false, true), "D/A(88k): Duplex");
  EXPECT_EQ(DeviceStatusPanel(kRecord, 9, "Duplex", false, true), "A/D(22k): Duplex");
  EXPECT_EQ(DeviceStatusPanel(kRecord, 0, "Duplex", true, true), "A/D(768k): *DIGITAL*");
  EXPECT_EQ(DeviceStatusPanel(kPlay, -1, "Duplex", false, true), "D/A(0k): Duplex");
  EXPECT_EQ(DeviceStatusPanel(kPlay, 5, "Duplex", false, false), "D/A(48k): ");
}

TEST(SettingsTextsTest, TimingEditors) {
  EXPECT_EQ(TimingEditors().size(), 9u);
  const NumericEditorSpec& stabilizing = EditorSpec(TimingEditor::kStabilizingTime);
  EXPECT_EQ(stabilizing.caption, "DAC Stabilization");
  EXPECT_EQ(stabilizing.min, 0.1);
  EXPECT_EQ(stabilizing.max, 1.5);
  EXPECT_EQ(EditorSpec(TimingEditor::kDriverMaxBuffer).caption,
            "Maximum buffer size allwed by Windows drivers");
  // Help texts are compared verbatim, including the carriage return that splits them into lines.
  EXPECT_EQ(EditorSpec(TimingEditor::kRecordPlayLatency).help,
            "Use to determine optimum synchronization parameters for synch type stimuli.\r"
            "Typical = 50m[sec]");
  EXPECT_EQ(EditorSpec(TimingEditor::kAdcLpfDelay).min, 10.0);
  // The sync channel's editors: the output level in steps of 3 dB up to full level.
  const NumericEditorSpec& out_level = EditorSpec(TimingEditor::kSyncOutputLevel);
  EXPECT_EQ(out_level.menu_item, "OutLevel...");
  EXPECT_EQ(out_level.caption, "Output level adjustment for SyncPulse Channel");
  EXPECT_EQ(out_level.min, -48.0);
  EXPECT_EQ(out_level.max, 0.0);
  EXPECT_EQ(out_level.step, 3.0);
  const NumericEditorSpec& input_gain = EditorSpec(TimingEditor::kSyncInputGain);
  EXPECT_EQ(input_gain.menu_item, "InputGain..");
  EXPECT_EQ(input_gain.help,
            "Can be adjusted in cases where synch seems unreliable.  Typical value is -36dB");
  EXPECT_EQ(input_gain.min, -76.0);
}

}  // namespace
}  // namespace vireon
