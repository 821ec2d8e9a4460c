/*
 * Stores a PlotFormat as the keys of one INI section, with writing and reading both driven by one
 * template walk, so key names and order cannot differ between the two directions. FormatWriter
 * writes each value as held. FormatReader starts from the format's current values and replaces one
 * only when its key parses to something a plot can show. ReadPlotFormat seeds the data type with
 * -1 so that a missing section or type is detected. The file functions add whole-file reading,
 * atomic saving, notices and the fit check of ApplyPlotFormat, and WeightingFilesIn builds the
 * loader that resolves a weighting name.
 */
#include "plot/format/PlotFormatFile.h"

#include <cmath>
#include <concepts>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "common/AtomicFile.h"
#include "files/WeightingFile.h"

namespace vireon {
namespace {

// The values of an integer key a plot can show.
struct Range {
  int lowest;
  int highest;
};

// 0..255 is the range of the std::uint8_t target type that PlotFormatFit compares against, so any
// type read can be matched with a record's type.
constexpr Range kDataTypes{0, std::numeric_limits<std::uint8_t>::max()};
// A curve index of kMaxColumns or more, or below -1, is rejected on reading, and the field keeps
// its default.
constexpr Range kCurves{-1, kMaxColumns - 1};  // -1: no curve
constexpr Range kDivisions{1, 40};
constexpr Range kReferenceDivisions{0, 40};
constexpr Range kSymbols{0, 255};
constexpr Range kColors{0, 0xFFFFFF};

// For example, Numbered("Mkr", 3) gives "Mkr3" and Numbered("Wrap180_", 2) gives "Wrap180_2".
std::string Numbered(std::string_view key, std::size_t n) {
  return std::string(key) + std::to_string(n);
}

// Writes every key as the format holds it.
class FormatWriter {
 public:
  FormatWriter(IniFile& ini, std::string_view section) : ini_(ini), section_(section) {}

  // The range only matters when reading; here the value goes out as held, cast to int.
  void Int(std::string_view key, std::integral auto value, Range) {
    ini_.WriteInteger(section_, key, static_cast<int>(value));
  }
  void Float(std::string_view key, double value) { ini_.WriteFloat(section_, key, value); }
  // The float is widened to double for the INI, and Single on reading narrows it back.
  void Single(std::string_view key, float value) { ini_.WriteFloat(section_, key, value); }
  void Bool(std::string_view key, bool value) { ini_.WriteBool(section_, key, value); }
  void String(std::string_view key, std::string_view value) {
    ini_.WriteString(section_, key, value);
  }
  // Entry `index` of a list; a shorter list leaves no stale names.
  void ListEntry(std::string_view key, const StringList& list, std::size_t index) {
    // Keys past the list's end are deleted. A list of three names removes MC3 to MC7, so rewriting
    // a section that held eight names leaves none of the old ones behind.
    if (index < list.size()) {
      ini_.WriteString(section_, key, list[index]);
    } else {
      ini_.DeleteKey(section_, key);
    }
  }

 private:
  IniFile& ini_;
  std::string_view section_;
};

// Reads the keys one by one, each keeping its default when absent, unreadable or out of the
// range a plot can show.
class FormatReader {
 public:
  FormatReader(const IniFile& ini, std::string_view section) : ini_(ini), section_(section) {}

  template <std::integral T>
  void Int(std::string_view key, T& value, Range range) const {
    // The current value is the fallback, so an absent or unparseable key returns it unchanged. An
    // out-of-range value such as VNumDiv=50 fails the 1..40 check, and the field stays at 8.
    const int read = ini_.ReadInteger(section_, key, static_cast<int>(value));
    if (read >= range.lowest && read <= range.highest) value = static_cast<T>(read);
  }
  void Float(std::string_view key, double& value) const {
    const double read = ini_.ReadFloat(section_, key, value);
    // NaN and infinities are rejected.
    if (std::isfinite(read)) value = read;
  }
  void Single(std::string_view key, float& value) const {
    const double read = ini_.ReadFloat(section_, key, value);
    // The magnitude check keeps a finite double such as 1e39, which no float can hold, from being
    // cast.
    if (std::isfinite(read) && std::fabs(read) <= std::numeric_limits<float>::max()) {
      value = static_cast<float>(read);
    }
  }
  void Bool(std::string_view key, bool& value) const {
    // Booleans take no range check: whatever the INI yields, with the current value as fallback.
    value = ini_.ReadBool(section_, key, value);
  }
  void String(std::string_view key, std::string& value) const {
    value = ini_.ReadString(section_, key, std::move(value));
  }
  // Names that are missing or empty leave no gap in the list.
  void ListEntry(std::string_view key, StringList& list, std::size_t /*index*/) const {
    std::string name;
    // Goes through String with an empty default, so a missing key and an empty value look the
    // same.
    String(key, name);
    // The index is ignored and names are appended in key order. MC0 and MC2 set with MC1 empty
    // gives a two-entry list; this relies on Overlays starting empty.
    if (!name.empty()) list.push_back(std::move(name));
  }

 private:
  const IniFile& ini_;
  std::string_view section_;
};

// Every key of the format in the file's order, for writing (`Format` const) and for reading.
template <class Keys, class Format>
void WalkPlotFormat(Keys& keys, Format& format) {
  // On reading, every key falls back to its PlotFormat default except DataType, which
  // ReadPlotFormat seeds with -1.
  keys.Int("DataType", format.DataType, kDataTypes);
  keys.Int("Curve0", format.Curve0, kCurves);
  keys.Int("Curve1", format.Curve1, kCurves);
  keys.String("WeightFile", format.WeightFile);
  keys.Float("DelayShift", format.DelayShift);
  keys.Float("XRefVal", format.XRefVal);
  keys.Float("ZScale", format.ZScale);
  keys.String("RefFile", format.RefFile);
  for (std::size_t m = 0; m < format.Mkr.size(); ++m) {
    keys.Single(Numbered("Mkr", m), format.Mkr[m]);
    keys.Bool(Numbered("MkrVisible", m), format.MkrVisible[m]);
  }
  keys.Float("HStart", format.HStart);
  keys.Float("HStop", format.HStop);
  keys.Bool("HFormatLog", format.HFormatLog);
  keys.Bool("HGridLabelDown", format.HGridLabelDown);
  keys.Int("VNumDiv", format.VNumDiv, kDivisions);
  keys.Float("MagOffset", format.MagOffset);
  for (std::size_t c = 0; c < format.Curves.size(); ++c) {
    auto& curve = format.Curves[c];
    keys.Bool(Numbered("VFormatLog", c), curve.ShowAsDb);
    keys.Float(Numbered("VScale", c), curve.PerDiv);
    keys.Float(Numbered("VRefVal", c), curve.RefValue);
    keys.Int(Numbered("VRefDiv", c), curve.RefDiv, kReferenceDivisions);
    keys.Bool(Numbered("Wrap180_", c), curve.WrapPhase);
  }
  keys.Int("ScaledForA", format.ScaledForA, kCurves);
  keys.Int("ScaledForB", format.ScaledForB, kCurves);
  // Always walks kFormatOverlays keys, whatever the list's length, so the writer can clear unused
  // entries.
  for (std::size_t n = 0; n < kFormatOverlays; ++n) {
    keys.ListEntry(Numbered("MC", n), format.Overlays, n);
  }
  keys.Bool("MPUse", format.MPUse);
  keys.Bool("MPShowLegends", format.MPShowLegends);
  // Symbol and colour are checked separately, so a bad colour keeps the default colour while a
  // valid symbol from the same entry is still taken.
  for (std::size_t k = 0; k < format.Identification.size(); ++k) {
    keys.Int(Numbered("TID", k), format.Identification[k].Symbol, kSymbols);
    keys.Int(Numbered("TrCol", k), format.Identification[k].Color, kColors);
  }
}

}  // namespace

void WritePlotFormat(IniFile& ini, std::string_view section, const PlotFormat& format) {
  FormatWriter keys(ini, section);
  WalkPlotFormat(keys, format);
}

std::optional<PlotFormat> ReadPlotFormat(const IniFile& ini, std::string_view section) {
  PlotFormat format;
  // A missing key returns this -1, and a type outside 0..255 fails the range check; either way the
  // value stays below 0 and the result is none.
  format.DataType = -1;  // stays so when the section or a readable type is missing
  const FormatReader keys(ini, section);
  WalkPlotFormat(keys, format);
  if (format.DataType < 0) return std::nullopt;
  return format;
}

void SavePlotFormatFile(const std::filesystem::path& file, const PlotFormat& format) {
  IniFile ini;
  WritePlotFormat(ini, kPlotFormatSection, format);
  // The whole text is built in memory first, so a failed write never leaves a half-written format
  // file.
  WriteFileAtomically(file, ini.Text());
}

std::optional<PlotFormat> LoadPlotFormatFile(const std::filesystem::path& file, Notices& notices) {
  std::optional<PlotFormat> format;
  if (const std::optional<std::string> text = ReadWholeFile(file)) {
    format = ReadPlotFormat(IniFile::FromText(*text), kPlotFormatSection);
  }
  // An unreadable file and a file without a usable section both get this one notice.
  if (!format) notices.Notice("Error loading Plot Format File:" + file.string());
  return format;
}

bool ApplyPlotFormatFile(const std::filesystem::path& file, TDataMeas& target,
                         bool target_is_primary, const WeightingLoader& load_weighting,
                         Notices& notices) {
  const std::optional<PlotFormat> format = LoadPlotFormatFile(file, notices);
  if (!format) return false;
  // Only Refused counts as a failure; KeepHorizontalRange is still a success.
  if (ApplyPlotFormat(*format, target, target_is_primary, load_weighting) == FormatFit::Refused) {
    notices.Notice(target_is_primary ? "Plot format load to Primary Plot is not compatible"
                                     : "Plot format load to secondary Plot is not compatible");
    return false;
  }
  return true;
}

std::filesystem::path PlotFormatFilePath(const std::filesystem::path& chosen,
                                         const std::filesystem::path& config_folder) {
  const std::string extension = "." + std::string(kPlotFormatExtension);
  // A bare name goes into the config folder, and any extension it has is replaced. For example,
  // "mine.txt" with folder "cfg" becomes cfg/mine.pf_.
  if (!chosen.has_parent_path()) return (config_folder / chosen).replace_extension(extension);
  // A path with a folder keeps its extension if it has one; "d/mine" becomes "d/mine.pf_".
  if (!chosen.has_extension()) return std::filesystem::path(chosen).replace_extension(extension);
  return chosen;
}

WeightingLoader WeightingFilesIn(std::filesystem::path folder, MessageSink& messages) {
  // The messages sink is captured by reference, so it must outlive the loader; the folder is moved
  // in and owned by it.
  return [folder = std::move(folder), &messages](const std::string& name) {
    const std::filesystem::path named(name);
    // The candidates are tried in order, and the first regular file decides. Its load result is
    // returned, even none, without trying the rest.
    for (const std::filesystem::path& candidate :
         {named, folder / named, folder / (name + ".wgt"), folder / (name + ".frd"),
          folder / (name + ".dat")}) {
      std::error_code error;
      // The error_code overload turns filesystem errors into "not a file" instead of exceptions.
      if (std::filesystem::is_regular_file(candidate, error)) {
        return LoadWeightingFile(candidate, false, messages);
      }
    }
    // None when no candidate exists.
    return std::optional<TWeighting>();
  };
}

}  // namespace vireon
