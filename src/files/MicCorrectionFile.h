#pragma once

#include <complex>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "common/Notices.h"
#include "files/FileContext.h"
#include "record/DataObj.h"
#include "record/FullCorrectionTable.h"
#include "record/InputCorrection.h"

namespace vireon {

// Correction files hold a sensor's response R(f) = 10^(dB/20)·e^(+i·phase°); correcting a
// measurement divides it out, normalised at 1 kHz so that the sensitivity stays with the level
// calibration: every table holds |R(1000 Hz)| / R(f).

// The file (any frequency-response text) as an input's grid table. Beyond its ends the
// response is continued: flat below, falling 6.0206 dB per octave above (to 220 kHz). The work
// record receives the file's response normalised at 1 kHz on the grid, for display. None when
// the file does not load.
std::optional<MicCorrectionSet> LoadMicCorrection(const std::filesystem::path& file,
                                                  TDataMeas& work, const FileContext& context,
                                                  Notices& notices);

// The file (read by ReadCorrectionText, held flat above its last point) as the table of the
// bins k·fs/n, k = 0..n/2; `name` is what the table is known by. False, the table unchanged,
// when the file does not read ("file load error!") or holds no point.
bool BuildFullCorrection(const std::filesystem::path& file, std::string_view name,
                         std::int32_t fft_length, std::int32_t sample_rate, TFullMicDat& table,
                         MessageSink& messages, Notices& notices);

}  // namespace vireon
