#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "record/InputCorrection.h"

namespace vireon {

// What the main window's correction commands say and do with file names.

inline constexpr const char* kCorrectionNotLoaded =
    "Could Not Load Mic/Accelerometer Correction File";
inline constexpr const char* kCorrectionNotCopied =
    "Could not copy Microphone/Accelerometer correction file!";
inline constexpr const char* kCorrectionFileFilter =
    "All QM Types|*.frd;*.fr2;*.dat;*.vr2;*.vrd|general ASCII FreqResp *.*|*.*|"
    "Vireon Data Files (*.vr2)|*.vr2|Vireon Text Data Files (*.vrd)|*.vrd|"
    "QM FreqResponse (*.fr2)|*.fr2|QM ASCII FreqResp (*.frd)|*.frd|QM Mic files (*.dat)|*.dat|";

// "NONE.DAT" in any case, blanks around it ignored: the input is to have no file.
bool NamesNoCorrectionFile(std::string_view name);

// The chosen file as the data folder holds it: a file elsewhere is copied there first, over a
// file of the same name. The name to store (relative to the data folder), or none when the
// copy is not there afterwards.
std::optional<std::string> CorrectionFileInDataFolder(const std::filesystem::path& chosen,
                                                      const std::filesystem::path& data_folder);

// "Microphone Correction: (Noninverted) 1000.00 mV/Pa", or the accelerometer's in mV/g.
std::string SensitivityLine(const MicCorrectionSet& set);

}  // namespace vireon
