/*
 * Turns a bench input's filter stages into a chain that runs in order on each sample. A
 * Butterworth stage becomes its biquad sections, a peak stage adds a section only when its design
 * yields one, and a FIR stage with no taps adds nothing.
 */
#include "audio/devices/simulated/StageFilter.h"

namespace vireon {
namespace {

DigitalTransfer TransferOf(const BiquadStage& c) { return {{c.b0, c.b1, c.b2}, {1.0, c.a1, c.a2}}; }

}  // namespace

StageFilter::StageFilter(std::span<const FilterStage> stages, int rate) {
  for (const FilterStage& stage : stages) {
    if (const auto* butterworth = std::get_if<ButterworthStage>(&stage)) {
      for (const BiquadStage& section : ButterworthSections(*butterworth, rate)) {
        stages_.emplace_back(Recursive(TransferOf(section)));
      }
    } else if (const auto* peak = std::get_if<PeakStage>(&stage)) {
      if (const auto coefficients = PeakingBiquad(*peak, rate)) {
        stages_.emplace_back(Recursive(TransferOf(*coefficients)));
      }
    } else if (const auto* biquad = std::get_if<BiquadStage>(&stage)) {
      stages_.emplace_back(Recursive(TransferOf(*biquad)));
    } else if (const auto& fir = std::get<FirStage>(stage); !fir.taps.empty()) {
      stages_.emplace_back(Fir{fir.taps, std::vector<double>(2 * fir.taps.size(), 0.0), 0});
    }
  }
}

StageFilter::StageFilter(const DigitalTransfer& transfer) {
  stages_.emplace_back(Recursive(transfer));
}

double StageFilter::Process(double x) {
  for (auto& stage : stages_) {
    x = std::visit([x](auto& s) { return s.Process(x); }, stage);
  }
  return x;
}

StageFilter::Recursive::Recursive(const DigitalTransfer& transfer)
    : b(transfer.b), a(transfer.a), state(transfer.b.size() - 1, 0.0) {}

double StageFilter::Recursive::Process(double x) {
  if (state.empty()) return b[0] * x;
  // For a biquad: y = b0 x + s0, then s0 = b1 x - a1 y + s1 and s1 = b2 x - a2 y.
  const double y = b[0] * x + state[0];
  const std::size_t last = state.size() - 1;
  for (std::size_t i = 0; i < last; ++i) state[i] = b[i + 1] * x - a[i + 1] * y + state[i + 1];
  state[last] = b[last + 1] * x - a[last + 1] * y;
  return y;
}

double StageFilter::Fir::Process(double x) {
  const std::size_t n = taps.size();
  // history[position .. position + n) holds x[0], x[-1], ... x[-(n-1)] after this write.
  position = position == 0 ? n - 1 : position - 1;
  history[position] = x;
  history[position + n] = x;
  double y = 0.0;
  for (std::size_t k = 0; k < n; ++k) y += taps[k] * history[position + k];
  return y;
}

}  // namespace vireon
