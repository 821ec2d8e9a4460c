#include "record/LogGridSmoother.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "record/ConstrainedSpline.h"
#include "record/NumericHelpers.h"

namespace vireon {
namespace {

constexpr double kNarrowestOctaves = 1e-4;
// The grid has about 5000 points per ln(199998) (5.3 decades), so the filter's cost does not
// grow with the curve's point count.
constexpr double kPointsPerSpan = 5000.0;
constexpr double kSpanRatio = 199998.0;
// Narrow spans still get a grid the filter can run on, and at least four grid steps per cycle
// of the cutoff: that keeps π·fc·T within (0, π/4], where the bilinear design is well-behaved.
constexpr double kFewestGridPoints = 16.0;
constexpr double kStepsPerCutoffCycle = 4.0;
// A first frequency below 1 Hz (0 Hz for an FFT grid) would stretch the log grid over empty
// decades; it moves to 1 Hz, or to half the second frequency when that lies below 2 Hz.
constexpr double kLowestGridStart = 1.0;

// In dB mode the filter runs on 10·log10 of the magnitude; these bound the way back.
constexpr double kLowestLevel = -400.0;
constexpr double kHighestLevel = 250.0;
constexpr double kSmallestMagnitude = 1e-20;

// Walking up, each value takes the whole turns that bring it within 180° of its predecessor.
void UnwrapSimply(std::vector<double>& phase) {
  for (std::size_t i = 1; i < phase.size(); ++i) {
    const double previous = phase[i - 1];
    double& value = phase[i];
    if (!std::isfinite(value) || !std::isfinite(previous)) continue;
    if (value < previous - 180.0) {
      value += 360.0 * std::ceil((previous - 180.0 - value) / 360.0);
    } else if (value > previous + 180.0) {
      value -= 360.0 * std::ceil((value - previous - 180.0) / 360.0);
    }
  }
}

std::size_t GridPointCount(double first, double last, double cutoff) {
  // Below about 1 Hz of span this count is small, negative or undefined, hence the floors.
  const double by_span = std::round(kPointsPerSpan * std::log(last - first) / std::log(kSpanRatio));
  const double by_cutoff = std::ceil(kStepsPerCutoffCycle * cutoff * std::log2(last / first)) + 1;
  const double floor = std::max(kFewestGridPoints, by_cutoff);
  return static_cast<std::size_t>(by_span > floor ? by_span : floor);
}

// Hold the ends flat beyond the limit indexes.
void HoldOutside(std::vector<double>& values, std::size_t low, std::size_t high) {
  std::fill(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(low), values[low]);
  std::fill(values.begin() + static_cast<std::ptrdiff_t>(high) + 1, values.end(), values[high]);
}

// First-order low-pass by the bilinear transform, cutoff `cutoff` cycles per octave at a grid
// step of `step` octaves, run forward and then backward over the result: the phase shifts
// cancel, so peaks stay where they are.
void FilterBothWays(std::vector<double>& v, double cutoff, double step) {
  const double omega = 2.0 * std::numbers::pi * cutoff;
  const double b = omega / std::tan(std::numbers::pi * cutoff * step);
  const double k0 = omega / (omega + b);  // also the previous input's weight
  const double k2 = (b - omega) / (omega + b);
  double previous_input = v.front();
  for (std::size_t n = 1; n < v.size(); ++n) {
    const double input = v[n];
    v[n] = k0 * (input + previous_input) + k2 * v[n - 1];
    previous_input = input;
  }
  previous_input = v.back();
  for (std::size_t n = v.size() - 1; n-- > 0;) {
    const double input = v[n];
    v[n] = k0 * (input + previous_input) + k2 * v[n + 1];
    previous_input = input;
  }
}

std::vector<double> Resample(std::span<const double> from_ln_f, std::span<const double> values,
                             std::span<const double> to_ln_f, Notices& notices) {
  return ConstrainedSpline(from_ln_f, values).Evaluate(to_ln_f, notices);
}

}  // namespace

std::optional<SmoothedCurve> SmoothOnLogGrid(std::span<const double> x,
                                             std::span<const double> magnitude,
                                             std::span<const double> phase, bool db_mode,
                                             double octaves, SmoothingLimits limits,
                                             Notices& notices) {
  const std::size_t n = x.size();
  const bool with_phase = !phase.empty();
  if (!(octaves >= kNarrowestOctaves) || n < 2 || magnitude.size() != n ||
      (with_phase && phase.size() != n)) {
    return std::nullopt;
  }
  std::vector<double> grid_x(x.begin(), x.end());
  if (grid_x[0] < kLowestGridStart) grid_x[0] = std::min(kLowestGridStart, x[1] / 2.0);
  const double first = grid_x.front();
  const double last = grid_x.back();
  if (!(first > 0.0) || !(last > first) || !std::isfinite(last)) return std::nullopt;

  // Limits are judged on the true frequencies: a 0 Hz point stays outside a 1 Hz limit.
  const auto low_it = std::find_if(x.begin(), x.end(), [&](double f) { return f >= limits.lower; });
  const auto high_it =
      std::find_if(x.rbegin(), x.rend(), [&](double f) { return f <= limits.upper; });
  if (low_it == x.end() || high_it == x.rend()) return std::nullopt;
  const auto low = static_cast<std::size_t>(low_it - x.begin());
  const auto high = n - 1 - static_cast<std::size_t>(high_it - x.rbegin());
  if (low > high) return std::nullopt;

  std::vector<double> held_magnitude(magnitude.begin(), magnitude.end());
  HoldOutside(held_magnitude, low, high);
  std::vector<double> held_phase(phase.begin(), phase.end());
  if (with_phase) {
    // The filter would average a ±180° jump into a ramp: it works on the continuous phase.
    UnwrapSimply(held_phase);
    HoldOutside(held_phase, low, high);
  }

  const double cutoff = 1.0 / (std::numbers::pi * octaves);  // cycles per octave
  const std::size_t count = GridPointCount(first, last, cutoff);
  const double step = std::log2(last / first) / static_cast<double>(count - 1);  // octaves
  // The spline works in ln f; the grid is evenly spaced there.
  std::vector<double> ln_x(n);
  std::transform(grid_x.begin(), grid_x.end(), ln_x.begin(), [](double f) { return std::log(f); });
  std::vector<double> ln_grid(count);
  const double ln_first = std::log(first);
  const double ln_step = (std::log(last) - ln_first) / static_cast<double>(count - 1);
  for (std::size_t i = 0; i < count; ++i) ln_grid[i] = ln_first + ln_step * static_cast<double>(i);
  ln_grid.back() = std::log(last);

  std::vector<double> grid_magnitude = Resample(ln_x, held_magnitude, ln_grid, notices);
  if (db_mode) {
    for (double& v : grid_magnitude) v = ToDb(v) / 2.0;  // 10·log10
  }
  FilterBothWays(grid_magnitude, cutoff, step);
  if (db_mode) {
    for (double& v : grid_magnitude) {
      const double level =
          std::isnan(v) ? kLowestLevel : std::clamp(v, kLowestLevel, kHighestLevel);
      v = std::max(std::pow(10.0, level / 10.0), kSmallestMagnitude);
    }
  }

  SmoothedCurve result;
  result.magnitude = Resample(ln_grid, grid_magnitude, ln_x, notices);
  if (with_phase) {
    std::vector<double> grid_phase = Resample(ln_x, held_phase, ln_grid, notices);
    FilterBothWays(grid_phase, cutoff, step);
    // Wrapped only once back on the curve's own frequencies: a spline through a wrapped ±180°
    // jump would put every point of that grid step somewhere on a line through 0°.
    result.phase = Resample(ln_grid, grid_phase, ln_x, notices);
    for (double& v : result.phase) v = WrapAngle(180.0, v);
  }

  for (std::size_t i = 0; i < n; ++i) {
    if (i >= low && i <= high) continue;
    result.magnitude[i] = magnitude[i];
    if (with_phase) result.phase[i] = phase[i];
  }
  return result;
}

}  // namespace vireon
