/*
 * Tests for saving and reading acquisition settings through the software configuration walk.
 * BoundAcquisition binds one set of general settings, extras and per-type formats to a walk. A
 * test saves them to INI text, reads that text into a second bound set and compares the two. Other
 * tests check the limits applied to file values and to command-line assignments, and the Store and
 * Apply switch between acquisition types. They also cover the rules that force averaging, and the
 * hardware file's impedance keys, which bind to their own walk.
 */
#include "measure/acquisition/AcquisitionConfig.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

#include "audio/settings/AudioSettingsConfig.h"
#include "config/ConfigWalk.h"
#include "config/IniFile.h"
#include "measure/acquisition/AcquisitionFormats.h"
#include "record/AcqTypeTable.h"
#include "record/Averaging.h"
#include "stimulus/CfgStim.h"
#include "stimulus/StimulusTable.h"

namespace vireon {
namespace {

// The acquisition settings of one program, bound to its own software configuration walk.
struct BoundAcquisition {
  // The bindings are made once, before any Save or Read, so both move values between the INI text
  // and these three members.
  BoundAcquisition() { BindAcquisitionSettings(walk.Bindings(), settings, extras, formats); }

  // Saves into a file holding `text` and returns the file's text.
  std::string Save(std::string_view text = "") {
    // Saving into parsed text lets a test see how the walk merges its keys into an existing file.
    // With the default empty text, the result holds only the bound keys.
    IniFile ini = IniFile::FromText(text);
    walk.Walk(ini, WalkDirection::kSave);
    return ini.Text();
  }
  void Read(std::string_view text) {
    IniFile ini = IniFile::FromText(text);
    walk.Walk(ini, WalkDirection::kRead);
  }

  // This walk covers the software file; hardware keys are bound to separate walks in the tests
  // below.
  ConfigWalk walk{ConfigFile::kSoftware};
  AcquisitionSettings settings;
  AcquisitionExtras extras;
  AcquisitionFormats formats;
};

// Compares the general fields the round trip sets. Values kept per acquisition type are compared
// through the formats instead.
void ExpectSameAcquisitionSettings(const AcquisitionSettings& a, const AcquisitionSettings& b) {
  EXPECT_EQ(a.max_hold, b.max_hold);
  EXPECT_EQ(a.min_hold, b.min_hold);
  EXPECT_EQ(a.normalize, b.normalize);
  EXPECT_EQ(a.flex_window, b.flex_window);
  EXPECT_EQ(a.find_edges_each, b.find_edges_each);
  EXPECT_EQ(a.auto_stop, b.auto_stop);
  EXPECT_EQ(a.auto_stop_seconds, b.auto_stop_seconds);
  EXPECT_EQ(a.reference_resistor, b.reference_resistor);
  EXPECT_EQ(a.hide_tones, b.hide_tones);
  EXPECT_EQ(a.hide_bandwidth_bins, b.hide_bandwidth_bins);
}

TEST(AcquisitionConfigTest, SettingsOfTwoTypesReadBackIntoFreshObjects) {
  BoundAcquisition written;
  AcquisitionSettings& s = written.settings;
  s.max_hold = true;
  s.normalize = true;
  s.flex_window = true;
  s.find_edges_each = true;
  s.auto_stop = AutoStopMode::kAvgs;
  s.auto_stop_seconds = 12.5;
  s.reference_resistor = 8.2;
  s.hide_tones = {{{false, true}, {true, true}}};
  s.hide_bandwidth_bins = 9;
  written.extras.trigger = {TriggerPolarity::kNegative, 1, 0.02, 25.0, TriggerSlope::kFall, true};
  written.extras.totals = {true, false, false};
  written.extras.window_sync = 15;
  written.extras.window_async = kNoWindow;
  written.extras.stimulus_item = 15;
  written.extras.acquisition_item = 6;

  // RTA type 6 and the custom type 99, each changed through the window and stored.
  AcquisitionSettings rta;
  rta.avg_type = kAverageRms;
  rta.avg_target = 20;
  rta.auto_stop = AutoStopMode::kTimer;
  rta.fft_size = 16384;
  rta.acq_size = 20000;
  rta.rta_resolution = 12;
  // Store copies the per-type values out of `rta` into the type's record. Apply brings them back
  // later.
  written.formats.Store(AcqType::SpectrumRta1ch, rta);
  AcquisitionSettings custom;
  custom.avg_target = 7;
  custom.avg_on = false;
  custom.auto_stop = AutoStopMode::kAvgs;
  written.formats.Store(AcqType::Custom, custom);
  // Record gives direct access to the stored record. This changes its spectrum FFT size, saved as
  // FftSize_S=1024, while Apply below restores the primary FFT size of 16384.
  written.formats.Record(AcqType::SpectrumRta1ch).spectrum.fft_size = 1024;

  const std::string text = written.Save();
  // Type 99 is the last section; each section's flags carry its own number.
  EXPECT_NE(text.find("[AcqMode27]\r\nAverageType=1\r\nAverageLimit=6\r\n"), std::string::npos);
  EXPECT_NE(text.find("AvgMax=7\r\nAutoStop=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("UseAvg27=0\r\nAutoStopOnTime27=0\r\n"), std::string::npos);
  // Type 6's RMS average is written as AverageType=2, and its RTA resolution 12 under
  // AverageLimit.
  EXPECT_NE(text.find("AverageType=2\r\nAverageLimit=12\r\n"), std::string::npos);
  EXPECT_NE(text.find("UseAvg6=1\r\nAutoStopOnTime6=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("FftSize_S=1024\r\n"), std::string::npos);
  EXPECT_NE(text.find("UseFlexWindow=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("SpectrumHideStimulus1=2\r\nSpectrumHideStimulus2=3\r\n"), std::string::npos);

  // A fresh object bound the same way reads the text, and every general field, extra and per-type
  // record must match.
  BoundAcquisition read;
  read.Read(text);
  ExpectSameAcquisitionSettings(read.settings, written.settings);
  EXPECT_EQ(read.extras, written.extras);
  // The loop dereferences AcqTypeOfItem for every item below kAcquisitionItemCount, so each item
  // must name a type.
  for (int item = 0; item < kAcquisitionItemCount; ++item) {
    const AcqType type = *AcqTypeOfItem(item);
    EXPECT_EQ(read.formats.Record(type), written.formats.Record(type)) << "item " << item;
  }
  AcquisitionSettings restored;
  read.formats.Apply(AcqType::SpectrumRta1ch, restored);
  EXPECT_EQ(restored.avg_type, kAverageRms);
  EXPECT_EQ(restored.avg_target, 20);
  EXPECT_EQ(restored.auto_stop, AutoStopMode::kTimer);
  EXPECT_EQ(restored.fft_size, 16384);
  EXPECT_EQ(restored.acq_size, 20000);
  EXPECT_EQ(restored.rta_resolution, 12);
}

// The two flags of an auto-stop mode are read in either order (the per-type sections write the
// "Avgs" flag first, "VireonSystem" the timer flag first), over whatever mode was selected.
TEST(AcquisitionConfigTest, AutoStopModeReadsBackOverAnyCurrentMode) {
  // Each written mode is read into objects already set to each of the three modes, nine
  // combinations. A read must leave exactly the written mode, whatever was selected before.
  const AutoStopMode modes[] = {AutoStopMode::kOff, AutoStopMode::kAvgs, AutoStopMode::kTimer};
  for (const AutoStopMode written_mode : modes) {
    BoundAcquisition written;
    written.settings.auto_stop = written_mode;
    written.formats.Record(AcqType::SpectrumFft1ch).primary.auto_stop = written_mode;
    const std::string text = written.Save();
    for (const AutoStopMode current : modes) {
      BoundAcquisition read;
      read.settings.auto_stop = current;
      read.formats.Record(AcqType::SpectrumFft1ch).primary.auto_stop = current;
      read.Read(text);
      EXPECT_EQ(read.settings.auto_stop, written_mode) << static_cast<int>(current);
      EXPECT_EQ(read.formats.Record(AcqType::SpectrumFft1ch).primary.auto_stop, written_mode);
    }
  }
}

TEST(AcquisitionConfigTest, ValuesOutOfRangeAreLimitedToTheWindowsLimits) {
  BoundAcquisition read;
  // Every value in this text lies outside its limit.
  read.Read(
      "[VireonSystem]\r\nStimulus_Index=19\r\nAcquisition_Index=-3\r\nTrigPolarity=9\r\n"
      "TrigChannel=2\r\nTrigPosPercent=150\r\nTrigThreshold=0\r\nTrigSlope=-1\r\n"
      "AutoStopTime=0\r\nReferenceResistor=0.01\r\nWndKindSync=16\r\n"
      "[AcqMode0]\r\nAverageType=7\r\nAverageLimit=100\r\nFftSize=1000\r\nAcqSize=10\r\n"
      "AvgMax=0\r\nFftSize_S=99999999\r\nAvgMax_S=2000000\r\n"
      "[AcqMode1]\r\nFftSize=100\r\nAverageLimit=0\r\n");
  // Indexes are limited to their lists: 19 becomes 18 and −3 becomes 0. Polarity 9, channel 2,
  // slope −1, position 150, threshold 0, time 0, resistor 0.01 and window kind 16 each land on the
  // limited value checked here.
  EXPECT_EQ(read.extras.stimulus_item, 18);
  EXPECT_EQ(read.extras.acquisition_item, 0);
  EXPECT_EQ(read.extras.trigger.polarity, TriggerPolarity::kBoth);
  EXPECT_EQ(read.extras.trigger.channel, 1);
  EXPECT_EQ(read.extras.trigger.position_percent, 100.0);
  EXPECT_EQ(read.extras.trigger.threshold, 1e-06);
  EXPECT_EQ(read.extras.trigger.slope, TriggerSlope::kRise);
  EXPECT_EQ(read.settings.auto_stop_seconds, 0.0001);
  EXPECT_EQ(read.settings.reference_resistor, 0.1);
  EXPECT_EQ(read.extras.window_sync, 15);

  // AverageType 7 becomes decay, and AverageLimit, which holds the RTA resolution, is kept within
  // 1..48. FFT sizes round down to a power of two with a floor of 256, and AvgMax is at least 1.
  // The spectrum keys top out at 33554432 points and 1000000 averages.
  const AcquisitionFormat& type0 = read.formats.Record(AcqType::TimeDomain1ch);
  EXPECT_EQ(type0.primary.avg_type, kAverageDecay);
  EXPECT_EQ(type0.rta_resolution, 48);
  EXPECT_EQ(type0.primary.fft_size, 512);  // the power of two below
  EXPECT_EQ(type0.primary.acq_size, 256);
  EXPECT_EQ(type0.primary.avg_target, 1);
  EXPECT_EQ(type0.spectrum.fft_size, 33554432);
  EXPECT_EQ(type0.spectrum.avg_target, 1000000);
  EXPECT_EQ(read.formats.Record(AcqType::TimeDomain2ch).primary.fft_size, 256);
  EXPECT_EQ(read.formats.Record(AcqType::TimeDomain2ch).rta_resolution, 1);
}

TEST(AcquisitionConfigTest, AutoStopTimeOutIsLimitedAndNoNumberWaitsTheLongest) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // NaN and both infinities wait the longest, 1e6 seconds. Finite values are clamped to the range
  // 0.0001..1e6.
  const std::pair<double, double> cases[] = {{nan, 1e6},    {infinity, 1e6}, {2e6, 1e6},
                                             {2.5, 2.5},    {0.0, 0.0001},   {-infinity, 1e6},
                                             {-1.0, 0.0001}};
  for (const auto& [requested, limited] : cases) {
    EXPECT_EQ(LimitAutoStopSeconds(requested), limited) << requested;
  }
}

// A value set from the command line is refused outside the window's range, and rounded like one
// read from a file inside it.
TEST(AcquisitionConfigTest, AssignmentsRefuseValuesOutsideTheWindowsRange) {
  // ApplyAssignment is handed both walks; every key assigned here belongs to the software walk.
  BoundAcquisition bound;
  ConfigWalk hardware(ConfigFile::kHardware);
  // 100 is below the FFT floor of 256, 2e6 is above the timer's 1e6, and 49 is above the RTA
  // resolution's 48. Each is refused, where a file read would clamp it.
  EXPECT_EQ(ApplyAssignment("AcqMode4/FftSize=100", bound.walk, hardware),
            AssignmentResult::kOutOfRange);
  EXPECT_EQ(ApplyAssignment("VireonSystem/AutoStopTime=2e6", bound.walk, hardware),
            AssignmentResult::kOutOfRange);
  EXPECT_EQ(ApplyAssignment("AcqMode7/AverageLimit=49", bound.walk, hardware),
            AssignmentResult::kOutOfRange);
  // 5000 lies inside the range and is rounded down to the power of two 4096, as a file value would
  // be.
  EXPECT_EQ(ApplyAssignment("AcqMode4/FftSize=5000", bound.walk, hardware),
            AssignmentResult::kApplied);
  EXPECT_EQ(bound.formats.Record(AcqType::SpectrumFft1ch).primary.fft_size, 4096);
  // The refused assignment leaves this RTA resolution at 6, the value a fresh AcquisitionFormats
  // gives SpectrumRta2ch.
  EXPECT_EQ(bound.formats.Record(AcqType::SpectrumRta2ch).rta_resolution, 6);
}

TEST(AcquisitionConfigTest, BindsAlongsideTheOtherPartsSettings) {
  BoundAcquisition bound;
  ConfigWalk hardware(ConfigFile::kHardware);
  StimulusSettings stimulus;
  SoundcardSettings soundcards;
  TimingSettings timing;
  // Binding the stimulus and audio settings into walks that already hold the acquisition keys must
  // not throw.
  EXPECT_NO_THROW(BindStimulusSettings(bound.walk.Bindings(), stimulus));
  EXPECT_NO_THROW(
      BindAudioSettings(bound.walk.Bindings(), hardware.Bindings(), soundcards, timing));
}

TEST(AcquisitionFormatsTest, SwitchingTypesRestoresEachTypesValues) {
  AcquisitionFormats formats;
  AcquisitionSettings settings;
  // A switch of type is Store for the old type, then Apply for the new one. Apply loads the type's
  // stored values into the live settings.
  formats.Apply(AcqType::SpectrumFft1ch, settings);
  settings.avg_target = 10;
  settings.fft_size = 8192;

  formats.Store(AcqType::SpectrumFft1ch, settings);  // switching from 4 to 6
  formats.Apply(AcqType::SpectrumRta1ch, settings);
  // These are the defaults type 6 starts with: an averaging target of 1 and an FFT size of 4096.
  EXPECT_EQ(settings.avg_target, 1);
  EXPECT_EQ(settings.fft_size, 4096);
  settings.avg_target = 20;
  settings.rta_resolution = 12;

  formats.Store(AcqType::SpectrumRta1ch,
                settings);  // back to 4: the RTA resolution is not one of its values
  formats.Apply(AcqType::SpectrumFft1ch, settings);
  EXPECT_EQ(settings.avg_target, 10);
  EXPECT_EQ(settings.fft_size, 8192);
  // Type 4's Apply leaves rta_resolution alone, so it still shows the 12 set under type 6. Storing
  // 3 under type 4 changes no RTA type.
  EXPECT_EQ(settings.rta_resolution, 12);
  settings.rta_resolution = 3;
  formats.Store(AcqType::SpectrumFft1ch, settings);

  formats.Apply(AcqType::SpectrumRta2ch, settings);  // the other RTA type keeps its own resolution
  EXPECT_EQ(settings.rta_resolution, 6);
  formats.Apply(AcqType::SpectrumRta1ch, settings);
  EXPECT_EQ(settings.avg_target, 20);
  // Type 6 gets back its own 20 and 12, unaffected by the 3 stored under type 4.
  EXPECT_EQ(settings.rta_resolution, 12);

  // Item 27 and AcqType::Custom reach one record, compared here by address.
  EXPECT_EQ(&formats.Record(AcqType::Custom), &formats.Record(*AcqTypeOfItem(27)));
  // A code off the list has no record: it is refused where it is read.
  EXPECT_EQ(AcqTypeOf(28), std::nullopt);
  EXPECT_EQ(AcqTypeOf(-1), std::nullopt);
}

TEST(AcquisitionFormatsTest, ForceAcquisitionRules) {
  struct Case {
    int stim_code;
    int acq_type;
    int avg_type;
    AutoStopMode auto_stop;
    bool expect_forced_averaging;
    AutoStopMode expect_auto_stop;
  };
  // Across these cases, averaging is forced on for stimulus codes 14 and 99 with type 0, and for
  // types 1 and 18. A decay average turns an averages-count auto-stop off, and type 18 turns off
  // even the timer. The average type stays as it was in every case.
  const Case cases[] = {
      {14, 0, kAverageMag, AutoStopMode::kAvgs, true, AutoStopMode::kAvgs},   // white noise
      {0, 1, kAverageMag, AutoStopMode::kTimer, true, AutoStopMode::kTimer},  // chirp ReSync
      {99, 0, kAverageMag, AutoStopMode::kOff, true, AutoStopMode::kOff},     // no stimulus
      {3, 0, kAverageMag, AutoStopMode::kAvgs, false, AutoStopMode::kAvgs},   // synchronous
      {14, 4, kAverageMag, AutoStopMode::kAvgs, false, AutoStopMode::kAvgs},
      {3, 18, kAverageMag, AutoStopMode::kTimer, true, AutoStopMode::kOff},
      {3, 4, kAverageDecay, AutoStopMode::kAvgs, false, AutoStopMode::kOff},
      {3, 4, kAverageDecay, AutoStopMode::kTimer, false, AutoStopMode::kTimer},
      {14, 0, kAverageDecay, AutoStopMode::kAvgs, true, AutoStopMode::kOff},
  };
  // Each case starts with averaging off and a target of 5. A forced case shows as avg_on true with
  // a target of 1; an untouched case keeps both.
  for (const Case& c : cases) {
    AcquisitionSettings settings;
    settings.avg_on = false;
    settings.avg_target = 5;
    settings.avg_type = c.avg_type;
    settings.auto_stop = c.auto_stop;
    // The dereferences require every code in the table to name a stimulus and an acquisition type.
    ForceAcquisitionRules(*StimCodeOf(c.stim_code), *AcqTypeOf(c.acq_type), settings);
    const std::string label =
        "stimulus " + std::to_string(c.stim_code) + ", type " + std::to_string(c.acq_type);
    EXPECT_EQ(settings.avg_on, c.expect_forced_averaging) << label;
    EXPECT_EQ(settings.avg_target, c.expect_forced_averaging ? 1 : 5) << label;
    EXPECT_EQ(settings.auto_stop, c.expect_auto_stop) << label;
    EXPECT_EQ(settings.avg_type, c.avg_type) << label;
  }
}

// The hardware file's impedance keys: the wiring and the probes, with the older single key that
// set both probes. A key missing from the file leaves its value as it was.
TEST(AcquisitionConfigTest, ImpedanceHardwareKeys) {
  struct Case {
    const char* keys;
    ProbeImpedances expected;
    int connection;
  };
  // Probes start at 1234 and 5678. ProbeResistor alone sets both, the numbered keys override it
  // whatever their order in the file, and an absent key keeps the preset value.
  const Case cases[] = {
      {"", {1234.0, 5678.0}, 0},
      {"ProbeResistor=10000\r\n", {10000.0, 10000.0}, 0},
      {"ProbeResistor=10000\r\nProbeResistorFor2=69800\r\n", {10000.0, 69800.0}, 0},
      {"ProbeResistorFor2=69800\r\nProbeResistor=10000\r\nProbeResistorFor1=4750\r\n",
       {4750.0, 69800.0},
       0},
      {"ImpedanceConnection=1\r\nProbeResistorFor1=5\r\n", {5.0, 5678.0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ConfigWalk walk(ConfigFile::kHardware);
    AcquisitionSettings settings;
    settings.probes = {1234.0, 5678.0};
    BindImpedanceHardware(walk.Bindings(), settings);
    IniFile ini = IniFile::FromText(std::string("[MicsAndProbes]\r\n") + c.keys);
    walk.Walk(ini, WalkDirection::kRead);
    EXPECT_EQ(settings.probes, c.expected);
    EXPECT_EQ(settings.impedance_connection, c.connection);
  }

  // Saving writes both numbered keys and the connection, and a fresh object reads them back to the
  // saved values.
  ConfigWalk written(ConfigFile::kHardware);
  AcquisitionSettings saved;
  saved.probes = {4750.0, 475000.0};
  saved.impedance_connection = 1;
  BindImpedanceHardware(written.Bindings(), saved);
  IniFile ini;
  written.Walk(ini, WalkDirection::kSave);
  const std::string text = ini.Text();
  for (const char* key : {"ProbeResistorFor1=", "ProbeResistorFor2=", "ImpedanceConnection=1"}) {
    EXPECT_NE(text.find(key), std::string::npos) << key;
  }
  ConfigWalk read(ConfigFile::kHardware);
  AcquisitionSettings fresh;
  BindImpedanceHardware(read.Bindings(), fresh);
  IniFile again = IniFile::FromText(text);
  read.Walk(again, WalkDirection::kRead);
  EXPECT_EQ(fresh.probes, saved.probes) << text;
  EXPECT_EQ(fresh.impedance_connection, 1);
}

}  // namespace
}  // namespace vireon
