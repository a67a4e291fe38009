#pragma once

// The floor of two road shapes on this machine: the least that any design in which each side
// of a conversation runs on a thread of its own pays for it, whatever its queues. A message
// here is a number in a cache line that the receiving thread spins on, with no queue, no
// allocation and no sleep, driven by the same driver, counter and busy load as the road's
// shapes. What the road costs beyond these figures is its own; what these cost is the
// machine's: the cache lines that cross between two CPUs, and, beside busy threads, the share
// of a CPU that each thread gets.
//
// Threading: each shape's threads spin for as long as it runs, so a shape is only ever run
// alone; everything else is the driver's, on the benchmark's thread.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

#include "bench/roadfixture.h"

namespace Corvantis::Framework::Kernel::Bench {

// One look of a spinning thread: a pause that lets a sibling CPU run.
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// A thread that spins until it is stopped, handing each number that lands in its cache line
// to a function.
class SpinningSide {
 public:
  template <class Handle>
  explicit SpinningSide(Handle handle)
      : thread([this, handle] {
          while (!stop.load(std::memory_order_relaxed)) {
            long const number = inbox.load(std::memory_order_acquire);
            if (number == 0) {
              SpinPause();
              continue;
            }
            inbox.store(0, std::memory_order_relaxed);
            handle(number);
          }
        }) {}
  ~SpinningSide() {
    stop.store(true);
    thread.join();
  }
  // Only one number is ever on its way to a side: a ping-pong's.
  void Post(long number) { inbox.store(number, std::memory_order_release); }

 private:
  alignas(64) std::atomic<long> inbox{0};
  alignas(64) std::atomic<bool> stop{false};
  std::thread thread;
};

// The road's ping-pong: A answers every message, B ends the round on its Batch-th.
inline void FloorPingPong(benchmark::State& state) {
  Counter done;
  HopsLeft answerer;
  SpinningSide* b = nullptr;
  SpinningSide a([&](long) { b->Post(1); });
  SpinningSide answering([&](long) {
    if (answerer.Take())
      a.Post(1);
    else
      done.Add();
  });
  b = &answering;
  long rounds = 0;
  CpuPerMessage cpu(state, 2);
  while (state.KeepRunningBatch(Batch)) {
    answerer.value = Batch;
    a.Post(1);
    done.WaitFor(++rounds);
  }
}

// The road's 1->1 stream: the driver writes BatchSize numbers into a ring that one thread
// reads, spinning on the count written; the ring holds a whole batch, and the driver waits
// for each batch to be taken before it writes the next.
template <int BatchSize>
void FloorOneToOne(benchmark::State& state) {
  struct alignas(64) Ring {
    std::atomic<std::size_t> written{0};
    alignas(64) long numbers[BatchSize] = {};
  };
  static_assert((BatchSize & (BatchSize - 1)) == 0, "the ring wraps by masking");
  auto ring = std::make_unique<Ring>();
  Counter done;
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    std::size_t read = 0;
    while (!stop.load(std::memory_order_relaxed)) {
      std::size_t const written = ring->written.load(std::memory_order_acquire);
      if (read == written) {
        SpinPause();
        continue;
      }
      for (; read < written; ++read) {
        benchmark::DoNotOptimize(ring->numbers[read & (BatchSize - 1)]);
        done.Add();
      }
    }
  });
  long total = 0;
  std::size_t written = 0;
  {
    CpuPerMessage cpu(state);
    while (state.KeepRunningBatch(BatchSize)) {
      for (int i = 0; i < BatchSize; ++i) {
        ring->numbers[written & (BatchSize - 1)] = i;
        ring->written.store(++written, std::memory_order_release);
      }
      done.WaitFor(total += BatchSize);
    }
  }
  stop.store(true);
  reader.join();
}

}  // namespace Corvantis::Framework::Kernel::Bench
