// Loads arbitrary bytes as the level calibration file: nothing may crash, every scale read is a
// usable one (finite, above 0), and what is written reads back the same.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzRequire.h"
#include "calibration/CalibrationFileNames.h"
#include "calibration/LevelCalibrations.h"
#include "common/AtomicFile.h"
#include "config/IniFile.h"

using vireon::fuzzing::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() / ("vireon-fuzz-cal-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / vireon::kCalibrationFolder);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vireon::WriteFileAtomically(folder / vireon::kCalibrationFolder / vireon::kCalibrationFileName,
                              bytes);

  // The devices the file's first record and play sections name, so that their keys are read.
  std::string record = "Card";
  std::string play = "Card";
  for (const std::string& section : vireon::IniFile::FromText(bytes).Sections()) {
    if (section.starts_with("R|")) record = section.substr(2);
    if (section.starts_with("P|")) play = section.substr(2);
  }
  vireon::LevelCalibrations calibrations(folder);
  calibrations.LoadCalibrations(record, play);
  for (int target = 0; target < vireon::kBalanceTarget; ++target) {
    const double value = calibrations.CalibrationOf(target).value;
    Require(std::isfinite(value) && value > 0.0);
  }
  if (calibrations.SaveCalibrations()) {
    vireon::LevelCalibrations again(folder);
    again.LoadCalibrations(record, play);
    for (int target = 0; target < vireon::kBalanceTarget; ++target) {
      Require(again.CalibrationOf(target).value == calibrations.CalibrationOf(target).value);
      Require(again.CalibrationOf(target).calibrated ==
              calibrations.CalibrationOf(target).calibrated);
    }
  }
  fs::remove_all(folder);
  return 0;
}
