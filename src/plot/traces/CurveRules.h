#pragma once

#include <cstdint>

namespace vireon {

// Plot kinds drawn as an x-y graph: ordinary, harmonic and intermodulation distortion curves,
// and kinds 8 and 9.
constexpr bool IsXyKind(std::int32_t plot_kind) {
  return plot_kind == 0 || (plot_kind >= 6 && plot_kind <= 9);
}

}  // namespace vireon
