#include "files/FrequencyListFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <string_view>

#include "common/NumberText.h"
#include "files/TextNumbers.h"

namespace vireon {
namespace {

// No number needs more: the rest of a longer line is skipped unread into memory.
constexpr std::size_t kKeptLineLength = 256;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The next line without its end (LF, CR LF or CR), at most kKeptLineLength characters of it;
// false at the end of the text.
bool NextLine(std::streambuf& text, std::string& line) {
  line.clear();
  using Traits = std::streambuf::traits_type;
  Traits::int_type c = text.sbumpc();
  if (Traits::eq_int_type(c, Traits::eof())) return false;
  for (; !Traits::eq_int_type(c, Traits::eof()); c = text.sbumpc()) {
    const char ch = Traits::to_char_type(c);
    if (ch == '\n') break;
    if (ch == '\r') {
      if (Traits::eq_int_type(text.sgetc(), Traits::to_int_type('\n'))) text.sbumpc();
      break;
    }
    if (line.size() < kKeptLineLength) line.push_back(ch);
  }
  return true;
}

// The number before the line's first blank or comma, when there is one.
std::optional<double> LeadingNumber(std::string_view line) {
  const std::string_view token = line.substr(0, line.find_first_of(" \t,"));
  const std::optional<double> value = ParseDouble(token);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace

std::vector<double> ReadFrequencyList(std::istream& text) {
  std::vector<double> frequencies;
  std::streambuf* buffer = text.rdbuf();
  if (buffer == nullptr) return frequencies;
  std::string line;
  for (bool first = true; frequencies.size() < kMaxListFrequencies && NextLine(*buffer, line);
       first = false) {
    std::string_view content = line;
    if (first && content.starts_with(kUtf8Mark)) content.remove_prefix(kUtf8Mark.size());
    content = TrimBlanks(content);
    if (content.empty()) continue;
    if (first && content.starts_with('#')) continue;
    const std::optional<double> value = LeadingNumber(content);
    if (!value) break;
    frequencies.push_back(*value);
  }
  std::sort(frequencies.begin(), frequencies.end());
  frequencies.erase(std::unique(frequencies.begin(), frequencies.end()), frequencies.end());
  return frequencies;
}

std::optional<std::vector<double>> LoadFrequencyList(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  return ReadFrequencyList(stream);
}

}  // namespace vireon
