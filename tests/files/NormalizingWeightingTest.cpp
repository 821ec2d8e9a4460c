/*
 * Tests that a normalising weighting file is produced for a record's dB curve and that loading it
 * back flattens that curve. The generated text starts with a fixed header carrying the point
 * count. Each line then holds a frequency, the mean level less the point's level, and the curve's
 * phase negated, or 0 when there is none. The round-trip test writes the text with
 * WriteFileAtomically, loads it with LoadWeightingFile into the record's FWeighting, and reads the
 * weighted curve back through ValueAt. The last test lists records for which no text is produced.
 */
#include "files/NormalizingWeighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "files/FileContext.h"
#include "files/WeightingFile.h"
#include "record/DataTypes.h"
#include "record/NumericHelpers.h"
#include "support/TempFolder.h"

namespace vireon {
namespace {

// The header is four lines, the last holding a single space. Only "%P" varies from file to file.
constexpr const char* kHeader =
    "\"Automatically generated Vireon weighting file\"\r\n"
    "\"%P points, based on data from plot Curve A.\"\r\n"
    "\" (using data to normalize on same average level)\"\r\n"
    " \r\n";

// The first "%P" is replaced by the point count, for example "3 points, based on…".
std::string Header(int points) {
  std::string header = kHeader;
  header.replace(header.find("%P"), 2, std::to_string(points));
  return header;
}

// Column 0 is the x axis, and the point count comes from it, so columns must not be empty. Trace A
// is set on column 1, which is marked as dB.
TDataMeas Record(std::uint8_t type, std::vector<std::vector<double>> columns) {
  TDataMeas record;
  record.FDataType = type;
  record.FNumFields = static_cast<std::int32_t>(columns.size());
  record.FNumPoints = static_cast<std::int32_t>(columns[0].size());
  for (std::size_t c = 0; c < columns.size(); ++c) record.FFields[c].Values = columns[c];
  record.FFields[1].ShowAsDb = 1;
  record.FSampleRate = 48000;
  record.FTraceA = 1;
  return record;
}

// Levels 0, +6.0206 and 0 dB have the mean 2.0068666 dB; the lines hold the mean less each
// level, fixed-point to eight significant digits, each number in ten characters.
TEST(NormalizingWeighting, WritesTheHeaderAndFixedWidthLines) {
  TDataMeas rta = Record(kRtaBands, {{1000.0, 2000.0, 123456.789}, {1.0, 2.0, 1.0}, {5, 6, 7}});
  rta.FFields[2].ShowAsDb = 1;  // channel B's bands, not a phase: the phase written is 0

  // Levels 0 and +6.0206 dB have the mean 3.0103 dB. Phases are negated and written with four
  // decimals, so 45.123456 becomes -45.1235.
  TDataMeas response =
      Record(kFrequencyResponse, {{1000.0, 2000.0}, {1.0, 2.0}, {45.123456, -170.5}});
  // The test sets this unit on column 2 so that it is taken as a phase, unlike the RTA record's
  // column 2.
  response.FFields[2].Units = "\xB0";

  struct Case {
    const char* what;
    TDataMeas record;
    std::string text;
  };
  const Case cases[] = {
      {"RTA bands as they are", rta,
       Header(3) + "1000.0000   2.0068666  0.0000    \r\n"
                   "2000.0000   -4.0137333 0.0000    \r\n"
                   "123456.790  2.0068666  0.0000    \r\n"},
      {"response with its phase negated", response,
       Header(2) + "1000.0000   3.0103000  -45.1235  \r\n"
                   "2000.0000   -3.0103000 170.5000  \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Notices notices;
    // Each header counts the lines actually written, 3 and 2, not kDefaultNormalizePoints.
    EXPECT_EQ(GenerateNormalizingWeighting(c.record, kDefaultNormalizePoints, notices), c.text);
  }
}

// A second-order Butterworth low-pass at 1 kHz, as FFT bins of a 8192-point transform at 48 kHz.
std::complex<long double> LowPass(long double f) {
  // With s = j·f/1000 the response is H = 1/(s² + √2·s + 1), which is -3 dB at 1 kHz. Long double
  // keeps the reference values more exact than the doubles under test.
  const std::complex<long double> s(0.0L, f / 1000.0L);
  return 1.0L / (s * s + std::sqrt(2.0L) * s + 1.0L);
}

// Loaded back as the weighting, the generated file makes the shown curve flat at the mean of
// the curve's dB levels over the log grid from the first bin above 0 Hz to 0.499 fs.
TEST(NormalizingWeighting, LoadedBackItFlattensTheCurveAtItsMeanLevel) {
  // The 8192/2 + 1 = 4097 bins run from 0 Hz to the Nyquist frequency, 5.859375 Hz apart.
  constexpr int kBins = 4097;
  constexpr int kPoints = 300;
  std::vector<double> f(kBins), magnitude(kBins), phase(kBins);
  for (int i = 0; i < kBins; ++i) {
    f[i] = 48000.0 * i / 8192.0;
    magnitude[i] = static_cast<double>(std::abs(LowPass(f[i])));
    phase[i] = static_cast<double>(std::arg(LowPass(f[i])) * 180.0L / std::acos(-1.0L));
  }
  // The grid spans bin 1 (5.86 Hz) to 0.499·48000 = 23952 Hz.
  const long double lowest = 48000.0L / 8192.0L;
  const long double highest = 0.499L * 48000.0L;
  std::vector<long double> grid(kPoints);
  long double mean = 0.0L;
  for (int i = 0; i < kPoints; ++i) {
    // Log spacing puts grid[0] at lowest and grid[299] at highest.
    grid[i] = lowest * std::pow(highest / lowest, static_cast<long double>(i) / (kPoints - 1));
    mean += 20.0L * std::log10(std::abs(LowPass(grid[i]))) / kPoints;
  }

  for (const bool with_phase : {true, false}) {
    SCOPED_TRACE(with_phase ? "with a phase column" : "magnitude only");
    TDataMeas record = with_phase ? Record(kFrequencyResponse, {f, magnitude, phase})
                                  : Record(kFrequencyResponse, {f, magnitude});
    record.FFields[2].Units = "\xB0";
    Notices notices;
    const std::optional<std::string> text = GenerateNormalizingWeighting(record, kPoints, notices);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->substr(0, Header(kPoints).size()), Header(kPoints));

    TempFolder folder;
    WriteFileAtomically(folder / "Flat.frd", *text);
    CollectedMessages messages;
    record.FWeighting = LoadWeightingFile(folder / "Flat.frd", true, messages);
    ASSERT_TRUE(record.FWeighting);
    ASSERT_EQ(record.FWeighting->Points.size(), static_cast<std::size_t>(kPoints));
    for (int i = 0; i < kPoints; i += 23) {
      const WeightingPoint& point = record.FWeighting->Points[i];
      EXPECT_NEAR(point.Freq, static_cast<double>(grid[i]), 1e-4);
      const double expected_phase =
          with_phase ? static_cast<double>(-std::arg(LowPass(grid[i])) * 180.0L / std::acos(-1.0L))
                     : 0.0;
      // Spare carries the written phase, the curve's own phase negated, or 0 when the record has
      // no phase column.
      EXPECT_NEAR(point.Spare, expected_phase, 0.01) << point.Freq;
    }
    // The check walks every seventh bin from bin 1. Every weighted level must sit within 0.01 dB
    // of the grid mean.
    for (int i = 1; i < kBins; i += 7) {
      // Bins above 0.499 fs lie past the grid's last point and are not checked.
      if (f[i] > highest) break;
      EXPECT_NEAR(ToDb(record.ValueAt(1, i, -1)), static_cast<double>(mean), 0.01) << f[i];
    }
  }
}

// No text is produced for an impedance, a linear trace, trace A on column 4, or a single point.
TEST(NormalizingWeighting, OnlyDbCurvesOfResponsesSpectraAndRtaAreNormalized) {
  struct Case {
    const char* what;
    std::uint8_t type;
    std::int32_t trace_a;
    std::uint8_t show_as_db;
    std::size_t points;
  };
  const Case cases[] = {
      {"impedance", kImpedance, 1, 1, 3},
      {"a linear trace", kSpectrum, 1, 0, 3},
      {"trace A on column 4", kSpectrum, 4, 1, 3},
      {"one point", kSpectrum, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> x{100.0, 200.0, 400.0}, y{1.0, 2.0, 3.0};
    x.resize(c.points);
    y.resize(c.points);
    // Five columns make column 4 a real column with values, so only its use as trace A is under
    // test.
    TDataMeas record = Record(c.type, {x, y, y, y, y});
    record.FTraceA = c.trace_a;
    // In the linear-trace case this clears the dB flag that Record set on column 1.
    record.FFields[static_cast<std::size_t>(c.trace_a)].ShowAsDb = c.show_as_db;
    Notices notices;
    EXPECT_FALSE(GenerateNormalizingWeighting(record, kDefaultNormalizePoints, notices));
  }
}

}  // namespace
}  // namespace vireon
