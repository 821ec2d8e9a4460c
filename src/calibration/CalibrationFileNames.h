#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vireon {

// The calibration file's section of a device: "R|" or "P|" + the name without its square
// brackets, of which only one in the last position stays (an INI header ends at the first "]").
std::string RecordSection(std::string_view record_device);
std::string PlaySection(std::string_view play_device);

// The channel balance file's name: "bal_" + the device name + ".vr2", the name without the
// characters a file name cannot hold except in its last position, and without "/" and NUL at
// any position (either would leave the name pointing into a folder or cut short).
std::string BalanceFileName(std::string_view record_device);

// The folder written to, and the folder of the same name in another case that the files are
// read from when the first lacks them.
inline constexpr std::string_view kCalibrationFolder = "VrFREEcals";
inline constexpr std::string_view kOlderCalibrationFolder = "VrFreeCals";
inline constexpr std::string_view kCalibrationFileName = "Devices.ini";

// The file to read of `name` in the calibration folders: the first folder's when it exists
// there, else the older folder's when that exists, else the first folder's.
std::filesystem::path CalibrationFileToRead(const std::filesystem::path& data_directory,
                                            std::string_view name);
std::filesystem::path CalibrationFileToWrite(const std::filesystem::path& data_directory,
                                             std::string_view name);

// A configuration a calibration run measures with ("Tones1k.ini", "2SecSweep.ini"): the user's
// copy in the calibration folders when there is one, else the shipped file in the resources'
// "calibration" folder. The shipped file is never copied, so a newer program's file is always
// the one used.
std::filesystem::path RunConfigurationFile(const std::filesystem::path& data_directory,
                                           const std::filesystem::path& resources,
                                           std::string_view name);
inline constexpr std::string_view kToneConfigurationName = "Tones1k.ini";
inline constexpr std::string_view kBalanceConfigurationName = "2SecSweep.ini";

}  // namespace vireon
