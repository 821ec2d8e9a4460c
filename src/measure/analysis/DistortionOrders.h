#pragma once

#include <cstdint>

namespace vireon {

// Where each order of a logarithmic sweep's impulse train lies and how long a window it gets.
// Orders are numbered a: 1 the linear response, a >= 2 the harmonic a, a <= -2 the
// intermodulation order |a| (and -1 the linear response among them).

// The impulse train's last 3 ms, just before the linear impulse, hold its pre-ringing, not
// distortion: the record is cut short by them.
inline constexpr double kImpulseTrainCut = 0.003;

// What the orders' tables need of the sweep and of the pass's impulse.
struct OrderGeometry {
  double fs = 48000.0;             // record rate
  double log_constant = 0.0;       // K, seconds
  double ratio = 0.925;            // r
  std::int32_t pre_peak = 0;       // P: samples of the linear impulse before its peak
  double analysis_window_s = 0.0;  // the time record's analysis window length
  bool maximize_windowing = true;
};

// x(a): the frequency, as a multiple of the swept one, at which order a appears.
double FrequencyFactor(int order, double ratio);
// t(a): seconds before the linear impulse at which order a's window begins.
double OrderTimeOffset(int order, const OrderGeometry& geometry);
// w(a): seconds of order a's window.
double OrderWindowLength(int order, const OrderGeometry& geometry);

// Samples between the two linear impulses of the intermodulation stimulus's pair of sweeps.
std::int32_t PairSpacing(double fs, double ratio, double log_constant);

// Where an order's window starts in the impulse train's record of `length` samples, and how
// many samples it takes (wrapping round the record's end).
struct OrderGate {
  std::int64_t start = 0;
  std::int64_t count = 0;
};
OrderGate OrderGateOf(int order, const OrderGeometry& geometry, std::int32_t analysis_start,
                      std::int64_t length);

// index modulo length, into 0 .. length - 1.
inline std::int64_t WrapIndex(std::int64_t index, std::int64_t length) {
  return ((index % length) + length) % length;
}

}  // namespace vireon
