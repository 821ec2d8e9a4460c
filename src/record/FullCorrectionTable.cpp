/*
 * Decides whether a built table can be reused: it must be built, and its file, FFT length and rate
 * must match.
 */
#include "record/FullCorrectionTable.h"

namespace vireon {

bool FullCorrectionValid(const TFullMicDat& table, std::string_view file, std::int32_t fft_length,
                         std::int32_t sample_rate) {
  return table.FftLength != 0 && table.FftLength == fft_length && table.SampleRate == sample_rate &&
         table.FileName == file;
}

}  // namespace vireon
