// Counts the heap allocations of the whole program: including this header in a benchmark
// program replaces its global operator new and delete with ones that count each allocation
// and pass it on to malloc and free. A benchmark reads AllocationCount() around its loop and
// reports the difference per iteration.
//
// Include it in exactly one source file of a program. Threading: the counter is an atomic
// raised with a plain load and store rather than a locked add, so that counting costs the
// measured code next to nothing; allocations made by several threads at once may be
// undercounted. The benchmarks that read it allocate on one thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace Corvantis::Framework::Kernel::Bench {

inline std::atomic<std::uint64_t> allocations{0};

// The number of allocations made through operator new so far.
inline std::uint64_t AllocationCount() {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace Corvantis::Framework::Kernel::Bench

// The replacements pass blocks of operator new to free, which is what they were made with;
// after inlining, the compiler would see only the free of a new'ed pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace Corvantis::Framework::Kernel::Bench {
inline void CountAllocation() {
  allocations.store(allocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
}  // namespace Corvantis::Framework::Kernel::Bench

void* operator new(std::size_t size) {
  Corvantis::Framework::Kernel::Bench::CountAllocation();
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
  return operator new(size);
}

void* operator new(std::size_t size, std::nothrow_t const&) noexcept {
  Corvantis::Framework::Kernel::Bench::CountAllocation();
  return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, std::nothrow_t const& tag) noexcept {
  return operator new(size, tag);
}

void operator delete(void* block) noexcept {
  std::free(block);
}

void operator delete[](void* block) noexcept {
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}

#pragma GCC diagnostic pop
