#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/FileContext.h"

namespace vireon {

// A correction file as the full-resolution tables read it: its first two lines as headers, and
// the frequency (Hz), level (dB) and phase (degrees) of every data line whose frequency is
// above 0, held to single precision.
struct CorrectionText {
  std::string Header1;
  std::string Header2;
  std::vector<double> Freq;
  std::vector<double> Level;
  std::vector<double> Phase;
};

// Data lines start with a digit or "."; other lines are skipped. An empty file, a data line
// longer than 60 characters or one that does not parse, and a frequency repeating the line
// before it fail: "file load error!" is shown and none returned.
std::optional<CorrectionText> ReadCorrectionText(const std::filesystem::path& file,
                                                 MessageSink& messages);

}  // namespace vireon
