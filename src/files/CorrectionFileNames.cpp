#include "files/CorrectionFileNames.h"

#include <cmath>
#include <cstdio>
#include <system_error>

#include "config/AsciiCase.h"
#include "files/TextNumbers.h"

namespace vireon {

bool NamesNoCorrectionFile(std::string_view name) {
  return EqualIgnoringAsciiCase(TrimBlanks(name), "NONE.DAT");
}

std::optional<std::string> CorrectionFileInDataFolder(const std::filesystem::path& chosen,
                                                      const std::filesystem::path& data_folder) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(data_folder, error);
  const std::filesystem::path target = folder / chosen.filename();
  if (std::filesystem::weakly_canonical(chosen.parent_path(), error) != folder) {
    std::filesystem::copy_file(chosen, target, std::filesystem::copy_options::overwrite_existing,
                               error);
  }
  if (!std::filesystem::is_regular_file(target, error)) return std::nullopt;
  return chosen.filename().string();
}

std::string SensitivityLine(const MicCorrectionSet& set) {
  const bool microphone = set.IsMicrophone != 0;
  char value[64];
  std::snprintf(value, sizeof value, "%.2f", 1000.0 / std::fabs(set.RefMagnitude));
  return std::string(microphone ? "Microphone Correction: " : "Accelerometer Correction: ") +
         (set.RefMagnitude >= 0 ? "(Noninverted) " : "(Inverted) ") + value +
         (microphone ? " mV/Pa" : " mV/g");
}

}  // namespace vireon
