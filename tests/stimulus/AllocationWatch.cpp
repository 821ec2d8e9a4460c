/*
 * Replaces the global operator new and delete so that, while an AllocationWatch lives on a thread,
 * each allocation and each non-null release on that thread adds one to its count.
 */
#include "AllocationWatch.h"

#include <cstdlib>
#include <new>

namespace {

// Being thread_local, the counter ignores allocations that other threads, such as the test
// framework's, make at the same time.
thread_local int* watched_count = nullptr;

void* CountedAllocate(std::size_t size) {
  if (watched_count != nullptr) ++*watched_count;
  // A request for zero bytes still asks malloc for one byte, because operator new must return a
  // distinct non-null pointer.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void CountedRelease(void* memory) noexcept {
  // Deleting a null pointer is not counted.
  if (memory != nullptr && watched_count != nullptr) ++*watched_count;
  std::free(memory);
}

}  // namespace

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void operator delete(void* memory) noexcept { CountedRelease(memory); }
void operator delete[](void* memory) noexcept { CountedRelease(memory); }
void operator delete(void* memory, std::size_t) noexcept { CountedRelease(memory); }
void operator delete[](void* memory, std::size_t) noexcept { CountedRelease(memory); }

namespace vireon {

AllocationWatch::AllocationWatch() { watched_count = &count_; }
AllocationWatch::~AllocationWatch() { watched_count = nullptr; }

}  // namespace vireon
