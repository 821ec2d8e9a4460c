/*
 * Turns the value texts of a bench file into filter stages and jig loads. ParseFilterStages cuts
 * the text at ';' and hands each trimmed piece to Stage, which picks a parser by the piece's first
 * word. ParseJigLoad does the same for one load. Every number goes through ParseFiniteNumber or
 * ParseWholeNumber. Each rejection throws BenchValueError quoting the word or stage at fault.
 */
#include "audio/devices/simulated/BenchValueText.h"

#include <cmath>
#include <optional>

#include "common/NumberText.h"
#include "config/AsciiCase.h"
#include "files/FileContext.h"
#include "files/WavFile.h"
#include "record/DataObj.h"

namespace vireon {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::size_t kMaxFirTaps = 65536;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Only spaces and tabs count as blanks, and an all-blank text gives an empty view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// count includes the stage's own first word, so the message names one number fewer: lowpass needs
// 3 words and is reported as needing 2 numbers.
void RequireWordCount(std::string_view stage, const std::vector<std::string_view>& words,
                      std::size_t count) {
  if (words.size() != count) {
    throw BenchValueError("stage " + Quoted(stage) + " needs " + std::to_string(count - 1) +
                          " numbers");
  }
}

// Zero is refused along with negatives; ParseFiniteNumber has already refused infinities and
// non-numbers.
double PositiveNumber(std::string_view word) {
  const double value = ParseFiniteNumber(word);
  if (value <= 0.0) throw BenchValueError(Quoted(word) + " must be above 0");
  return value;
}

ButterworthStage Butterworth(ButterworthKind kind, std::string_view stage,
                             const std::vector<std::string_view>& words) {
  RequireWordCount(stage, words, 3);
  // The order must be a whole number from 1 to 8 and the cutoff above 0; the cutoff is not checked
  // against the rate here.
  return {kind, static_cast<int>(ParseWholeNumber(words[1], 1, 8)), PositiveNumber(words[2])};
}

PeakStage Peak(std::string_view stage, const std::vector<std::string_view>& words) {
  RequireWordCount(stage, words, 4);
  // Centre and Q must be above 0, while the gain in dB may be any finite value, negative for a
  // cut.
  return {PositiveNumber(words[1]), ParseFiniteNumber(words[2]), PositiveNumber(words[3])};
}

BiquadStage Biquad(std::string_view stage, const std::vector<std::string_view>& words) {
  RequireWordCount(stage, words, 6);
  // For a double pole at 0.9, a1 = -1.8 and a2 = 0.81 pass (1.8 < 1.81); a1 = -1.9 with the same
  // a2 fails.
  const BiquadStage biquad{ParseFiniteNumber(words[1]), ParseFiniteNumber(words[2]),
                           ParseFiniteNumber(words[3]), ParseFiniteNumber(words[4]),
                           ParseFiniteNumber(words[5])};
  // Poles inside the unit circle (the stability triangle); an unstable stage would only ever
  // record full-scale garbage.
  if (!(std::abs(biquad.a2) < 1.0 && std::abs(biquad.a1) < 1.0 + biquad.a2)) {
    throw BenchValueError("stage " + Quoted(stage) + " is unstable");
  }
  return biquad;
}

FirStage Fir(std::string_view stage, const std::filesystem::path& folder) {
  // Stage has already matched the first word as fir, so the first three characters are that word;
  // the trimmed rest is the file name and may hold blanks.
  const std::string_view name = Trim(stage.substr(3));
  if (name.empty()) throw BenchValueError("stage " + Quoted(stage) + " needs a WAV file");
  // An absolute name replaces the folder under std::filesystem's / operator.
  const std::filesystem::path file = folder / std::filesystem::path(std::string(name));
  TDataMeas record;
  CollectedMessages messages;
  // The loader's messages stay local; any failure, or a file with no points, becomes one error
  // naming the path.
  if (!LoadWavData(file, record, FileContext{}, messages) || record.FNumPoints < 1) {
    throw BenchValueError("cannot read the WAV file " + Quoted(file.string()));
  }
  // Only the first channel becomes the taps, one per sample.
  const DataArray& channel1 = record.FFields[0].Values;
  if (channel1.size() > kMaxFirTaps) {
    throw BenchValueError("the WAV file " + Quoted(file.string()) + " has more than " +
                          std::to_string(kMaxFirTaps) + " taps");
  }
  return FirStage{channel1};
}

// An inductance may be left out as 0; the resistances, the resonance and its Q factors make
// the load and must be above 0.
double NonNegativeNumber(std::string_view word) {
  const double value = ParseFiniteNumber(word);
  if (value < 0.0) throw BenchValueError(Quoted(word) + " must not be below 0");
  return value;
}

void RequireLoadWords(std::string_view load, const std::vector<std::string_view>& words,
                      std::size_t numbers) {
  // Unlike RequireWordCount, numbers leaves out the load's first word.
  if (words.size() != numbers + 1) {
    throw BenchValueError("load " + Quoted(load) + " needs " + std::to_string(numbers) +
                          " numbers");
  }
}

DriverLoad Driver(std::string_view re, std::string_view le, std::string_view fs,
                  std::string_view qms, std::string_view qes) {
  return {PositiveNumber(re), NonNegativeNumber(le), PositiveNumber(fs), PositiveNumber(qms),
          PositiveNumber(qes)};
}

FilterStage Stage(std::string_view stage, const std::filesystem::path& folder) {
  const std::vector<std::string_view> words = SplitWords(stage);
  // words is never empty here, because ParseFilterStages passes only nonempty trimmed stages; the
  // kind is matched regardless of ASCII case.
  const std::string kind = FoldAsciiCase(words.front());
  if (kind == "lowpass") return Butterworth(ButterworthKind::kLowpass, stage, words);
  if (kind == "highpass") return Butterworth(ButterworthKind::kHighpass, stage, words);
  if (kind == "peak") return Peak(stage, words);
  if (kind == "biquad") return Biquad(stage, words);
  if (kind == "fir") return Fir(stage, folder);
  throw BenchValueError("unknown filter stage " + Quoted(stage));
}

}  // namespace

// Runs of blanks count as one separator, and leading or trailing blanks give no word, so "  a  b "
// yields a and b and an all-blank text yields none.
std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  while (true) {
    const auto start = text.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) return words;
    text.remove_prefix(start);
    const auto end = std::min(text.find_first_of(kBlanks), text.size());
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
}

double ParseFiniteNumber(std::string_view word) {
  const std::optional<double> value = ParseDouble(word);
  // The result of ParseDouble is also checked for finiteness, so a text it reads as infinity or
  // NaN is refused.
  if (!value || !std::isfinite(*value)) throw BenchValueError(Quoted(word) + " is not a number");
  return *value;
}

long long ParseWholeNumber(std::string_view word, long long min, long long max) {
  const std::optional<std::int64_t> value = ParseInt(word);
  if (!value) throw BenchValueError(Quoted(word) + " is not a whole number");
  if (*value < min || *value > max) {
    throw BenchValueError(Quoted(word) + " is outside " + std::to_string(min) + " to " +
                          std::to_string(max));
  }
  return *value;
}

JigLoad ParseJigLoad(std::string_view text) {
  const std::string_view load = Trim(text);
  const std::vector<std::string_view> words = SplitWords(load);
  // An empty or all-blank text gives an empty kind and falls through to the unknown-load error.
  const std::string kind = words.empty() ? std::string() : FoldAsciiCase(words.front());
  if (kind == "resistor") {
    RequireLoadWords(load, words, 1);
    return ResistorLoad{PositiveNumber(words[1])};
  }
  if (kind == "driver") {
    RequireLoadWords(load, words, 5);
    return Driver(words[1], words[2], words[3], words[4], words[5]);
  }
  if (kind == "driver2") {
    // The word order is Re Le L2 R2 Fs Qms Qes. Words 1, 2, 5, 6 and 7 feed the driver, and 3 and
    // 4 feed the eddy-current branch: "driver2 6 0.0005 0.0003 2 50 3 0.5" gives L2 0.0003 and R2
    // 2.
    RequireLoadWords(load, words, 7);
    return Driver2Load{Driver(words[1], words[2], words[5], words[6], words[7]),
                       NonNegativeNumber(words[3]), PositiveNumber(words[4])};
  }
  throw BenchValueError("unknown load " + Quoted(load) +
                        "; use resistor R, driver Re Le Fs Qms Qes or driver2 Re Le L2 R2 Fs "
                        "Qms Qes");
}

std::vector<FilterStage> ParseFilterStages(std::string_view text,
                                           const std::filesystem::path& folder) {
  std::vector<FilterStage> stages;
  // "none" matches in any case, but only as the whole value.
  if (EqualIgnoringAsciiCase(Trim(text), "none")) return stages;
  while (!text.empty()) {
    const auto end = std::min(text.find(';'), text.size());
    const std::string_view stage = Trim(text.substr(0, end));
    // Empty pieces are skipped, so "lowpass 2 1000;;" gives one stage.
    if (!stage.empty()) stages.push_back(Stage(stage, folder));
    // When no ';' is left, end is the text's size and the min keeps end + 1 from passing it, which
    // empties the text and ends the loop.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return stages;
}

}  // namespace vireon
