#include "files/WeightingFile.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "files/FileContext.h"
#include "support/TempFolder.h"

namespace vireon {
namespace {

TEST(WeightingFile, ParseCurveLineTakesTwoOrThreeNumbers) {
  struct Case {
    const char* line;
    std::optional<std::array<double, 3>> values;
  };
  const Case cases[] = {
      {"1000 0", std::array{1000.0, 0.0, 0.0}},
      {" \t20\t-3.5\t45 ", std::array{20.0, -3.5, 45.0}},
      {"1000,3;7", std::array{1000.0, 3.0, 7.0}},
      {"1e3,  -6", std::array{1000.0, -6.0, 0.0}},
      {"+1000 -3;", std::array{1000.0, -3.0, 0.0}},  // an empty third value is 0
      {"1000 3 4\t", std::array{1000.0, 3.0, 4.0}},
      {"1000 ,3", std::nullopt},                      // one separator only
      {";1000 3", std::nullopt},
      {",1000 3", std::nullopt},
      {"1000", std::nullopt},
      {"1000 3 4 5", std::nullopt},  // a fourth value
      {"1000,,3", std::nullopt},
      {"1000 dB", std::nullopt},
      {"1000 3 x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<CurveLine> parsed = ParseCurveLine(c.line);
    ASSERT_EQ(parsed.has_value(), c.values.has_value());
    if (!parsed) continue;
    EXPECT_EQ((std::array{parsed->Freq, parsed->Level, parsed->Phase}), *c.values);
  }
}

// A title, 1000 Hz at 0 dB and 2000 Hz at +6.0206 dB: factors 1 and 2, named after the file.
TEST(WeightingFile, LevelsBecomeFactorsNamedAfterTheFile) {
  TempFolder folder;
  WriteFileAtomically(folder / "Boost.wgt", "My boost\r\n1000 0\r\n2000 6.0206\r\n");
  CollectedMessages messages;
  const std::optional<TWeighting> weighting =
      LoadWeightingFile(folder / "Boost.wgt", false, messages);
  ASSERT_TRUE(weighting);
  EXPECT_EQ(weighting->Name, "Boost");
  EXPECT_EQ(weighting->Info, (folder / "Boost.wgt").string());
  ASSERT_EQ(weighting->Points.size(), 2u);
  EXPECT_DOUBLE_EQ(weighting->Points[0].Factor, 1.0);
  EXPECT_NEAR(weighting->Points[1].Factor, 2.0, 1e-5);
}

// A file holding only a title is a format error; data that end in a comment line spoil the
// whole file, without a format error; a missing file loads nothing and says nothing.
TEST(WeightingFile, FilesWithoutCleanDataAreRefused) {
  struct Case {
    const char* what;
    const char* text;  // none: no file
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"only a title", "only a title\n\n", {"File Format Error!"}},
      {"nothing", "\r\n  \r\n", {"File Format Error!"}},
      {"title and a bad first line", "Title\n-- 1000 0\n", {"File Format Error!"}},
      {"a comment after the data", "1000 0\n2000 6\nend of table\n", {}},
      {"no file", nullptr, {}},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path file = folder / c.what;
    if (c.text != nullptr) WriteFileAtomically(file, c.text);
    CollectedMessages messages;
    EXPECT_FALSE(LoadWeightingFile(file, false, messages));
    EXPECT_EQ(messages.Texts(), c.messages);
  }
}

}  // namespace
}  // namespace vireon
