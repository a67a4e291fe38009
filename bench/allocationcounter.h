// Counts the heap allocations of the whole program: including this header in a benchmark
// program replaces its global operator new and delete with ones that count each allocation
// and pass it on to malloc and free (testing/allocationhook.h). A benchmark reads AllocationCount() around
// its loop and reports the difference per iteration.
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

#include "testing/allocationhook.h"

namespace Corvantis::Framework::Kernel::Bench {

inline std::atomic<std::uint64_t> allocations{0};

// The number of allocations made through operator new so far.
inline std::uint64_t AllocationCount() {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace Corvantis::Framework::Kernel::Bench

// Every allocation counted, defined here for the program's one source that includes this header.
void Corvantis::Framework::Kernel::Testing::NoteAllocation(std::size_t) noexcept {
  using Corvantis::Framework::Kernel::Bench::allocations;
  allocations.store(allocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
