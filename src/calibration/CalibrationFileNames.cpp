/*
 * Builds a device's section name and balance file name, and chooses where calibration files are
 * read and written. Reading prefers the written folder, then the older-named one, and falls back
 * to the written path when neither exists. Run configurations add a last fallback to the shipped
 * resources.
 */
#include "calibration/CalibrationFileNames.h"

#include <system_error>

namespace vireon {
namespace {

// Drops every character of `drop` except one in the last position.
std::string WithoutExceptLast(std::string_view name, std::string_view drop) {
  std::string cleaned;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const bool last = i + 1 == name.size();
    // The last character is kept whatever it is: "Card [1]" becomes "Card 1]".
    if (last || drop.find(name[i]) == std::string_view::npos) cleaned += name[i];
  }
  return cleaned;
}

// A section header is one line: a line break in a device name goes at every position.
std::string SectionOf(std::string_view prefix, std::string_view device) {
  std::string name = WithoutExceptLast(device, "[]");
  // Line breaks go only after the bracket pass, so in "A]\n" the "]" is not last and is dropped,
  // giving "A".
  std::erase_if(name, [](char c) { return c == '\r' || c == '\n'; });
  return std::string(prefix) + name;
}

}  // namespace

std::string RecordSection(std::string_view record_device) {
  return SectionOf("R|", record_device);
}

std::string PlaySection(std::string_view play_device) { return SectionOf("P|", play_device); }

std::string BalanceFileName(std::string_view record_device) {
  std::string name = WithoutExceptLast(record_device, "\"*.:;<>?\\|");
  std::erase(name, '/');
  // These two go from every position, including the last one the first pass keeps: "Mic: USB/2"
  // gives "bal_Mic USB2.vr2".
  std::erase(name, '\0');
  return "bal_" + name + ".vr2";
}

std::filesystem::path CalibrationFileToRead(const std::filesystem::path& data_directory,
                                            std::string_view name) {
  const std::filesystem::path written = CalibrationFileToWrite(data_directory, name);
  std::error_code error;
  // With the error_code overload, a path that cannot be checked counts as absent instead of
  // throwing.
  if (std::filesystem::exists(written, error)) return written;
  const std::filesystem::path older = data_directory / kOlderCalibrationFolder / name;
  if (std::filesystem::exists(older, error)) return older;
  return written;
}

std::filesystem::path RunConfigurationFile(const std::filesystem::path& data_directory,
                                           const std::filesystem::path& resources,
                                           std::string_view name) {
  const std::filesystem::path user = CalibrationFileToRead(data_directory, name);
  std::error_code error;
  // The read path may be the absent written one, so it is checked again before the shipped file is
  // chosen.
  if (std::filesystem::exists(user, error)) return user;
  return resources / "calibration" / name;
}

std::filesystem::path CalibrationFileToWrite(const std::filesystem::path& data_directory,
                                             std::string_view name) {
  return data_directory / kCalibrationFolder / name;
}

}  // namespace vireon
