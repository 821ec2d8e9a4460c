/*
 * Tests that the program configuration walks its settings to software and hardware ini files and
 * back again. Each test builds a ConfiguredProgram on a "data/" folder inside a temporary folder,
 * then saves, reads, or both through SoftwareConfig and HardwareConfig with a WalkDirection. The
 * checks cover the order of keys in a save from defaults, round-trips of changed settings and plot
 * defaults, and how default folders and file names are chosen. They also cover how older file
 * versions are read, going by the "Ver" value under "Vireon Version".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "config/ConfigKeys.h"
#include "config/IniFile.h"
#include "program/ProgramConfiguration.h"
#include "support/ConfiguredProgram.h"
#include "support/TempFolder.h"

namespace vireon {
namespace {

using KeyList = std::vector<std::pair<std::string, std::string>>;

// The section and key of every line, in file order.
KeyList KeysOf(const IniFile& ini) {
  KeyList keys;
  // Section and key are kept as a pair, so one key name under two sections counts as two entries.
  for (const std::string& section : ini.Sections()) {
    for (const std::string& key : ini.Keys(section)) keys.emplace_back(section, key);
  }
  return keys;
}

class ProgramConfigurationTest : public ::testing::Test {
 protected:
  // The trailing slash matters: the relative-name test builds a path inside this folder by plain
  // string concatenation.
  std::filesystem::path DataDirectory() const { return folder_.Path() / "data/"; }
  // The data directory is created before each test body, so every ConfiguredProgram made from it
  // finds the folder present.
  void SetUp() override { std::filesystem::create_directories(DataDirectory()); }

  TempFolder folder_;
};

// A save from the defaults writes the table's keys in the table's order: nothing of a part that
// binds its settings is missing, and only keys whose values are unknown are left out.
TEST_F(ProgramConfigurationTest, DefaultsAreWrittenInTableOrder) {
  ConfiguredProgram program(DataDirectory());
  // Both files are saved to the same path, which is removed after reading, so each pass reads only
  // the file it just wrote.
  for (const ConfigFile file : {ConfigFile::kSoftware, ConfigFile::kHardware}) {
    const std::filesystem::path saved = folder_ / "defaults";
    if (file == ConfigFile::kSoftware) {
      program.configuration.SoftwareConfig(saved, WalkDirection::kSave);
    } else {
      program.configuration.HardwareConfig(saved, WalkDirection::kSave);
    }
    const KeyList written = KeysOf(IniFile::FromFile(saved));
    std::filesystem::remove(saved);

    KeyList table;
    for (const ConfigKey& entry : ConfigKeyTable()) {
      // Entries with a count key are left out of the expected order; their written keys are
      // skipped at the find below.
      if (entry.file == file && entry.count_key.empty())
        table.emplace_back(entry.section, entry.key);
    }
    // The written keys are a subsequence of the table (counted keys aside).
    std::size_t next = 0;
    // next only moves forward and stays on the last match, so each written key must appear at or
    // after the previous one in the table. Example: table A,B,C; written A,C moves next 0 to 2 and
    // passes; written C,A reaches C at 2, then finds no A from 2 on and fails.
    for (const auto& key : written) {
      if (std::find(table.begin(), table.end(), key) == table.end()) continue;  // counted
      while (next < table.size() && table[next] != key) ++next;
      // Once next reaches the end, every later written key would fail the same way, so one failure
      // is reported and the pass stops.
      if (next == table.size()) {
        ADD_FAILURE() << key.first << "/" << key.second << " is out of the table's order";
        break;
      }
    }
  }

  // The immediately invoked lambda saves a full software file and reads it back, so the spot
  // checks below see every section written.
  const IniFile software = [&] {
    program.configuration.SoftwareConfig(folder_ / "all.ini", WalkDirection::kSave);
    return IniFile::FromFile(folder_ / "all.ini");
  }();
  const KeyList expected = {{"Vireon Version", "Ver"},
                            {"LivePlots", "QueryForSaveAtShutdown1"},
                            {"Forms", "CfgStimLeft"},
                            {"PrintOptions", "PrintStyle"},
                            {"UserPreferences", "BackDrop"},
                            {"VireonSystem", "DataDefaultsFollowChanges"},
                            {"VireonSystem", "MLSLength"},
                            {"VireonSystem", "WndKindAsync"},
                            {"ComponentTracking", "StepFDomainIsFreq"},
                            {"ComponentTracking", "OldAcqNum"},
                            {"AcqMode0", "FftSize"},
                            {"AcqMode27", "AutoStop_S"},
                            {"Stimulus", "StepFSteps"},
                            {"Chirp", "ChirpLinearSweep"},
                            {"V2 Parameters", "OutputEnabled2"},
                            {"V2 Parameters", "LineFrequency"},
                            {"WaveletBurst", "Wavelet2ndTonedBLev"}};
  for (const auto& [section, key] : expected) {
    EXPECT_TRUE(software.ValueExists(section, key)) << section << "/" << key;
  }
}

TEST_F(ProgramConfigurationTest, ChangedSettingsOfEveryOwnerSurviveASaveAndLoad) {
  // One setting of each owner is changed from its default; both files are saved, and a fresh
  // program reads both back.
  ConfiguredProgram before(DataDirectory());
  before.stimulus.chirp.time_length_s = 1.5;
  before.stimulus.output2_enabled = false;
  before.timing.latency_48k_s = 0.07;
  before.soundcards.play_device_name = "Card B";
  before.acquisition.normalize = true;
  before.acquisition.probes = {4750.0, 69800.0};  // the hardware file's
  before.extras.acquisition_item = 5;
  before.formats.Record(AcqType::ImpulseViaChirp).primary.fft_size = 65536;
  before.tracking.max_harmonic = 7;
  before.preferences.query_for_save_at_shutdown = false;
  before.preferences.live_ir = {10, 20, 300, 200};
  before.folders.load = "/somewhere/else";
  before.folders.follow_changes = false;
  PlotFormat time_view;
  time_view.HStart = 0.0;
  time_view.HStop = 0.02;
  // Views().time[3] is optional; after the round-trip it must hold a value, checked before HStop
  // is read.
  before.configuration.Views().time[3] = time_view;
  before.configuration.SoftwareConfig(folder_ / "a.ini", WalkDirection::kSave);
  before.configuration.HardwareConfig(folder_ / "a.hdi", WalkDirection::kSave);

  ConfiguredProgram after(DataDirectory());
  after.configuration.SoftwareConfig(folder_ / "a.ini", WalkDirection::kRead);
  after.configuration.HardwareConfig(folder_ / "a.hdi", WalkDirection::kRead);
  EXPECT_EQ(after.stimulus.chirp.time_length_s, 1.5);
  EXPECT_FALSE(after.stimulus.output2_enabled);
  EXPECT_EQ(after.timing.latency_48k_s, 0.07);
  EXPECT_EQ(after.soundcards.play_device_name, "Card B");
  EXPECT_TRUE(after.acquisition.normalize);
  EXPECT_EQ(after.acquisition.probes, (ProbeImpedances{4750.0, 69800.0}));
  EXPECT_EQ(after.extras.acquisition_item, 5);
  EXPECT_EQ(after.formats.Record(AcqType::ImpulseViaChirp).primary.fft_size, 65536);
  EXPECT_EQ(after.tracking.max_harmonic, 7);
  EXPECT_FALSE(after.preferences.query_for_save_at_shutdown);
  EXPECT_EQ(after.preferences.live_ir, (WindowPlace{10, 20, 300, 200}));
  EXPECT_EQ(after.folders.load, "/somewhere/else");
  EXPECT_FALSE(after.folders.follow_changes);
  ASSERT_TRUE(after.configuration.Views().time[3].has_value());
  EXPECT_EQ(after.configuration.Views().time[3]->HStop, 0.02);
}

TEST_F(ProgramConfigurationTest, PlotDefaultsSurviveASaveAndLoadIntoThePlotWindows) {
  ConfiguredProgram before(DataDirectory());
  PlotDefaults& changed = before.plot_defaults;
  changed.back_color = 0x000000;
  changed.grid_color = 0x00FF00;
  changed.curve_color1 = 0x123456;
  changed.curve_color2 = 0x654321;
  changed.marker_color = 0xFFFFFF;
  changed.overlay_colors[7] = 0x0A0B0C;
  changed.trace_width = 3;
  changed.dashed_grid = true;
  changed.distortion_as_percent = false;
  changed.secondary_plot = {50, 60, 640, 480};
  changed.custom_bitmap_stretched = true;
  changed.use_custom_bitmap = false;
  changed.custom_bitmap_name = "/pictures/grain.bmp";
  changed.normalize_weight_points = 1024;
  before.configuration.SoftwareConfig(folder_ / "a.ini", WalkDirection::kSave);
  before.configuration.HardwareConfig(folder_ / "a.hdi", WalkDirection::kSave);
  const IniFile software = IniFile::FromFile(folder_ / "a.ini");
  // A true flag is written as the text "1".
  EXPECT_EQ(software.ReadString("UserPreferences", "UseDashed", ""), "1");
  // overlay_colors[7] is stored under the key ending in 8, and the colour as its decimal integer
  // text.
  EXPECT_EQ(software.ReadString("Forms", "MPTraceColor8", ""), std::to_string(0x0A0B0C));
  // The bitmap name goes to the hardware file, not the software file.
  EXPECT_EQ(IniFile::FromFile(folder_ / "a.hdi").ReadString("Graphics", "CustomBitmapName", ""),
            "/pictures/grain.bmp");

  ConfiguredProgram after(DataDirectory());
  after.configuration.SoftwareConfig(folder_ / "a.ini", WalkDirection::kRead);
  after.configuration.HardwareConfig(folder_ / "a.hdi", WalkDirection::kRead);
  const PlotDefaults& read = after.plot_defaults;
  EXPECT_EQ(read.secondary_plot, (WindowPlace{50, 60, 640, 480}));
  EXPECT_EQ(read.custom_bitmap_name, "/pictures/grain.bmp");
  EXPECT_EQ(read.normalize_weight_points, 1024);

  // The one trace_width setting feeds both TraceWidth and TraceWidthB.
  const PlotOptions options = WithPlotDefaults(PlotOptions{}, read);
  EXPECT_EQ(options.TraceWidth, 3);
  EXPECT_EQ(options.TraceWidthB, 3);
  EXPECT_TRUE(options.DashedGrid);
  EXPECT_FALSE(options.DistortionAsPercent);
  EXPECT_FALSE(options.UseCustomBitmap);
  EXPECT_TRUE(options.CustomBitmapStretched);

  TDataMeas record;
  TakePlotColors(record, read);
  EXPECT_EQ(record.FColors[kBackgroundColorIndex], 0x000000u);
  EXPECT_EQ(record.FColors[kGridColorIndex], 0x00FF00u);
  EXPECT_EQ(record.FColors[kMarkerColorIndex], 0xFFFFFFu);
  EXPECT_EQ(record.FColors[kTraceAColorIndex], 0x123456u);
  EXPECT_EQ(record.FColors[kTraceBColorIndex], 0x654321u);
  // Only overlay 7's colour was changed; its symbol stays the default one, and overlay 0 stays
  // wholly default.
  EXPECT_EQ(record.FOverlayStyles[7], (OverlayStyle{0x0A0B0C, kDefaultOverlayStyles[7].Symbol}));
  EXPECT_EQ(record.FOverlayStyles[0], kDefaultOverlayStyles[0]);

  // What the shown plot has is what the next save keeps.
  PlotDefaults kept;
  // KeepPlotColors runs the other way, from a shown record and its options back into a
  // PlotDefaults.
  KeepPlotColors(kept, record, options);
  EXPECT_EQ(kept.curve_color1, 0x123456u);
  EXPECT_EQ(kept.overlay_colors, read.overlay_colors);
  EXPECT_EQ(kept.trace_width, 3);
}

// The save folder is taken only when it still exists; the open folder as stored.
TEST_F(ProgramConfigurationTest, DefaultFoldersStartAtTheDataDirectory) {
  // The default folders are the data directory without its trailing slash.
  const std::string data = (folder_ / "data").string();
  std::filesystem::create_directories(folder_ / "kept");
  const std::string kept = (folder_ / "kept").string();
  ConfiguredProgram program(DataDirectory());
  EXPECT_EQ(program.folders.save, data);
  EXPECT_EQ(program.folders.load, data);

  // Two cases: a stored save folder that exists is taken; one that does not exist falls back to
  // the data directory.
  for (const auto& [stored, expected] :
       {std::pair{kept, kept}, std::pair{(folder_ / "gone").string(), data}}) {
    std::filesystem::path ini = folder_ / "folders.ini";
    IniFile file;
    file.WriteString("VireonSystem", "DataSaveDirectory", stored);
    file.WriteString("VireonSystem", "DataLoadDirectory", "/any/where");
    file.SaveFile(ini);
    // Setting a leftover value first shows that the read replaces it even when the stored folder
    // is refused.
    program.folders.save = "/left/over";
    program.configuration.SoftwareConfig(ini, WalkDirection::kRead);
    EXPECT_EQ(program.folders.save, expected) << stored;
    // The load folder is taken as stored, although "/any/where" was never created.
    EXPECT_EQ(program.folders.load, "/any/where");
  }

  // With follow_changes on, opening or saving a file moves the load or save folder to that file's
  // parent directory; with it off, opening leaves the load folder unchanged.
  program.folders.follow_changes = true;
  program.folders.FileOpened("/x/y/opened.vr2");
  program.folders.FileSaved("/p/q/saved.vr2");
  EXPECT_EQ(program.folders.load, "/x/y");
  EXPECT_EQ(program.folders.save, "/p/q");
  program.folders.follow_changes = false;
  program.folders.FileOpened("/elsewhere/opened.vr2");
  EXPECT_EQ(program.folders.load, "/x/y");
}

// A list file inside the data directory is stored relative to it, so it keeps working when the
// whole directory moves; one outside is stored as it is.
TEST_F(ProgramConfigurationTest, FileNamesInsideTheDataDirectoryAreStoredRelative) {
  ConfiguredProgram program(DataDirectory());
  // First case: a name inside the data directory, expected to be stored as "lists/f.txt"; second
  // case: a name outside it, stored unchanged.
  for (const auto& [name, stored] : {std::pair<std::string, std::string>{
                                         DataDirectory().string() + "lists/f.txt", "lists/f.txt"},
                                     {"/elsewhere/f.txt", "/elsewhere/f.txt"}}) {
    program.stimulus.stepped.list_file_name = name;
    program.configuration.SoftwareConfig(folder_ / "r.ini", WalkDirection::kSave);
    EXPECT_EQ(IniFile::FromFile(folder_ / "r.ini").RawValue("Stimulus", "StepFListFileName"),
              stored);

    // The stored relative name is read by a program whose data directory is "moved/", so it
    // resolves against that directory.
    ConfiguredProgram moved(folder_ / "moved/");
    moved.configuration.SoftwareConfig(folder_ / "r.ini", WalkDirection::kRead);
    const std::string expected =
        name.starts_with("/elsewhere") ? name : (folder_ / "moved/lists/f.txt").string();
    EXPECT_EQ(moved.stimulus.stepped.list_file_name, expected);
  }
}

// Files of 2.25 and older read "StrictScripts" as on; later ones keep what they hold.
TEST_F(ProgramConfigurationTest, OldFilesReadStrictScriptsAsOn) {
  // Each tuple holds the version text, the stored StrictScripts value and the value the next save
  // writes. "225" and "110" are at or below 2.25, so a stored "0" is read as on and saved as "1";
  // "226" keeps "0".
  for (const auto& [version, stored, written] :
       {std::tuple{"225", "0", "1"}, std::tuple{"226", "0", "0"}, std::tuple{"110", "0", "1"}}) {
    IniFile file;
    file.WriteString("Vireon Version", "Ver", version);
    file.WriteString("WaveletBurst", "StrictScripts", stored);
    file.SaveFile(folder_ / "old.ini");
    ConfiguredProgram program(DataDirectory());
    program.configuration.SoftwareConfig(folder_ / "old.ini", WalkDirection::kRead);
    // The flag is checked through a save, because the value read is only seen in what gets written
    // next.
    program.configuration.SoftwareConfig(folder_ / "new.ini", WalkDirection::kSave);
    EXPECT_EQ(IniFile::FromFile(folder_ / "new.ini").RawValue("WaveletBurst", "StrictScripts"),
              written)
        << "Ver " << version;
    // The saved file is removed after each case.
    std::filesystem::remove(folder_ / "new.ini");
  }
}

// Files before 1.14 kept no column flags: the views read show dB and wrap the phase in columns
// 1 to 4; later files keep the flags they hold.
TEST_F(ProgramConfigurationTest, FilesBefore114ShowDbAndWrapThePhase) {
  // Version "113" is before 1.14, so its view's flags are forced on; version "114" keeps the
  // defaults of the file it reads.
  for (const auto& [version, forced] : {std::pair{"113", true}, std::pair{"114", false}}) {
    IniFile file;
    file.WriteString("Vireon Version", "Ver", version);
    // AcqMode8's HStart and HStop give the frequency view at index 8 a value, so the view exists
    // to check.
    file.WriteString("AcqMode8", "HStart", "20");  // a frequency response
    file.WriteString("AcqMode8", "HStop", "20000");
    file.SaveFile(folder_ / "old.ini");
    ConfiguredProgram program(DataDirectory());
    program.configuration.SoftwareConfig(folder_ / "old.ini", WalkDirection::kRead);
    const std::optional<PlotFormat>& view = program.configuration.Views().frequency[8];
    ASSERT_TRUE(view.has_value()) << "Ver " << version;
    // Column 0 is the x column and is never forced, whatever the version.
    EXPECT_FALSE(view->Curves[0].ShowAsDb) << "the x column keeps its flags";
    for (std::size_t column = 1; column <= 4; ++column) {
      EXPECT_EQ(view->Curves[column].ShowAsDb, forced) << "Ver " << version << " column " << column;
      EXPECT_EQ(view->Curves[column].WrapPhase, forced)
          << "Ver " << version << " column " << column;
    }
  }
}

}  // namespace
}  // namespace vireon
