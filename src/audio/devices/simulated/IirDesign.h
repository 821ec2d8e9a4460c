#pragma once

#include <optional>
#include <vector>

#include "audio/devices/simulated/BenchFile.h"

namespace vireon {

// Coefficients of the bench's recursive filters at a running rate.

// A transfer function in the Laplace variable s, coefficients from the highest power down.
struct AnalogTransfer {
  std::vector<double> num;
  std::vector<double> den;
  bool operator==(const AnalogTransfer&) const = default;
};

// A transfer function in powers of z^-1 from z^0 up: b[0] + b[1] z^-1 + ... over
// a[0] + a[1] z^-1 + ..., with a[0] = 1 and as many a as b.
struct DigitalTransfer {
  std::vector<double> b;
  std::vector<double> a;
};

// The Butterworth filter by the bilinear transform prewarped at the cutoff, as second-order
// sections (a first-order one last for odd orders). Empty (bypassed) when the cutoff is at or
// above half the rate.
std::vector<BiquadStage> ButterworthSections(const ButterworthStage& stage, int rate);

// The cookbook peaking filter; nullopt (bypassed) when the centre is at or above half the rate,
// where its design would turn unstable.
std::optional<BiquadStage> PeakingBiquad(const PeakStage& stage, int rate);

// The bilinear transform s = 2 rate (z - 1) / (z + 1) without prewarping: the response at f is
// the analog one at the angular frequency 2 rate tan(pi f / rate). Both polynomials must be
// nonempty, and the denominator nonzero at s = 2 rate.
DigitalTransfer BilinearTransform(const AnalogTransfer& analog, int rate);

}  // namespace vireon
