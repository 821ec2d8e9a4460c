/*
 * Tests for the plot views kept per acquisition item, one optional frequency view and one optional
 * time view each. Saved and Read each bind a copy of the views to a fresh software walk and move
 * it into or out of an INI file. A test can thus check both the raw keys written and the views
 * read back. Reading takes keys only for items whose result data type is known and limits values
 * to what a plot shows. IsShowableView then decides whether a view read back can be shown, and the
 * last test ties the data types to what ConvertToFrequency produces.
 */
#include "measure/acquisition/AcquisitionViews.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "config/ConfigWalk.h"
#include "config/IniFile.h"
#include "measure/analysis/FrequencyAnalysis.h"
#include "record/AcqTypeTable.h"
#include "record/DataTypes.h"
#include "record/RecordFixtures.h"

namespace vireon {
namespace {

// These are indexes into the per-item view arrays; item 8's keys are saved in section AcqMode8.
constexpr std::size_t kResponseItem = 8;  // "Freq.Resp. MAG, PHASE"
constexpr std::size_t kSpectrum2chItem = 5;
constexpr std::size_t kWaveletItem = 21;

// Binds a copy of `views` to a fresh software walk and saves it into `ini`, which may already hold
// other keys.
IniFile Saved(AcquisitionViews views, IniFile ini = {}) {
  ConfigWalk walk(ConfigFile::kSoftware);
  BindAcquisitionViews(walk.Bindings(), views);
  walk.Walk(ini, WalkDirection::kSave);
  return ini;
}

// Reads into a copy of `views`, so keys missing from the file leave the given views as they were.
AcquisitionViews Read(IniFile ini, AcquisitionViews views = {}) {
  ConfigWalk walk(ConfigFile::kSoftware);
  BindAcquisitionViews(walk.Bindings(), views);
  walk.Walk(ini, WalkDirection::kRead);
  return views;
}

// A frequency view with a value of every kind of key changed from the defaults.
PlotFormat ResponseView() {
  PlotFormat view;
  view.DataType = kFrequencyResponse;
  view.Curve0 = 2;
  view.Curve1 = -1;
  view.WeightFile = "A-weighting";
  view.DelayShift = 1.25e-3;
  view.RefFile = "/data/ref.frd";
  view.Mkr[3] = 1234.5f;
  view.MkrVisible[3] = true;
  view.HStart = 20.0;
  view.HStop = 20000.0;
  view.HFormatLog = true;
  view.VNumDiv = 10;
  view.MagOffset = 0.1;
  // Curve 2's second value is saved as VScale2=45 and its last as Wrap180_2=1, as the first test
  // checks.
  view.Curves[1] = {true, 6.0, -3.5, 2, false};
  view.Curves[2] = {false, 45.0, 0.0, 4, true};
  view.ScaledForA = 2;
  view.Overlays = {"first.frd", "second.frd"};
  view.MPUse = true;
  view.Identification[3] = {0x123456, 7};
  return view;
}

// The "_T" keys hold the shared keys only; the rest of a time view is its defaults.
PlotFormat TimeView() {
  PlotFormat view;
  view.DataType = kTimeDomain;
  view.Curve0 = 1;
  view.Mkr[0] = 0.004f;
  view.MkrVisible[0] = true;
  view.HStart = -0.001;
  view.HStop = 0.05;
  view.VNumDiv = 6;
  view.Curves[0] = {true, 10.0, -20.0, 3, false};
  return view;
}

TEST(AcquisitionViews, KeptViewsSurviveASaveAndLoadIntoAFreshValue) {
  AcquisitionViews views;
  views.frequency[kResponseItem] = ResponseView();
  views.time[kResponseItem] = TimeView();
  // Both domains of one item go to the same section. Time keys carry a _T suffix, and per-curve
  // keys a curve index.
  const IniFile ini = Saved(views);

  // Each domain goes to its own keys.
  EXPECT_EQ(ini.RawValue("AcqMode8", "HStop"), "20000");
  EXPECT_EQ(ini.RawValue("AcqMode8", "HStop_T"), "0.05");
  EXPECT_EQ(ini.RawValue("AcqMode8", "VScale2"), "45");
  EXPECT_EQ(ini.RawValue("AcqMode8", "Wrap180_2"), "1");
  EXPECT_EQ(ini.RawValue("AcqMode8", "VRefDiv_T0"), "3");
  // Overlays are numbered from 0, so the second name is stored under MC1.
  EXPECT_EQ(ini.RawValue("AcqMode8", "MC1"), "second.frd");
  EXPECT_FALSE(ini.ValueExists("AcqMode8", "MC2"));         // overlay names only when set
  EXPECT_FALSE(ini.ValueExists("AcqMode8", "AutoScale0"));  // not part of a view

  // Reading into default views restores both kept views exactly; they are compared whole against
  // fresh builds.
  const AcquisitionViews read = Read(ini);
  ASSERT_TRUE(read.frequency[kResponseItem].has_value());
  const PlotFormat& frequency = *read.frequency[kResponseItem];
  EXPECT_EQ(frequency.DataType, kFrequencyResponse);
  EXPECT_EQ(frequency.Curve0, 2);
  EXPECT_EQ(frequency.WeightFile, "A-weighting");
  EXPECT_EQ(frequency.Mkr[3], 1234.5f);
  EXPECT_TRUE(frequency.HFormatLog);
  EXPECT_EQ(frequency.Curves[1], (CurveFormat{true, 6.0, -3.5, 2, false}));
  EXPECT_EQ(frequency.Overlays, (StringList{"first.frd", "second.frd"}));
  EXPECT_EQ(frequency.Identification[3], (OverlayStyle{0x123456, 7}));
  EXPECT_EQ(frequency, ResponseView());
  ASSERT_TRUE(read.time[kResponseItem].has_value());
  EXPECT_EQ(read.time[kResponseItem]->HStart, -0.001);
  EXPECT_EQ(*read.time[kResponseItem], TimeView());
  // A log axis from 20 to 20000 rises and starts above zero, so the view is showable.
  EXPECT_TRUE(IsShowableView(frequency));
}

// Views never kept are written as blank views, which read back as nothing that can be shown.
TEST(AcquisitionViews, ViewsNotKeptReadBackAsNothingToShow) {
  AcquisitionViews views;
  views.frequency[kResponseItem] = ResponseView();
  // Only the response item's frequency view was kept. Every other entry in both arrays must be
  // absent or fail IsShowableView.
  const AcquisitionViews read = Read(Saved(views));
  for (std::size_t item = 0; item < kAcquisitionItemCount; ++item) {
    for (const auto* kept : {&read.frequency, &read.time}) {
      const std::optional<PlotFormat>& view = (*kept)[item];
      if (item == kResponseItem && kept == &read.frequency) continue;
      EXPECT_FALSE(view && IsShowableView(*view)) << "item " << item;
    }
  }
}

TEST(AcquisitionViews, AFileWithoutTheKeysLeavesTheViewsAsTheyWere) {
  IniFile other;
  other.WriteInteger("AcqMode8", "FftSize", 8192);
  other.WriteString("Chirp", "ChirpTimeLength", "1.5");
  // Keys outside the views' set, even in an item's own section, change neither the default views
  // nor kept ones.
  EXPECT_EQ(Read(other), AcquisitionViews{});

  AcquisitionViews kept;
  kept.time[3] = TimeView();
  EXPECT_EQ(Read(other, kept), kept);
}

// The file has no data type: keys of a type whose result's data type is unknown are not taken,
// and a kept view of another data type is started afresh rather than mixed.
TEST(AcquisitionViews, KeysReadOnlyMakeViewsOfTheResultsDataType) {
  IniFile ini;
  // The expectations show that keys in the two-channel spectrum section and in the wavelet's
  // section are not taken, since their result data type is not known.
  for (const std::string section : {"AcqMode5", "AcqMode8", "AcqMode WaveletPrimaryINI"}) {
    ini.WriteString(section, "HStart", "100");
    ini.WriteString(section, "HStop", "1000");
  }
  AcquisitionViews before;
  PlotFormat spectrum = ResponseView();
  spectrum.DataType = kSpectrum;
  before.frequency[kSpectrum2chItem] = spectrum;
  // The kept response view carries the spectrum data type, which does not match the response
  // item's result.
  before.frequency[kResponseItem] = spectrum;

  const AcquisitionViews read = Read(ini, before);
  EXPECT_EQ(read.frequency[kSpectrum2chItem], spectrum);  // spectrum or response: unknown
  EXPECT_FALSE(read.frequency[kWaveletItem].has_value());
  ASSERT_TRUE(read.frequency[kResponseItem].has_value());
  // The mismatched view is replaced by a default view of the response data type, holding only the
  // two keys read.
  PlotFormat expected;
  expected.DataType = kFrequencyResponse;
  expected.HStart = 100.0;
  expected.HStop = 1000.0;
  EXPECT_EQ(*read.frequency[kResponseItem], expected);
}

TEST(AcquisitionViews, ValuesReadAreLimitedToWhatAPlotShows) {
  struct Case {
    const char* key;
    const char* text;
    double expected;
    double (*field)(const PlotFormat&);
  };
  // The limits these cases imply: VNumDiv 1..40, Curve0 at most 4, ScaledForB at least −1, RefDiv
  // at least 0, Symbol at most 255, colour within 0..0xFFFFFF and markers within float range.
  // HStop is a double, so 1e300 passes unchanged.
  const Case cases[] = {
      {"VNumDiv", "500", 40, [](const PlotFormat& f) { return double(f.VNumDiv); }},
      {"VNumDiv_T", "0", 1, [](const PlotFormat& f) { return double(f.VNumDiv); }},
      {"Curve0", "9", 4, [](const PlotFormat& f) { return double(f.Curve0); }},
      {"ScaledForB", "-7", -1, [](const PlotFormat& f) { return double(f.ScaledForB); }},
      {"VRefDiv2", "-3", 0, [](const PlotFormat& f) { return double(f.Curves[2].RefDiv); }},
      {"TID4", "300", 255, [](const PlotFormat& f) { return double(f.Identification[4].Symbol); }},
      {"TrCol1", "-5", 0, [](const PlotFormat& f) { return double(f.Identification[1].Color); }},
      {"TrCol2", "33554431", 0xFFFFFF,
       [](const PlotFormat& f) { return double(f.Identification[2].Color); }},
      {"Mkr1", "1e300", std::numeric_limits<float>::max(),
       [](const PlotFormat& f) { return double(f.Mkr[1]); }},
      {"HStop", "1e300", 1e300, [](const PlotFormat& f) { return f.HStop; }},
  };
  for (const Case& c : cases) {
    IniFile ini;
    ini.WriteString("AcqMode8", c.key, c.text);
    const AcquisitionViews read = Read(ini);
    // Keys ending in _T fill the time view; all others fill the frequency view.
    const bool time = std::string(c.key).ends_with("_T");
    const std::optional<PlotFormat>& view =
        time ? read.time[kResponseItem] : read.frequency[kResponseItem];
    ASSERT_TRUE(view.has_value()) << c.key;
    EXPECT_EQ(c.field(*view), c.expected) << c.key;
  }

  IniFile unreadable;  // values that are no finite numbers are not taken
  unreadable.WriteString("AcqMode8", "HStart", "nan");
  unreadable.WriteString("AcqMode8", "HStop", "inf");
  // With both of its keys refused, the item gets no view at all.
  EXPECT_FALSE(Read(unreadable).frequency[kResponseItem].has_value());
}

TEST(AcquisitionViews, TheWaveletTypesSharedViewIsWrittenToItsOwnSection) {
  AcquisitionViews views;
  PlotFormat wavelet = ResponseView();
  wavelet.HStop = 8000.0;
  views.frequency[kWaveletItem] = wavelet;
  const IniFile ini = Saved(views);
  // The wavelet view is saved with frequency keys only; no _T key is written for it.
  EXPECT_EQ(ini.RawValue("AcqMode WaveletPrimaryINI", "HStop"), "8000");
  EXPECT_FALSE(ini.ValueExists("AcqMode WaveletPrimaryINI", "HStop_T"));
  // Types 21 to 24 keep their view under item 21, and Custom keeps its view under 27.
  for (const int type : {21, 22, 23, 24}) EXPECT_EQ(KeptViewItem(*AcqTypeOf(type)), 21);
  EXPECT_EQ(KeptViewItem(AcqType::Custom), 27);
}

TEST(AcquisitionViews, ShowableViewsHaveARisingFiniteRange) {
  struct Case {
    double start;
    double stop;
    bool log;
    bool showable;
  };
  // A range must rise, and on a log axis must also start above zero. So −1..1 shows on a linear
  // axis but not a log one, and 0..100 fails on a log axis because it starts at 0.
  for (const Case c : {Case{0.0, 0.0, false, false}, Case{10.0, 5.0, false, false},
                       Case{-1.0, 1.0, false, true}, Case{-1.0, 1.0, true, false},
                       Case{0.0, 100.0, true, false}, Case{20.0, 20000.0, true, true}}) {
    PlotFormat view;
    view.HStart = c.start;
    view.HStop = c.stop;
    view.HFormatLog = c.log;
    EXPECT_EQ(IsShowableView(view), c.showable) << c.start << ".." << c.stop << " log " << c.log;
  }
}

// The data types the views are read with are those the analysis gives the types' results, with
// one channel or two; type 5 gives two, so its views are not read.
TEST(AcquisitionViews, ResultDataTypesAreThoseTheAnalysisMakes) {
  // Two synthetic channels of 4096 samples are built from sines, with `b` partly derived from `a`.
  std::vector<double> a(4096);
  std::vector<double> b(4096);
  for (std::size_t i = 0; i < a.size(); ++i) {
    a[i] = std::sin(0.37 * static_cast<double>(i)) + 0.5 * std::sin(0.011 * static_cast<double>(i));
    b[i] = 0.5 * a[i] + 0.1 * std::cos(0.2 * static_cast<double>(i));
  }
  // For one acquisition type, collects the data types ConvertToFrequency gives with one channel
  // and with two.
  const auto made = [&](int acq_type, bool normalize) {
    std::set<int> types;
    using Channels = std::vector<std::vector<double>>;
    for (const Channels& channels : {Channels{a}, Channels{a, b}}) {
      TDataMeas time_rec = fixtures::TimeRecord(48000, 0.0, channels);
      // Both analysis windows span the whole record, first sample to last.
      time_rec.FWinStart = time_rec.FWinStart2 = 0;
      time_rec.FWinEnd = time_rec.FWinEnd2 = time_rec.FNumPoints - 1;
      AcquisitionSettings settings;
      settings.normalize = normalize;
      AnalysisContext context;
      TDataMeas freq_rec;
      ConvertToFrequency(time_rec, freq_rec,
                         {.acq_type = *AcqTypeOf(acq_type), .acquisition = &settings}, context);
      types.insert(freq_rec.FDataType);
    }
    return types;
  };
  // Types 4, 6, 7, 8 and 11 each give one data type, whatever the channel count and normalize
  // setting, and it matches ResultDataType.
  for (const int acq_type : {4, 6, 7, 8, 11}) {
    for (const bool normalize : {false, true}) {
      const std::set<int> types = made(acq_type, normalize);
      const auto expected = ResultDataType(*AcqTypeOf(acq_type), ResultDomain::kFrequency);
      ASSERT_TRUE(expected.has_value()) << acq_type;
      EXPECT_EQ(types, std::set<int>{*expected}) << acq_type << " normalize " << normalize;
    }
  }
  // Type 5 gives a spectrum in some runs and a frequency response in others, so it has no single
  // result type and ResultDataType reports none.
  std::set<int> spectrum_ratio = made(5, false);
  spectrum_ratio.merge(made(5, true));
  EXPECT_EQ(spectrum_ratio, (std::set<int>{kSpectrum, kFrequencyResponse}));
  EXPECT_FALSE(ResultDataType(AcqType::SpectrumFft2ch, ResultDomain::kFrequency).has_value());
}

}  // namespace
}  // namespace vireon
