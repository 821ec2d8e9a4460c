#pragma once

namespace vireon {

// Counts the allocations and releases of the global operator new and delete that the current
// thread makes while the watch lives (this test program replaces both to count them).
class AllocationWatch {
 public:
  AllocationWatch();
  ~AllocationWatch();
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;

  int Count() const { return count_; }

 private:
  int count_ = 0;
};

}  // namespace vireon
