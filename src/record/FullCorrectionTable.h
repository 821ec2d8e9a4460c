#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "record/DataObj.h"

namespace vireon {

// A correction file resampled onto the bins of one FFT: entry k multiplies bin k, of frequency
// k·SampleRate/FftLength, k = 0..FftLength/2. It divides the file's response out.
struct TFullMicDat {
  std::int32_t FftLength = 0;  // 0: not built
  std::int32_t SampleRate = 0;
  std::string FileName;
  DataArray Re;
  DataArray Im;
};

// The three tables the frequency-response conversions use.
enum class FullCorrectionInstance { kMic1 = 1, kMic2 = 2, kLateNormalize = 3 };

// Whether the table holds that file (names compared case-sensitively, as the file system
// does), FFT length and rate.
bool FullCorrectionValid(const TFullMicDat& table, std::string_view file, std::int32_t fft_length,
                         std::int32_t sample_rate);

// An instance's table made valid for an FFT length and rate; none where no file applies (no
// microphone file, the late normalisation off, or a file that does not read).
using FullCorrectionSource = std::function<const TFullMicDat*(
    FullCorrectionInstance instance, std::int32_t fft_length, std::int32_t sample_rate)>;

}  // namespace vireon
