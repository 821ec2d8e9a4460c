/*
 * Tests the audio interface window (TSet_ADDA) by building it over a simulated card or over a
 * driver that only lists device names, then driving its menu items, level spins and input lists by
 * object name. Each test checks both the widgets and the settings objects underneath. The
 * fixture's Open replaces the window, the settings and the driver, and wires every window hook to
 * a fixture field that tests read back: the change count, the status panel texts, shown messages
 * and numeric editor requests. Numeric editors open no dialog; the hook answers from answer_. The
 * last two tests exercise NumericEditorDialog on its own.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../support/TempFolder.h"
#include "UiTestSupport.h"
#include "audio/devices/simulated/SimulatedCard.h"
#include "audio/settings/DeviceIndexFile.h"
#include "audio/settings/ProbeBalance.h"
#include "audio/settings/StatusPanels.h"
#include "audio/settings/TDeviceCal.h"
#include "audio/ui/NumericEditorDialog.h"
#include "audio/ui/TSet_ADDA.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {
namespace {

using enum WaveDirection;

// Devices listed by name that all accept the same formats.
class ListedDriver final : public WaveDriver {
 public:
  // Play device names, indexed by device number in QueryFormat.
  std::vector<std::string> play;
  std::vector<std::string> record;
  // Accepted (rate, bits) pairs, shared by every device; any other pair is refused with
  // kWaveBadFormat.
  std::set<std::pair<int, int>> formats = {{48000, 16}, {48000, 24}, {96000, 16}};

  std::vector<std::string> DeviceNames(WaveDirection direction) const override {
    return direction == kPlay ? play : record;
  }
  // An index outside the direction's name list gives kMmBadDeviceId before the format is looked
  // at. For example, device 1 with one play name is a bad device even at 48000/16.
  int QueryFormat(WaveDirection direction, int device, const WaveFormat& format) override {
    const int count = static_cast<int>(DeviceNames(direction).size());
    if (device < 0 || device >= count) return kMmBadDeviceId;
    return formats.contains({format.rate, format.bits}) ? kMmNoError : kWaveBadFormat;
  }
  // Every open is refused, so this driver can only be listed and queried for formats.
  int Open(WaveDirection, int, const WaveFormat&, WaveCallback&,
           std::unique_ptr<WaveStream>&) override {
    return kMmNotSupported;
  }
};

// Builds the simulated card's description from the rate and bit lists it should accept.
Bench CardBench(std::vector<int> rates, std::vector<int> bits) {
  Bench bench;
  bench.rates = std::move(rates);
  bench.bits = std::move(bits);
  return bench;
}

// Expected menu and panel texts are built from this name.
const std::string kSimulated(SimulatedCard::kDeviceName);

class AddaWindowTest : public ::testing::Test {
 protected:
  // Lists the driver's devices and chooses the first play device as the main window would.
  TSet_ADDA& Open(std::unique_ptr<WaveDriver> driver) {
    // The window goes first, then the settings, then the driver. Each was built over the next, so
    // this order destroys none before what was built on it.
    window_.reset();
    audio_.reset();
    driver_ = std::move(driver);
    audio_ = std::make_unique<AudioInterfaceSettings>(*driver_, folder_.Path(), SettingsLog{});
    // With no play device nothing is chosen; the "NO AUDIO CARDS" test opens the window in that
    // state.
    if (!audio_->Devices(kPlay).empty()) audio_->ChoosePlayDevice(audio_->Devices(kPlay).front());
    AddaWindowHooks hooks;
    // Each change the window reports adds one, so tests compare the count with the number of user
    // actions.
    hooks.changed = [this] { ++changes_; };
    hooks.surroundings = [this] { return surroundings_; };
    hooks.devices_changed = [this] {
      // Rebuilt on each device or rate change: index 0 is the D/A text and index 1 the A/D text.
      panels_ = {DeviceStatusPanel(*audio_, kPlay), DeviceStatusPanel(*audio_, kRecord)};
    };
    hooks.show_message = [this](QWidget*, const std::string& text) { messages_.push_back(text); };
    // Records the caption and the starting value, then returns answer_ at once; an empty answer_
    // is a cancelled editor.
    hooks.edit_number = [this](QWidget*, const NumericEditorSpec& spec, double value) {
      asked_.push_back({std::string(spec.caption), value});
      return answer_;
    };
    // Left unset while edit_probes_ is empty, which leaves "Probe Resistors" disabled. The hook is
    // read only here, so tests must set edit_probes_ before opening.
    if (edit_probes_) hooks.edit_probe_impedances = edit_probes_;
    window_ = std::make_unique<TSet_ADDA>(nullptr, *audio_, stimulus_, timing_, std::move(hooks));
    return *window_;
  }
  TSet_ADDA& OpenCard(Bench bench) {
    // The fast clock keeps the simulated card from pacing the test in real time.
    return Open(std::make_unique<SimulatedCard>(std::move(bench), SimulatedCard::Clock::kFast));
  }
  TSet_ADDA& OpenListed(std::vector<std::string> play, std::vector<std::string> record) {
    auto driver = std::make_unique<ListedDriver>();
    driver->play = std::move(play);
    driver->record = std::move(record);
    // Kept so tests can add device names after opening; driver_ owns it, and it is only valid
    // until the next Open.
    listed_ = driver.get();
    return Open(std::move(driver));
  }

  QAction* Action(const char* name) { return Find<QAction>(*window_, name); }
  QMenu* Menu(const char* name) { return Find<QMenu>(*window_, name); }
  std::string Text(const char* name) { return Action(name)->text().toStdString(); }
  // Reads the enabled state of items mnu<prefix>Rate0 up to kRateCount - 1, in index order.
  std::vector<bool> EnabledRates(const char* prefix) {
    std::vector<bool> enabled;
    for (int i = 0; i < kRateCount; ++i) {
      enabled.push_back(
          Action(QString("mnu%1Rate%2").arg(prefix).arg(i).toUtf8().constData())->isEnabled());
    }
    return enabled;
  }
  // Types into the spin's edit and accepts it, so the text goes through the same range checks and
  // hooks as a typed entry.
  void TypeLevel(const char* spin_name, const char* text) {
    TEditRealSpin* spin = Find<TEditRealSpin>(*window_, spin_name);
    spin->Edit()->setText(text);
    spin->AcceptEntry();
  }

  TestApplication app_;
  TempFolder folder_;
  StimulusSettings stimulus_;
  TimingSettings timing_;
  std::unique_ptr<WaveDriver> driver_;
  ListedDriver* listed_ = nullptr;
  std::unique_ptr<AudioInterfaceSettings> audio_;
  std::unique_ptr<TSet_ADDA> window_;
  int changes_ = 0;
  std::vector<std::string> panels_;
  std::vector<std::string> messages_;
  std::vector<std::pair<std::string, double>> asked_;
  // Empty means the editor was cancelled.
  std::optional<double> answer_;
  // Returned on every surroundings request, so changes made before OpenCard or by a hook are seen
  // when the window next asks.
  AddaSurroundings surroundings_;
  std::function<void()> edit_probes_;  // none: "Probe Resistors" has nothing to open
};

TEST_F(AddaWindowTest, PairsTheSimulatedCardAndOffersTheRatesItAccepts) {
  TSet_ADDA& window = OpenCard(CardBench({96000, 48000, 44100}, {16, 24}));
  EXPECT_EQ(window.objectName(), "Set_ADDA");
  EXPECT_EQ(window.windowTitle(), "Audio Interface");
  EXPECT_EQ(Menu("mnuDA")->title(), "&D/A&&A/D");
  EXPECT_FALSE(Menu("mnuAD")->menuAction()->isVisible());
  EXPECT_EQ(Menu("mnuDADevice")->title().toStdString(), "Devs = " + kSimulated + "->" + kSimulated);
  EXPECT_EQ(Text("DADevice0"), kSimulated + "->" + kSimulated);
  EXPECT_TRUE(Action("DADevice0")->isChecked());

  // Only the items of the card's three rates are enabled: index 3 (96 kHz), 5 (48 kHz) and 6 (44.1
  // kHz).
  EXPECT_EQ(EnabledRates("Play"), (std::vector<bool>{0, 0, 0, 1, 0, 1, 1, 0, 0, 0}));
  EXPECT_EQ(Menu("mnuPlayRate")->title(), "&SampleRate: 96.000 kHz");
  Action("mnuPlayRate5")->trigger();
  EXPECT_EQ(Menu("mnuPlayRate")->title(), "&SampleRate: 48.000 kHz");
  EXPECT_TRUE(Action("mnuPlayRate5")->isChecked());
  EXPECT_FALSE(Action("mnuPlayRate3")->isChecked());
  EXPECT_EQ(audio_->Settings().PlayRate, 48000);
  EXPECT_EQ(audio_->Settings().RecRate, 48000);  // follows while nonequal rates are not allowed
  EXPECT_EQ(panels_,
            (std::vector<std::string>{"D/A(48k): " + kSimulated, "A/D(48k): " + kSimulated}));
  // One change, for the rate choice.
  EXPECT_EQ(changes_, 1);

  // With nonequal rates the record side gets its own choice, among its own rates.
  Action("mnuAllowDiffRates")->trigger();
  EXPECT_TRUE(Menu("mnuAD")->menuAction()->isVisible());
  EXPECT_FALSE(Menu("mnuADDevice")->isEnabled());  // the record device still follows
  // Item 6 is 44.1 kHz; the play rate stays at 48 kHz.
  Action("mnuRecRate6")->trigger();
  EXPECT_EQ(audio_->Settings().PlayRate, 48000);
  EXPECT_EQ(audio_->Settings().RecRate, 44100);
  // The record panel shows the rate in whole kHz: 44100 reads "44k".
  EXPECT_EQ(panels_[1], "A/D(44k): " + kSimulated);
}

TEST_F(AddaWindowTest, OffersTwentyFourBitsOnlyWhereTheCardAcceptsThem) {
  struct Case {
    std::vector<int> bits;
    bool offers_24;
    int bits_after_choosing_24;
  };
  // With 16 bits only, the 24-bit item is disabled, so triggering it leaves both sides at 16. With
  // both widths, 24 is taken for play and record alike.
  for (const Case& c : {Case{{16}, false, 16}, Case{{16, 24}, true, 24}}) {
    SCOPED_TRACE(c.bits.size());
    OpenCard(CardBench({48000}, c.bits));
    EXPECT_EQ(Text("mnuPlayBits16"), "16 bit");
    EXPECT_EQ(Text("mnuPlayBits24"), "24 bit");
    EXPECT_EQ(Action("mnuPlayBits24")->isEnabled(), c.offers_24);
    Action("mnuPlayBits24")->trigger();  // a disabled item does nothing
    EXPECT_EQ(audio_->Settings().PlayBits, c.bits_after_choosing_24);
    EXPECT_EQ(audio_->Settings().RecBits, c.bits_after_choosing_24);
    EXPECT_EQ(Action("mnuPlayBits24")->isChecked(), c.offers_24);
    // Exactly one of the two bit items is checked in each case.
    EXPECT_NE(Action("mnuPlayBits16")->isChecked(), c.offers_24);
  }
}

TEST_F(AddaWindowTest, ShowsNoAudioCardsWithoutAPlayOrARecordDevice) {
  // In each case the play list, the record list or both are empty, so no pair can be formed.
  for (const auto& [play, record] :
       {std::pair<std::vector<std::string>, std::vector<std::string>>{{}, {}},
        {{"Speakers"}, {}},
        {{}, {"Microphone"}}}) {
    OpenListed(play, record);
    // A single placeholder item, disabled and not checkable; triggering it reports no change.
    EXPECT_EQ(Menu("mnuDADevice")->actions().size(), 1);
    EXPECT_EQ(Text("DADevice0"), "NO AUDIO CARDS");
    EXPECT_FALSE(Action("DADevice0")->isEnabled());
    EXPECT_FALSE(Action("DADevice0")->isCheckable());
    Action("DADevice0")->trigger();
    EXPECT_EQ(changes_, 0);
  }
  // Checked after the last case only, in which there are no play devices.
  EXPECT_EQ(Menu("mnuDADevice")->title(), "No DAC!");
}

TEST_F(AddaWindowTest, PairsDevicesUnlessSeparateChoiceIsAllowed) {
  OpenListed({"Card A", "Card B"}, {"Card A"});
  EXPECT_EQ(Text("DADevice0"), "Card A->Card A");
  // Card B has no record device of the same name, so it is listed alone and cannot be chosen while
  // devices are paired.
  EXPECT_EQ(Text("DADevice1"), "Card B");  // no matching record device
  EXPECT_FALSE(Action("DADevice1")->isEnabled());

  // Allowing a separate choice drops "&A/D" from the menu title, shows the A/D menu and enables
  // Card B.
  Action("mnuAllowSepAD")->trigger();
  EXPECT_TRUE(Action("mnuAllowSepAD")->isChecked());
  EXPECT_EQ(Menu("mnuDA")->title(), "&D/A");
  EXPECT_TRUE(Menu("mnuAD")->menuAction()->isVisible());
  EXPECT_TRUE(Menu("mnuADDevice")->isEnabled());
  EXPECT_EQ(Text("DADevice1"), "Card B");
  ASSERT_TRUE(Action("DADevice1")->isEnabled());
  // Only the play side moves; the record side keeps Card A, and the two titles read "Dev = " and
  // "Dev: ".
  Action("DADevice1")->trigger();
  EXPECT_EQ(audio_->DeviceName(kPlay), "Card B");
  EXPECT_EQ(audio_->DeviceName(kRecord), "Card A");
  EXPECT_EQ(Menu("mnuDADevice")->title(), "Dev = Card B");
  EXPECT_EQ(Menu("mnuADDevice")->title(), "Dev: Card A");
  EXPECT_TRUE(Action("DADevice1")->isChecked());
  EXPECT_FALSE(Action("DADevice0")->isChecked());

  // Pairing again finds no record device for Card B: the choice stays separate.
  Action("mnuAllowSepAD")->trigger();
  // The refusal goes through the show_message hook once, and the separate-choice flag stays set.
  EXPECT_EQ(messages_, (std::vector<std::string>{"Card B has no matching A/D device"}));
  EXPECT_TRUE(Action("mnuAllowSepAD")->isChecked());
  EXPECT_TRUE(audio_->Soundcards().allow_separate_ad);
}

TEST_F(AddaWindowTest, OutputLevelsSetLimitedGains) {
  OpenCard(CardBench({48000}, {16, 24}));
  EXPECT_EQ(Find<QCheckBox>(*window_, "cbOutput1")->text(), "Output 1 (L)");
  EXPECT_EQ(Find<QCheckBox>(*window_, "cbOutput2")->text(), "Output 2 (R)");

  // 10 dB would be a gain of 10^(10/20) = 3.16, but the gain is limited to 0.999.
  TypeLevel("ersOutput1", "10");
  EXPECT_EQ(stimulus_.output1_db, 10.0);
  EXPECT_DOUBLE_EQ(audio_->Settings().Gain1, 0.999);  // not 3.16
  TypeLevel("ersOutput1", "25");
  // 25 dB is refused and the level keeps 10 dB.
  EXPECT_EQ(stimulus_.output1_db, 10.0);
  TypeLevel("ersOutput2", "-20");
  // -20 dB gives 10^(-20/20) = 0.1.
  EXPECT_NEAR(audio_->Settings().Gain2, 0.1, 1e-12);
  TypeLevel("ersOutput2", "-200");
  // -200 dB is held at -140 dB, a gain of 10^(-140/20) = 1e-7.
  EXPECT_EQ(stimulus_.output2_db, -140.0);
  EXPECT_NEAR(audio_->Settings().Gain2, 1e-7, 1e-19);

  // A step cut short by the range returns to where it started.
  TEditRealSpin* level1 = Find<TEditRealSpin>(*window_, "ersOutput1");
  TypeLevel("ersOutput1", "9.5");
  level1->Step(StepDirection::kUp, Qt::NoModifier);
  // From 9.5 the step up stops at 10 dB, so the step down goes back to 9.5 instead of a full step
  // below 10.
  EXPECT_EQ(stimulus_.output1_db, 10.0);
  level1->Step(StepDirection::kDown, Qt::NoModifier);
  EXPECT_EQ(stimulus_.output1_db, 9.5);

  Find<QCheckBox>(*window_, "cbOutput2")->click();
  EXPECT_FALSE(stimulus_.output2_enabled);
  // An unchecked output gets no gain.
  EXPECT_EQ(audio_->Settings().Gain2, 0.0);
  // One change for each of the eight actions above.
  EXPECT_EQ(changes_, 8);

  // A loaded configuration shows and applies its levels.
  stimulus_.output1_db = -6.0;
  stimulus_.output2_enabled = true;
  // Refresh reads the stimulus settings again and applies them: -6 dB gives 10^(-0.3), about
  // 0.501.
  window_->Refresh();
  EXPECT_EQ(Find<TEditRealSpin>(*window_, "ersOutput1")->RealValue(), -6.0);
  EXPECT_TRUE(Find<QCheckBox>(*window_, "cbOutput2")->isChecked());
  EXPECT_NEAR(audio_->Settings().Gain1, std::pow(10.0, -0.3), 1e-12);
}

TEST_F(AddaWindowTest, ReferencePanelAndCalibrationLabels) {
  OpenCard(CardBench({48000}, {16}));
  EXPECT_EQ(Find<QLabel>(*window_, "pnlReference")->text(), " 0dB out = 1.414Vpk (non-absolute)");
  for (const char* label : {"lblOutput1Cal", "lblOutput2Cal", "lblInput1Cal", "lblInput2Cal"}) {
    // Without a calibration file no channel has a calibration.
    EXPECT_EQ(Find<QLabel>(*window_, label)->text(), "-uncal-") << label;
  }
  EXPECT_EQ(Find<QLabel>(*window_, "lblOutput1Unit")->text(), "U.pk");

  // 2 V rms at 0 dB through an amplifier of 20 dB gives 14.14 Vpk, beyond one of 5 Vpk; a
  // calibrated output shows its peak.
  TDeviceCal cal;
  cal.scale1 = 2.0;
  cal.maximum_code = kFullScaleCode / 2;
  // Written for the simulated play device before reopening, so the new window reads it at start.
  WriteDeviceCalFile(DeviceCalFilePath(folder_.Path(), kPlay, kSimulated, ""), cal);
  surroundings_.power_amp_gain_db = 20.0;
  surroundings_.output_rms_volts_at_0db[0] = 1.0;
  surroundings_.input_calibration[1] = 0.0125;
  OpenCard(CardBench({48000}, {16}));
  const QLabel* panel = Find<QLabel>(*window_, "pnlReference");
  EXPECT_EQ(panel->text(), " 0dB out -> 14.14Vpk");
  // Red marks a peak beyond the amplifier's limit.
  EXPECT_TRUE(panel->styleSheet().contains("red"));
  // 10^(1/20) x 1 V rms x sqrt 2 at the default 1 dB.
  EXPECT_EQ(Find<QLabel>(*window_, "lblOutput1Cal")->text(), "1.587Vpk max");
  EXPECT_EQ(Find<QLabel>(*window_, "lblOutput1Unit")->text(), "V.pk");
  // Output 2 has no rms reference, so it stays uncalibrated although the device file exists.
  EXPECT_EQ(Find<QLabel>(*window_, "lblOutput2Cal")->text(), "-uncal-");
  EXPECT_EQ(Find<QLabel>(*window_, "lblInput2Cal")->text(), "0.0125");
  // A set input calibration is shown as its number, in blue.
  EXPECT_TRUE(Find<QLabel>(*window_, "lblInput2Cal")->styleSheet().contains("blue"));
}

TEST_F(AddaWindowTest, InputDesignationsListTheFourEntries) {
  OpenCard(CardBench({48000}, {16}));
  EXPECT_EQ(Find<QLabel>(*window_, "lblInput1")->text(), "Input 1 (L) (meas) used as:");
  EXPECT_EQ(Find<QLabel>(*window_, "lblInput2")->text(), "Input 2 (R) (ref) used as:");
  QComboBox* input1 = Find<QComboBox>(*window_, "cbxInput1");
  QComboBox* input2 = Find<QComboBox>(*window_, "cbxInput2");
  // Two probe entries and two microphone entries; the probe entries carry their impedance.
  ASSERT_EQ(input1->count(), 4);
  EXPECT_EQ(input1->itemText(0), "Probe 1 (47500)");
  EXPECT_EQ(input1->itemText(3), "Mic 2 (------------)");
  EXPECT_EQ(input1->currentIndex(), 2);  // Mic 1
  EXPECT_EQ(input2->currentIndex(), 0);  // Probe 1

  // setCurrentIndex alone does not emit activated in Qt, so the test emits it as a user choice
  // would.
  input2->setCurrentIndex(3);
  emit input2->activated(3);
  // Only the second input changes; the first keeps Mic 1.
  EXPECT_EQ(audio_->Settings().InSel1, 2);
  EXPECT_EQ(audio_->Settings().InSel2, 3);
  EXPECT_EQ(changes_, 1);
  window_->Refresh();
  // Refresh keeps the stored choice of 3.
  EXPECT_EQ(input2->currentIndex(), 3);
}

// "Probe Resistors" opens the main window's probe editor; the input lists then name the new
// impedances.
TEST_F(AddaWindowTest, InputListsFollowTheProbeResistors) {
  OpenCard(CardBench({48000}, {16}));
  EXPECT_FALSE(Action("mnuProbeResistors")->isEnabled());
  // Set before reopening, because Open reads edit_probes_ only while it builds the hooks.
  edit_probes_ = [this] { surroundings_.probes = {4750.0, 69800.0}; };
  OpenCard(CardBench({48000}, {16}));
  ASSERT_TRUE(Action("mnuProbeResistors")->isEnabled());
  // The hook changes surroundings_.probes; both lists then name the new values, so the window
  // reads its surroundings again after the editor closes.
  Action("mnuProbeResistors")->trigger();
  for (const char* name : {"cbxInput1", "cbxInput2"}) {
    QComboBox* input = Find<QComboBox>(*window_, name);
    EXPECT_EQ(input->itemText(0), "Probe 1 (4750)") << name;
    EXPECT_EQ(input->itemText(1), "Probe 2 (69800)") << name;
  }
}

TEST_F(AddaWindowTest, LevelBarsAndOverloadLamps) {
  OpenCard(CardBench({48000}, {16}));
  struct Case {
    double db_below_full_scale;
    int bar;
    bool lit;
  };
  for (const Case& c : {Case{0.0, 100, true}, Case{0.5, 99, true}, Case{1.0, 98, false},
                        Case{20.0, 60, false}, Case{60.0, 0, false}}) {
    SCOPED_TRACE(c.db_below_full_scale);
    // Full scale times 10^(-dB/20); 20 dB below is one tenth of full scale.
    const double peak = kFullScaleCode * std::pow(10.0, -c.db_below_full_scale / 20.0);
    // The return value tells whether any overload lamp is lit.
    EXPECT_EQ(window_->ShowInputPeaks(peak, 0.0), c.lit);
    EXPECT_EQ(Find<QProgressBar>(*window_, "pbLevel1")->value(), c.bar);
    EXPECT_EQ(Find<QProgressBar>(*window_, "pbLevel2")->value(), 0);
    EXPECT_EQ(Find<QLabel>(*window_, "shOverload1")->styleSheet().contains("red"), c.lit);
  }
  LevelReadings readings;
  readings.input2.peak = kFullScaleCode;
  // Input 2 at full scale fills its bar and lights a lamp, while lamp 1 goes dark.
  EXPECT_TRUE(window_->ShowLevels(readings));
  EXPECT_EQ(Find<QProgressBar>(*window_, "pbLevel2")->value(), 100);
  EXPECT_FALSE(Find<QLabel>(*window_, "shOverload1")->styleSheet().contains("red"));
}

TEST_F(AddaWindowTest, TimingEditorsKeepTheirRanges) {
  OpenCard(CardBench({48000}, {16}));
  struct Case {
    const char* item;
    const char* caption;
    double answer;
    std::function<double()> stored;
    double expected;
  };
  // Each answer is stored as the editor's range and units allow: 2 s is kept as 1500 ms, 250.4 as
  // 250, -5 as 0, 5 as 10, -60 dB as -48 and 1.3 as 1.15.
  const std::vector<Case> cases = {
      {"mnuStabilizingTime", "DAC Stabilization", 2.0,
       [this] { return audio_->StabilizingTimeMs(); }, 1500.0},
      {"mnuDACLatency", "DAC Latency", 250.4,
       [this] { return double(audio_->DeviceCal(kPlay).latency); }, 250.0},
      {"mnuADCLatency", "ADC Latency", -5.0,
       [this] { return double(audio_->DeviceCal(kRecord).latency); }, 0.0},
      {"mnuADCLPFdelay", "ADC LPF delay", 5.0,
       [this] { return double(audio_->DeviceCal(kRecord).lpf_delay); }, 10.0},
      {"mnuRP48kHzLatency", "R/P Latency of soundcard", 0.5,
       [this] { return timing_.latency_48k_s; }, 0.2},
      {"mnuBufferLengthMME", "BufferLength for MME drivers", 0.3,
       [this] { return timing_.buffer_length_s; }, 0.3},
      {"mnuDriverMaxBuffer", "Maximum buffer size allwed by Windows drivers", 65535.0,
       [this] { return double(timing_.driver_max_buffer); }, 65535.0},
      {"mnuOutLevel", "Output level adjustment for SyncPulse Channel", -60.0,
       [this] { return double(timing_.pulse_out_height_db); }, -48.0},
      {"mnuInputGain", "Input adjustment for SyncPulse Channel", -40.0,
       [this] { return double(timing_.sync_input_gain_db); }, -40.0},
      {"mnuProbeBalance", "Probe Balance Ratio", 1.3,
       [this] { return audio_->ProbeBalanceRatio(); }, 1.15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    asked_.clear();
    answer_ = c.answer;
    Action(c.item)->trigger();
    // Each item opens exactly one editor, with its own caption.
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].first, c.caption);
    EXPECT_EQ(c.stored(), c.expected);
  }
  // One change for each accepted answer.
  EXPECT_EQ(changes_, static_cast<int>(cases.size()));
  // The stabilizing time opened in seconds, and is kept in the play device's file at once.
  answer_ = std::nullopt;
  Action("mnuStabilizingTime")->trigger();
  // The stored 1500 ms opened as 1.5.
  EXPECT_EQ(asked_.back().second, 1.5);
  EXPECT_EQ(changes_, static_cast<int>(cases.size()));  // cancelled: nothing changed
  // The play device's file holds the stabilizing time and the DAC latency set earlier in the loop.
  const std::optional<TDeviceCal> file = ReadDeviceCalFile(folder_ / "PDEV0.QTQ");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->stabilizing_ms, 1500.0);
  EXPECT_EQ(file->latency, 250);
  // The probes feed the inputs: their balance is the record device's.
  const std::optional<TDeviceCal> record_file = ReadDeviceCalFile(folder_ / "RDEV0.QTQ");
  ASSERT_TRUE(record_file);
  EXPECT_EQ(record_file->probe_balance_ratio, 1.15);
}

TEST_F(AddaWindowTest, AFailedDeviceFileWriteIsReported) {
  // A folder where the play device's file belongs: it reads as absent and cannot be written.
  std::filesystem::create_directory(DeviceCalFilePath(folder_.Path(), kPlay, kSimulated, ""));
  OpenCard(CardBench({48000}, {16}));
  answer_ = 0.5;
  Action("mnuStabilizingTime")->trigger();
  // The failed write is reported once through the show_message hook.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_FALSE(messages_[0].empty());
  // The change is still reported though the file could not be written.
  EXPECT_EQ(changes_, 1);
}

// "MME callbacks" chooses who hands the buffers back to the driver at the next start; the
// choice is not kept, so it starts at the normal way.
TEST_F(AddaWindowTest, MmeCallbacksChooseTheServicingMode) {
  OpenListed({"Card A"}, {"Card A"});
  // Mode 1 is checked at start.
  EXPECT_TRUE(Action("mnuMmeCallbacks1")->isChecked());
  Action("mnuMmeCallbacks0")->trigger();
  EXPECT_EQ(timing_.servicing_mode, 0);
  // The two mode items exclude each other.
  EXPECT_FALSE(Action("mnuMmeCallbacks1")->isChecked());
  Action("mnuMmeCallbacks1")->trigger();
  EXPECT_EQ(timing_.servicing_mode, 1);
}

TEST_F(AddaWindowTest, OpeningSetupRelistsChangedDevices) {
  OpenListed({"Card A"}, {"Card A"});
  listed_->play.push_back("Card C");
  listed_->record.push_back("Card C");
  // Showing the setup menu lists the devices again; Card C appears as a new pair, while the
  // current choice stays on Card A.
  emit Menu("mnuSetup")->aboutToShow();
  EXPECT_EQ(Text("DADevice1"), "Card C->Card C");
  EXPECT_EQ(audio_->DeviceName(kPlay), "Card A");
  // The panels are rebuilt with the current devices and rate.
  EXPECT_EQ(panels_, (std::vector<std::string>{"D/A(96k): Card A", "A/D(96k): Card A"}));
  Action("DADevice1")->trigger();
  EXPECT_EQ(audio_->DeviceName(kRecord), "Card C");
  EXPECT_EQ(changes_, 2);
}

TEST(NumericEditorDialog, ShowsTheHelpAndLimitsTheEntry) {
  TestApplication app;
  const NumericEditorSpec& spec = EditorSpec(TimingEditor::kDriverMaxBuffer);
  // Opens on the maximum buffer editor with a starting value of 32767.
  NumericEditorDialog dialog(spec, 32767, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Maximum buffer size allwed by Windows drivers");
  EXPECT_TRUE(
      Find<QLabel>(dialog, "HelpText")
          ->text()
          .startsWith("Buffer size limit tolerated by the MME buffer (for Win2k+).\nOlder"));
  EXPECT_EQ(dialog.Value(), 32767.0);
  dialog.Entry()->Edit()->setText("500000");
  // Value reads the entry text each time: 500000 is held at 131072 and 2048.4 becomes the whole
  // number 2048.
  EXPECT_EQ(dialog.Value(), 131072.0);
  dialog.Entry()->Edit()->setText("2048.4");
  EXPECT_EQ(dialog.Value(), 2048.0);
}

// The balance is shown with its unit, which reading the entry back must survive.
TEST(NumericEditorDialog, ShowsTheProbeBalanceWithItsUnit) {
  TestApplication app;
  NumericEditorDialog dialog(kProbeBalanceEditor, 0.97, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Probe Balance Ratio");
  EXPECT_EQ(dialog.Entry()->Units(), "P1/P2");
  EXPECT_TRUE(dialog.Entry()->ShowUnits());
  EXPECT_EQ(dialog.Value(), 0.97);
  dialog.Entry()->Edit()->setText("0.5");
  // 0.5 is raised to 0.85.
  EXPECT_EQ(dialog.Value(), 0.85);
}

}  // namespace
}  // namespace vireon
