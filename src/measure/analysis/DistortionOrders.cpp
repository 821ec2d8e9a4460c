#include "measure/analysis/DistortionOrders.h"

#include <algorithm>
#include <cmath>

namespace vireon {
namespace {

// The most of its window an order's window may begin before its impulse.
constexpr double kMostLead = 0.35;

bool IsIntermodulation(int order) { return order < 0; }

// The order whose impulse lies next before this one's in the same family; 0 for none.
int EarlierNeighbour(int order) {
  if (order >= 2) return order + 1;
  const int q = -order;
  if (q % 2 == 1) return -(q + 2);
  return q > 2 ? -(q - 2) : 0;
}

// Seconds before the linear impulse at which order a's impulse peaks (negative: after it).
double ImpulseLead(int order, const OrderGeometry& g) {
  const double x = FrequencyFactor(order, g.ratio);
  if (x == 1.0) return 0.0;
  const double t = std::log(x) * g.log_constant;
  return IsIntermodulation(order) ? -t : t;
}

// Samples an order's window starts before the start of the table: each order's impulse carries a
// leading tail (its phase is turned by a constant against the sweep's), so the window begins
// halfway back to the next earlier order's impulse, but no further than kMostLead of its length,
// which leaves the impulse's trailing tail some of the flat first half of the window.
std::int64_t WindowLeadExtra(int order, const OrderGeometry& g, double window_s) {
  const double x = FrequencyFactor(order, g.ratio);
  const double own = ImpulseLead(order, g);
  if (x == 1.0 || own <= 0.0) return 0;
  const int neighbour = EarlierNeighbour(order);
  const double gap = neighbour != 0 ? ImpulseLead(neighbour, g) - own : 0.0;
  const double lead_s = std::min(0.5 * (gap > 0.0 ? gap : window_s), kMostLead * window_s);
  const double table_lead = g.pre_peak / x;
  return std::max<std::int64_t>(
      0, static_cast<std::int64_t>(std::nearbyint(lead_s * g.fs - table_lead)));
}

}  // namespace

double FrequencyFactor(int order, double ratio) {
  if (order >= 0) return order >= 2 && order <= 50 ? order : 1.0;
  if (order < -50 || order == -1) return 1.0;
  const int q = -order;
  if (q % 2 == 0) return (1.0 / ratio - 1.0) * (q / 2.0);
  return (order * (1.0 - ratio) + (ratio + 1.0)) / (2.0 * ratio);
}

double OrderTimeOffset(int order, const OrderGeometry& g) {
  const double x = FrequencyFactor(order, g.ratio);
  if (x == 1.0) return 0.0;
  double t = ImpulseLead(order, g);
  if (t > 0.0) t -= kImpulseTrainCut + (g.pre_peak - g.pre_peak / x) / g.fs;
  return t;
}

double OrderWindowLength(int order, const OrderGeometry& g) {
  const double k = g.log_constant;
  double w = 0.0;
  if (order == 1) {
    w = g.analysis_window_s;
  } else if (order >= 2) {
    w = order == 2 ? k * std::log(2.0) : k * (std::log(order) - std::log(order - 1.0));
  } else if (order == -1) {
    w = k * std::log(1.0 / g.ratio);
  } else {
    const int q = -order;
    const double r = g.ratio;
    if (q % 2 == 0) {
      w = k * std::log(2.0 / q + 1.0);
    } else {
      const double rho = (r + q * (r - 1.0) + 1.0) / (r + (q - 2) * (r - 1.0) + 1.0);
      w = rho <= 1e-15 ? 0.0 : -k * std::log(rho);
    }
  }
  if (!g.maximize_windowing) w = std::min(w, g.analysis_window_s);
  if (order == 2 || order == -3) w -= kImpulseTrainCut;
  return std::max(w, 0.0);
}

std::int32_t PairSpacing(double fs, double ratio, double log_constant) {
  return static_cast<std::int32_t>(std::nearbyint(fs * -std::log(ratio) * log_constant));
}

OrderGate OrderGateOf(int order, const OrderGeometry& g, std::int32_t analysis_start,
                      std::int64_t length) {
  const double w = OrderWindowLength(order, g);
  std::int64_t start = -static_cast<std::int64_t>(std::nearbyint(OrderTimeOffset(order, g) * g.fs));
  if (!g.maximize_windowing) start += analysis_start;
  start -= WindowLeadExtra(order, g, w);
  start = WrapIndex(start, length);
  std::int64_t count = std::clamp<std::int64_t>(std::nearbyint(g.fs * w), 0, length);
  // An order before the linear impulse ends with the record at the latest: past its end lies the
  // linear impulse itself. (With a short sweep the window of 2f1 - f2 vanishes, and the next
  // order's reaches up to the linear impulse.)
  if (OrderTimeOffset(order, g) > 0.0) count = std::min(count, length - start);
  return {start, count};
}

}  // namespace vireon
