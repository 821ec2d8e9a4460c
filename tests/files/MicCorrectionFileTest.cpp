// Correction files as grid tables and as full-resolution tables, against the responses the files
// hold in closed form: every table divides the sensor's response R(f) out, normalised at 1 kHz.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "files/CorrectionFiles.h"
#include "files/CorrectionText.h"
#include "files/MicCorrectionFile.h"
#include "support/CorrectionCurves.h"
#include "support/TempFolder.h"

namespace vireon {
namespace {

std::complex<double> Flat(double) { return 1.0; }
std::complex<double> PlusSixDb(double) { return 2.0; }

class MicCorrectionFileTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    WriteFileAtomically(folder_ / name, text);
    return folder_ / name;
  }

  std::optional<MicCorrectionSet> Load(const std::string& text) {
    return LoadMicCorrection(Write("mic.frd", text), work_, FileContext{}, notices_);
  }

  TempFolder folder_;
  TDataMeas work_;
  Notices notices_;
  CollectedMessages messages_;
};

// The grid points from 5 Hz up to `top`.
std::vector<double> GridUpTo(double top) {
  std::vector<double> f;
  for (std::size_t k = 0; k < CorrectionTable::kGridPoints; ++k) {
    if (CorrectionTable::GridFrequency(k) <= top) f.push_back(CorrectionTable::GridFrequency(k));
  }
  return f;
}

TEST(CorrectionTableTest, ReadsTheSegmentOfTheTruncatedPosition) {
  // Two segments that disagree: C(u) = u on segment 0, 100 on segment 1. u = 0.9 lies on
  // segment 0 however near segment 1 it is.
  CorrectionTable table;
  table.SlopeRe = {1.0, 0.0};
  table.InterceptRe = {0.0, 100.0};
  table.SlopeIm = table.InterceptIm = {0.0, 0.0};
  EXPECT_DOUBLE_EQ(table.AtPosition(0.9).real(), 0.9);
  EXPECT_DOUBLE_EQ(table.AtPosition(1.2).real(), 100.0);
  EXPECT_DOUBLE_EQ(table.AtPosition(-3.0).real(), -3.0) << "below the grid: segment 0";
  EXPECT_DOUBLE_EQ(table.At(CorrectionTable::GridFrequency(1) * 1.0026).real(), 100.0);
}

TEST_F(MicCorrectionFileTest, FlatAndLevelShiftedFilesGiveUnityWithTheirSensitivity) {
  struct Case {
    const char* name;
    std::complex<double> (*response)(double);
    double ref_magnitude;
  };
  for (const Case& c : {Case{"0 dB", Flat, 1.0}, Case{"+6.0206 dB", PlusSixDb, 2.0}}) {
    SCOPED_TRACE(c.name);
    const auto set = Load(CorrectionFileText(c.response, 20, 20000, 3));
    ASSERT_TRUE(set);
    EXPECT_NEAR(set->RefMagnitude, c.ref_magnitude, 1e-6);
    EXPECT_EQ(set->InputUnit, "Pa");
    EXPECT_EQ(set->IsMicrophone, 1);
    ASSERT_EQ(set->Table.SlopeRe.size(), CorrectionTable::kGridPoints);
    for (const double f : GridUpTo(20000)) {
      ASSERT_NEAR(std::abs(set->Table.At(f) - 1.0), 0.0, 1e-6) << f;
    }
    EXPECT_DOUBLE_EQ(std::abs(set->Table.At(1000.0)), 1.0);
  }
}

// The sensor's response falls 6.0206 dB per octave above its last point: the correction rises.
TEST_F(MicCorrectionFileTest, AboveItsLastPointTheResponseFallsSixDbPerOctave) {
  const auto set = Load(CorrectionFileText(Flat, 20, 20000, 3));
  ASSERT_TRUE(set);
  for (const double f : {25000.0, 40000.0, 80000.0, 160000.0}) {
    EXPECT_NEAR(std::abs(set->Table.At(f)), f / 20000.0, 2e-3 * f / 20000.0) << f;
  }
  // The work record shows the response itself on the grid, up to 200 kHz.
  ASSERT_EQ(work_.FNumPoints, 2000);
  EXPECT_DOUBLE_EQ(work_.FEndX, 200000.0);
  EXPECT_DOUBLE_EQ(work_.FViewStart, 5.0);
  const double at_40k =
      work_.FFields[1]
          .Values[static_cast<std::size_t>(std::trunc(CorrectionTable::Position(40000.0)))];
  EXPECT_NEAR(20 * std::log10(at_40k), -6.0206, 0.05);
}

TEST_F(MicCorrectionFileTest, ATitleWithoutDataIsAFlatUnityCurve) {
  const auto set = Load("\"no data\"\r\n");
  ASSERT_TRUE(set);
  EXPECT_DOUBLE_EQ(set->RefMagnitude, 1.0);
  for (const double f : {5.0, 1000.0, 150000.0})
    EXPECT_NEAR(std::abs(set->Table.At(f) - 1.0), 0, 1e-12);
  // Two points are below what the response importer takes as a curve.
  EXPECT_FALSE(Load("1000 0 0\r\n2000 6 0\r\n"));
}

// A shelf with its phase: the table is |R(1 kHz)| / R(f), phase included, to the grid's
// interpolation.
TEST_F(MicCorrectionFileTest, GridTableDividesTheResponseOutNormalisedAtOneKilohertz) {
  const auto set = Load(CorrectionFileText(ShelfResponse, 10, 24000, 12));
  ASSERT_TRUE(set);
  EXPECT_NEAR(set->RefMagnitude, std::abs(ShelfResponse(1000)), 1e-5);
  for (const double f : {30.0, 1000.0, 2500.0, 3300.0, 8000.0, 20000.0}) {
    const std::complex<double> truth = std::abs(ShelfResponse(1000)) / ShelfResponse(f);
    const std::complex<double> c = set->Table.At(f);
    EXPECT_NEAR(std::abs(c) / std::abs(truth), 1.0, 1e-4) << f;
    EXPECT_NEAR(std::arg(c / truth) * 180 / std::numbers::pi, 0.0, 0.01) << f;
  }
}

TEST_F(MicCorrectionFileTest, CorrectionTextReadsDataLinesAndRefusesRepeatsAndLongLines) {
  const auto text = ReadCorrectionText(Write("a.dat",
                                             "Title\r\nSens 12.3mV/Pa\r\n"
                                             "-5 1 1\r\n0 1 2\r\n"
                                             "100\t-1.5 10 99\r\n"
                                             ".5E3,2;-20\r\n"),
                                       messages_);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Header1, "Title");
  EXPECT_EQ(text->Header2, "Sens 12.3mV/Pa");
  EXPECT_EQ(text->Freq, (std::vector<double>{100.0, 500.0}));
  EXPECT_EQ(text->Level, (std::vector<double>{-1.5, 2.0}));
  EXPECT_EQ(text->Phase, (std::vector<double>{10.0, -20.0}));
  EXPECT_EQ(text->Level[0], static_cast<double>(-1.5f));
  EXPECT_TRUE(messages_.Texts().empty());

  for (const std::string& bad :
       std::vector<std::string>{"100 0 0\r\n100 1 0\r\n", std::string(), "100 x\r\n",
                                "100 0 0 " + std::string(60, '0') + "\r\n"}) {
    CollectedMessages messages;
    EXPECT_FALSE(ReadCorrectionText(Write("b.dat", bad), messages)) << bad;
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"file load error!"}) << bad;
  }
}

// The full-resolution table is R(1 kHz)/R(f) on the bins: a flat +6.02 dB file is 1 at every
// bin (not 1/4), and the shelf is divided out with its phase.
TEST_F(MicCorrectionFileTest, FullTableDividesTheResponseOutOnTheBins) {
  struct Case {
    const char* name;
    std::complex<double> (*response)(double);
  };
  for (const Case& c : {Case{"+6.0206 dB", PlusSixDb}, Case{"shelf", ShelfResponse}}) {
    SCOPED_TRACE(c.name);
    TFullMicDat table;
    ASSERT_TRUE(BuildFullCorrection(Write("m.frd", CorrectionFileText(c.response, 10, 24000, 12)),
                                    "m.frd", 8192, 48000, table, messages_, notices_));
    ASSERT_EQ(table.Re.size(), 4097u);
    EXPECT_TRUE(FullCorrectionValid(table, "m.frd", 8192, 48000));
    EXPECT_FALSE(FullCorrectionValid(table, "M.FRD", 8192, 48000));
    const double reference = std::abs(c.response(1000));
    // Up to 20 kHz: the last point of the file ends the curve's interpolation.
    for (std::size_t k = 2; k < 3414; k += 37) {
      const double f = 48000.0 * static_cast<double>(k) / 8192;
      const std::complex<double> truth = reference / c.response(f);
      const std::complex<double> value(table.Re[k], table.Im[k]);
      ASSERT_NEAR(std::abs(value / truth), 1.0, 1e-4) << f;
      ASSERT_NEAR(std::arg(value / truth) * 180 / std::numbers::pi, 0.0, 0.01) << f;
    }
  }
}

// The store builds a table for a file, FFT length and rate once, rebuilds it for another
// length, and drops it when the input's file is cleared.
TEST_F(MicCorrectionFileTest, FullTablesAreReusedAndRebuiltLazily) {
  CorrectionFiles files(folder_.Path());
  EXPECT_EQ(files.FullTable(FullCorrectionInstance::kMic1, "", 8192, 48000, messages_, notices_),
            nullptr)
      << "no file, no table";
  Write("mic.frd", CorrectionFileText(PlusSixDb, 10, 24000, 3));
  TDataMeas work;
  files.Use(0, *LoadMicCorrection(folder_ / "mic.frd", work, FileContext{}, notices_), "mic.frd");
  const TFullMicDat* first =
      files.FullTable(FullCorrectionInstance::kMic1, "", 8192, 48000, messages_, notices_);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Re.size(), 4097u);
  // A changed file is not read again for the same request...
  Write("mic.frd", "1000 0 90\r\n2000 0 90\r\n");
  const TFullMicDat* again =
      files.FullTable(FullCorrectionInstance::kMic1, "", 8192, 48000, messages_, notices_);
  ASSERT_EQ(again, first);
  EXPECT_NEAR(again->Re[100], 1.0, 1e-6);
  // ...but for another FFT length it is.
  const TFullMicDat* longer =
      files.FullTable(FullCorrectionInstance::kMic1, "", 16384, 48000, messages_, notices_);
  ASSERT_NE(longer, nullptr);
  EXPECT_EQ(longer->Re.size(), 8193u);
  EXPECT_NEAR(longer->Im[100], -1.0, 1e-6) << "the new file's -90 degrees";
  files.Clear(0);
  EXPECT_EQ(files.Mic(0).InputUnit, "U");
  EXPECT_EQ(files.Mic(0).RefMagnitude, 100.0);
  EXPECT_EQ(files.FullTable(FullCorrectionInstance::kMic1, "", 16384, 48000, messages_, notices_),
            nullptr);
  EXPECT_TRUE(messages_.Texts().empty());
}

// A late normalisation file that does not read says so once, not with every pass, and is read
// again once it has been mended.
TEST_F(MicCorrectionFileTest, AFileThatDoesNotReadIsReportedOnceUntilItChanges) {
  CorrectionFiles files(folder_.Path());
  Write("room.frd", "100 0 0\r\n100 1 0\r\n");
  const auto late = [&] {
    return files.FullTable(FullCorrectionInstance::kLateNormalize, "room.frd", 4096, 48000,
                           messages_, notices_);
  };
  EXPECT_EQ(late(), nullptr);
  EXPECT_EQ(late(), nullptr);
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"file load error!"});
  Write("room.frd", CorrectionFileText(PlusSixDb, 10, 24000, 3));
  ASSERT_NE(late(), nullptr);
  EXPECT_NEAR(late()->Re[50], 1.0, 1e-6);
}

// What the configuration names: an empty name clears, a missing file changes nothing, a file that
// does not load leaves the input as it was with the configuration's message.
TEST_F(MicCorrectionFileTest, ConfiguredNamesLoadClearOrLeaveTheInput) {
  CorrectionFiles files(folder_.Path());
  Write("good.frd", CorrectionFileText(PlusSixDb, 10, 24000, 3));
  Write("bad.frd", "1000 0\r\n");
  EXPECT_EQ(files.ReadConfigured(1, "good.frd", FileContext{}, notices_), std::nullopt);
  EXPECT_EQ(files.Mic(1).FileName, "good.frd");
  EXPECT_NEAR(files.Mic(1).RefMagnitude, 2.0, 1e-6);
  EXPECT_EQ(files.ReadConfigured(1, "missing.frd", FileContext{}, notices_), std::nullopt);
  EXPECT_EQ(files.ReadConfigured(1, "bad.frd", FileContext{}, notices_),
            "Could not load correction file: invalid data");
  EXPECT_EQ(files.Mic(1).FileName, "good.frd");
  EXPECT_EQ(files.ReadConfigured(1, "", FileContext{}, notices_), std::nullopt);
  EXPECT_EQ(files.Mic(1).FileName, "");
  EXPECT_EQ(files.Mic(1).InputUnit, "U");
  EXPECT_EQ(files.Mic(0).FileName, "") << "the other input untouched";
}

}  // namespace
}  // namespace vireon
