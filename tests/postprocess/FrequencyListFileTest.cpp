#include "files/FrequencyListFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace vireon {
namespace {

std::vector<double> Read(const std::string& text) {
  std::istringstream stream(text);
  return ReadFrequencyList(stream);
}

struct ListCase {
  const char* name;
  std::string text;
  std::vector<double> frequencies;
};

class FrequencyListText : public ::testing::TestWithParam<ListCase> {};

TEST_P(FrequencyListText, ReadsTheLeadingNumbersUpToTheFirstOtherLine) {
  EXPECT_EQ(Read(GetParam().text), GetParam().frequencies);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FrequencyListText,
    ::testing::Values(
        // The number before the first blank or comma counts; a line of letters ends the list.
        ListCase{"Comment", "# my list\n200\n100,150\n\nabc\n300\n", {100.0, 200.0}},
        ListCase{"NoComment", "200\n100,150\n\nabc\n300\n", {100.0, 200.0}},
        ListCase{
            "CrLfBlanksAndDuplicates", "#\r\n  1e3 Hz\r\n\t\r\n20.5\r\n1000\r\n", {20.5, 1000.0}},
        ListCase{"OldMacLineEnds", "50\r60\r", {50.0, 60.0}},
        // Only a first line may be a comment; any later "#" line is not a number.
        ListCase{"LaterComment", "10\n# more\n20\n", {10.0}},
        ListCase{"NumberGluedToText", "10\n20Hz\n30\n", {10.0}},
        ListCase{"NotFinite", "10\ninf\n30\n", {10.0}}, ListCase{"Empty", "", {}},
        ListCase{"OnlyComment", "# nothing\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A hostile file must not exhaust memory: an endless line is skipped past rather than kept, and
// the list stops at its cap.
TEST(FrequencyListFile, BoundsWhatItKeeps) {
  const std::string endless_line = "100," + std::string(20'000'000, '7') + "\n200\n";
  EXPECT_EQ(Read(endless_line), (std::vector<double>{100.0, 200.0}));

  std::string many;
  for (std::size_t i = 0; i < kMaxListFrequencies + 10; ++i) many += std::to_string(i) + "\n";
  const std::vector<double> list = Read(many);
  ASSERT_EQ(list.size(), kMaxListFrequencies);
  EXPECT_EQ(list.back(), static_cast<double>(kMaxListFrequencies - 1));
}

TEST(FrequencyListFile, LoadsAFileAndTellsAMissingOne) {
  const TempFolder folder;
  std::ofstream(folder / "list.qfl") << "# test\r\n200\r\n100, 150\r\n\r\nfoo\r\n";
  EXPECT_EQ(LoadFrequencyList(folder / "list.qfl"), (std::vector<double>{100.0, 200.0}));
  EXPECT_FALSE(LoadFrequencyList(folder / "missing.qfl").has_value());
}

}  // namespace
}  // namespace vireon
