#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace vireon {

// Hands the latest of a series of values from one writer thread to one reader thread without
// locks, waiting or allocation on either side. Three values take turns as the writer's, the one
// in between and the reader's; the reader gives its old value back through the middle, so
// whatever a value holds is built, and later replaced and released, on the writer's thread.
template <typename T>
class LatestValueExchange {
 public:
  // Writer: the value the next Publish hands over; it holds what an earlier turn left in it.
  T& Back() { return values_[back_]; }
  // Writer: hands Back() over, replacing a value published before and not yet taken.
  void Publish() { back_ = slot_.exchange(back_ | kFresh, std::memory_order_acq_rel) & kIndex; }

  // Reader: takes the latest published value into Current(); false when none is new.
  bool Refresh() {
    if (!Pending()) return false;
    front_ = slot_.exchange(front_, std::memory_order_acq_rel) & kIndex;
    return true;
  }
  T& Current() { return values_[front_]; }

  // Either side: a published value is waiting for the reader.
  bool Pending() const { return (slot_.load(std::memory_order_acquire) & kFresh) != 0; }

 private:
  static constexpr std::uint8_t kIndex = 3;
  static constexpr std::uint8_t kFresh = 4;

  std::array<T, 3> values_{};
  std::uint8_t back_ = 0;
  std::atomic<std::uint8_t> slot_{1};
  std::uint8_t front_ = 2;
};

}  // namespace vireon
