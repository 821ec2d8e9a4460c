/*
 * Reads a weighting curve file and attaches it to a measurement record. LoadWeightingFile splits
 * the text into lines, drops blank ones and skips any title or header lines. Each remaining line
 * goes through ParseCurveLine into a frequency, a level and an optional phase. Each level is
 * passed through FromDb, and the file's absolute path and extension-less name are kept.
 * LoadPlotWeighting stores that weighting on the record, EditedWeighting reads the file back from
 * the kept path for the editor, and WeightingCaption shows the kept name.
 */
#include "files/WeightingFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

#include "common/AtomicFile.h"
#include "common/NumberText.h"
#include "files/TextNumbers.h"
#include "record/DataTypes.h"
#include "record/NumericHelpers.h"

namespace vireon {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kSeparators = "\t ,;";
// The name is always cut by this many characters whatever the extension is, so "aweight.wgt"
// becomes "aweight" and a name of four characters or fewer becomes empty.
constexpr std::size_t kExtensionLength = 4;  // ".wgt", ".frd", ".dat"

std::string_view SkipBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

// Commas separate the numbers here, so a decimal comma cannot be part of one.
std::optional<double> ParseNumber(std::string_view token) {
  // A token is cut at the first separator, so only the text after the second number can still hold
  // one: "100,3,45,60" leaves "45,60" here and fails, which is how a fourth number is refused.
  if (token.empty() || token.find_first_of(kSeparators) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<double> value = ParseDouble(token);
  // NaN and infinities are refused like text that is not a number.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// Only a sign or a digit counts, so a line such as ".5 10" is treated as part of the title.
bool StartsLikeNumber(std::string_view line) {
  return !line.empty() && (line.front() == '+' || line.front() == '-' ||
                           (line.front() >= '0' && line.front() <= '9'));
}

}  // namespace

std::optional<CurveLine> ParseCurveLine(std::string_view line) {
  line = SkipBlanks(line);
  std::array<double, 2> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t end = line.find_first_of(kSeparators);
    const std::optional<double> value = ParseNumber(line.substr(0, end));
    if (!value) return std::nullopt;
    values[i] = *value;
    line = end == std::string_view::npos ? std::string_view{} : SkipBlanks(line.substr(end + 1));
    // Nothing after the first number means fewer than two numbers: "100" and "100," both fail
    // here, while an empty rest after the second number is allowed.
    if (i == 0 && line.empty()) return std::nullopt;
  }
  CurveLine point{values[0], values[1], 0.0};
  // Trailing blanks after a phase are dropped, but a trailing separator is not, so "100,3,45,"
  // fails.
  line = TrimBlanks(line);
  if (!line.empty()) {
    const std::optional<double> phase = ParseNumber(line);
    if (!phase) return std::nullopt;
    point.Phase = *phase;
  }
  return point;
}

std::optional<TWeighting> LoadWeightingFile(const std::filesystem::path& file, bool keep_phase,
                                            MessageSink& messages) {
  // A file that cannot be read gives none without any message.
  const std::optional<std::string> text = ReadWholeFile(file);
  if (!text) return std::nullopt;
  std::vector<std::string_view> lines;
  for (std::string_view line : SplitLines(*text)) {
    line = SkipBlanks(line);
    if (!line.empty()) lines.push_back(line);
  }
  // A title, and whatever header follows it, ends at the first line that starts like a number.
  auto first = lines.begin();
  while (first != lines.end() && !StartsLikeNumber(*first)) ++first;
  // Only the first numeric line decides whether the format error is shown.
  if (first == lines.end() || !ParseCurveLine(*first)) {
    messages.ShowMessage("File Format Error!");
    return std::nullopt;
  }

  TWeighting weighting;
  for (auto line = first; line != lines.end(); ++line) {
    const std::optional<CurveLine> point = ParseCurveLine(*line);
    // A later bad line gives none without the format message; LoadPlotWeighting reports that case
    // itself.
    if (!point) return std::nullopt;  // data must run to the end of the file
    weighting.Points.push_back(
        {point->Freq, FromDb(point->Level), keep_phase ? point->Phase : 0.0});
  }
  // The full name, so that "Edit" finds the file whatever folder the program is in later.
  std::error_code error;
  // If the absolute path cannot be formed, the path as given is kept instead.
  const std::filesystem::path full = std::filesystem::absolute(file, error);
  weighting.Info = (error ? file : full).string();
  const std::string name = file.filename().string();
  weighting.Name = name.substr(0, name.size() - std::min(name.size(), kExtensionLength));
  return weighting;
}

void LoadPlotWeighting(TDataMeas& record, const std::optional<std::filesystem::path>& file,
                       MessageSink& messages) {
  // The old weighting is cleared first, so every early return leaves the record without one.
  record.FWeighting.reset();
  if (!file || !TakesWeightingFile(record)) return;
  record.FWeighting = LoadWeightingFile(*file, true, messages);
  if (!record.FWeighting) messages.ShowMessage("The weighting file has errors and cannot be used.");
}

WeightingSource EditedWeighting(const TDataMeas& record) {
  if (!record.FWeighting) return {};
  // Info holds the absolute path written by LoadWeightingFile; an unreadable file gives empty
  // text.
  const std::filesystem::path file = record.FWeighting->Info;
  return {file, ReadWholeFile(file).value_or(std::string())};
}

bool TakesWeightingFile(const TDataMeas& record) {
  switch (record.FDataType) {
    case kFrequencyResponse:
    case kSpectrum:
    case kRtaBands:
    case kMaximumLevelCapability:
      return true;
    default:
      return false;
  }
}

std::string WeightingCaption(const TDataMeas& record) {
  return record.FWeighting ? record.FWeighting->Name : std::string("<none>");
}

}  // namespace vireon
