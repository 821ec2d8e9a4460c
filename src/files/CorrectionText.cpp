/*
 * Reads a correction text file into a CorrectionText. The whole file is split into lines, and the
 * first two lines are kept as headers. Each line that starts with a digit or '.' after trimming
 * and upper-casing is cut to its first three numbers, which are parsed and rounded through float.
 * Any failure shows the one load message through the MessageSink and returns none, so a partial
 * table is never returned.
 */
#include "files/CorrectionText.h"

#include <cctype>
#include <cmath>
#include <string_view>

#include "common/AtomicFile.h"
#include "files/TextNumbers.h"
#include "files/WeightingFile.h"

namespace vireon {
namespace {

constexpr const char* kLoadError = "file load error!";
constexpr std::size_t kLongestDataLine = 60;
constexpr std::string_view kSeparators = "\t ,;";

bool IsDataLine(std::string_view line) {
  return !line.empty() &&
         (std::isdigit(static_cast<unsigned char>(line.front())) != 0 || line.front() == '.');
}

// The line up to the end of its third number: these files may carry further columns.
std::string_view UpToThirdNumber(std::string_view line) {
  std::size_t start = 0;
  for (int field = 0; field < 3; ++field) {
    start = line.find_first_not_of(" \t", start);
    if (start == std::string_view::npos) return line;
    const std::size_t end = line.find_first_of(kSeparators, start);
    if (end == std::string_view::npos) return line;
    // This cuts just before the separator that follows the third number: "100 1.5 -20 7" keeps
    // "100 1.5 -20". A line that ends at its third number is returned whole.
    if (field == 2) return line.substr(0, end);
    start = end + 1;
  }
  return line;
}

// Values are rounded to float precision and widened back, so both the checks and the stored tables
// use the single-precision value.
double Single(double value) { return static_cast<double>(static_cast<float>(value)); }

std::optional<CorrectionText> Fail(MessageSink& messages) {
  messages.ShowMessage(kLoadError);
  return std::nullopt;
}

}  // namespace

std::optional<CorrectionText> ReadCorrectionText(const std::filesystem::path& file,
                                                 MessageSink& messages) {
  const std::optional<std::string> text = ReadWholeFile(file);
  if (!text || text->empty()) return Fail(messages);
  const std::vector<std::string_view> lines = SplitLines(*text);
  CorrectionText result;
  if (!lines.empty()) result.Header1 = lines[0];
  if (lines.size() > 1) result.Header2 = lines[1];
  std::optional<double> previous_freq;
  for (const std::string_view raw : lines) {
    std::string line(TrimBlanks(raw));
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!IsDataLine(line)) continue;
    // The length is measured after trimming, so leading and trailing blanks do not count toward
    // the 60.
    if (line.size() > kLongestDataLine) return Fail(messages);
    const std::optional<CurveLine> point = ParseCurveLine(UpToThirdNumber(line));
    // A number beyond single precision's range does not convert either.
    if (!point || !std::isfinite(Single(point->Freq)) || !std::isfinite(Single(point->Level)) ||
        !std::isfinite(Single(point->Phase))) {
      return Fail(messages);
    }
    const double freq = Single(point->Freq);
    // The comparison uses the rounded values, before the above-zero filter, so two consecutive
    // lines whose frequencies round to the same float fail even when both are 0. On the first data
    // line the optional is empty and the comparison is false.
    if (previous_freq == freq) return Fail(messages);
    previous_freq = freq;
    // A line at or below 0 Hz is still checked, and still becomes the previous frequency, but it
    // is not kept.
    if (!(freq > 0)) continue;
    result.Freq.push_back(freq);
    result.Level.push_back(Single(point->Level));
    result.Phase.push_back(Single(point->Phase));
  }
  return result;
}

}  // namespace vireon
