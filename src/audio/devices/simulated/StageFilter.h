#pragma once

#include <cstddef>
#include <span>
#include <variant>
#include <vector>

#include "audio/devices/simulated/BenchFile.h"
#include "audio/devices/simulated/IirDesign.h"

namespace vireon {

// The filter stages of one bench input, run sample by sample at one rate. Everything is
// allocated when it is built; Process neither allocates nor locks. Without stages it passes
// every sample unchanged.
class StageFilter {
 public:
  StageFilter(std::span<const FilterStage> stages, int rate);
  // One recursive filter already designed for the running rate.
  explicit StageFilter(const DigitalTransfer& transfer);
  double Process(double x);

 private:
  // Transposed direct form II of any order: one state value per power of z^-1.
  struct Recursive {
    std::vector<double> b;
    std::vector<double> a;  // a[0] = 1 is not used
    std::vector<double> state;
    explicit Recursive(const DigitalTransfer& transfer);
    double Process(double x);
  };
  // The history is kept twice over, so the taps always meet one contiguous stretch of it.
  struct Fir {
    std::vector<double> taps;
    std::vector<double> history;
    std::size_t position = 0;
    double Process(double x);
  };

  std::vector<std::variant<Recursive, Fir>> stages_;
};

}  // namespace vireon
