/*
 * Correlates 255 samples with the sync sequence and locates the peak. CorrelateWithSyncSequence
 * scatters the values into a 256-slot array by the input permutation, runs the fast Hadamard
 * transform on it and gathers the result by the output permutation. FindSyncPeak picks and judges
 * the peak, and ChipDelay chains the two with the chip contrast.
 */
#include "audio/sync/SyncCorrelation.h"

#include <cmath>

#include "stimulus/mls/MlsRecovery.h"

namespace vireon {

SyncValues CorrelateWithSyncSequence(std::span<const double, kSyncSequenceLength> values,
                                     const MlsTables& tables) {
  std::array<double, kSyncSequenceLength + 1> work{};
  for (int k = 0; k < kSyncSequenceLength; ++k) work[tables.input_permutation[k]] = values[k];
  FastHadamardTransform(work);
  SyncValues correlation{};
  for (int k = 0; k < kSyncSequenceLength; ++k) {
    correlation[k] = work[tables.output_permutation[k]];
  }
  return correlation;
}

SyncPeak FindSyncPeak(const SyncValues& correlation, bool negative, double min_contrast) {
  const double sign = negative ? -1.0 : 1.0;
  const auto stronger = [&](int a, int b) { return sign * correlation[a] > sign * correlation[b]; };
  int best = 0;
  for (int k = 1; k < kSyncSequenceLength; ++k) {
    if (stronger(k, best)) best = k;
  }
  // The runner-up starts at any index other than best, so it is never compared with the peak
  // itself.
  int second = best == 0 ? 1 : 0;
  for (int k = 0; k < kSyncSequenceLength; ++k) {
    if (k != best && stronger(k, second)) second = k;
  }
  const int after = (best + 1) % kSyncSequenceLength;
  const int before = (best + kSyncSequenceLength - 1) % kSyncSequenceLength;
  SyncPeak peak{best, false};
  // A bit straddling two accumulator bins splits its peak over two neighbours.
  if ((second == after || second == before) && correlation[second] / correlation[best] > 0.6) {
    // Example: best 40 at -200 and neighbour 41 at -150 give a ratio of 0.75, so the index becomes
    // 41; best 0 with second 254 gives 254.
    peak.index = std::max(best, second);
  }
  double sum = 0.0;
  for (int k = 0; k < kSyncSequenceLength; ++k) {
    if (k != best && k != after && k != before) sum += correlation[k] * correlation[k];
  }
  const double rms = std::sqrt(sum / (kSyncSequenceLength - 3));
  const double height = sign * correlation[best];
  // The peak must lie on the asked side of zero and reach min_contrast times the RMS of the other
  // 252 values; rms 10 and contrast 4 need a height of 40.
  peak.clear = height > 0.0 && height >= min_contrast * rms;
  return peak;
}

int ChipDelay(std::span<const double, kSyncSequenceLength> samples, const MlsTables& tables,
              bool negative) {
  const SyncPeak peak =
      FindSyncPeak(CorrelateWithSyncSequence(samples, tables), negative, kChipPeakContrast);
  return peak.clear ? peak.index : -1;
}

}  // namespace vireon
