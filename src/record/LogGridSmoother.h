#pragma once

#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "common/Notices.h"

namespace vireon {

// Fractional-octave smoothing of a frequency curve: magnitude and phase are resampled onto a
// geometric frequency grid, low-pass filtered forward and backward (zero phase) with a width in
// octaves, and resampled back. Working on a log grid makes the width the same fraction of an
// octave everywhere and bounds the filter's cost whatever the curve's point count.

// Frequencies outside [lower, upper] keep their values; the curve is held flat beyond them so
// the filter does not pull in what lies outside.
struct SmoothingLimits {
  double lower = 0.0;
  double upper = std::numeric_limits<double>::infinity();
};

struct SmoothedCurve {
  std::vector<double> magnitude;
  std::vector<double> phase;  // wrapped to ±180° within the limits; empty when none was given
};

// x ascending (Hz); magnitude linear; phase in degrees, as long as x or empty. In dB mode the
// magnitude is smoothed as a level (log domain), otherwise linearly. None when there is nothing
// to smooth: a width below 1e-4 octave, fewer than two distinct positive frequencies, or no
// frequency within the limits.
std::optional<SmoothedCurve> SmoothOnLogGrid(std::span<const double> x,
                                             std::span<const double> magnitude,
                                             std::span<const double> phase, bool db_mode,
                                             double octaves, SmoothingLimits limits,
                                             Notices& notices);

}  // namespace vireon
