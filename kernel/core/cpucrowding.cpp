#include "kernel/core/cpucrowding.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace Corvantis::Framework::Kernel {

namespace {

using Clock = std::chrono::steady_clock;

// How long a verdict stands before the load figures are read again.
constexpr auto ReadingLife = std::chrono::milliseconds(5);

std::atomic<bool> g_crowded{false};
std::atomic<Clock::rep> g_readAt{0};  // when the verdict was made; 0 never

// The number of runnable threads on the machine, the caller included, or -1. The fourth
// field of the load figures is "runnable/existing".
int RunnableThreads() {
  static int const file = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
  if (file < 0) return -1;
  char text[128];
  ssize_t const length = ::pread(file, text, sizeof(text) - 1, 0);
  if (length <= 0) return -1;
  text[length] = '\0';
  char const* field = text;
  for (int skipped = 0; skipped < 3 && field; ++skipped) {
    field = std::strchr(field, ' ');
    if (field) ++field;
  }
  if (!field) return -1;
  return std::atoi(field);
}

// The CPUs this process may run on (a process held to some of them runs on those alone), or
// every CPU where the set cannot be read.
int UsableCpus() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

bool IsCpuCrowded(Clock::time_point now) {
  Clock::rep const stamp = now.time_since_epoch().count();
  Clock::rep readAt = g_readAt.load(std::memory_order_relaxed);
  if (readAt != 0 && stamp - readAt < Clock::duration(ReadingLife).count())
    return g_crowded.load(std::memory_order_relaxed);
  // One caller reads; the others keep the last verdict meanwhile.
  if (!g_readAt.compare_exchange_strong(readAt, stamp, std::memory_order_relaxed))
    return g_crowded.load(std::memory_order_relaxed);
  static int const cpus = UsableCpus();
  int const runnable = RunnableThreads();
  bool const crowded = runnable > cpus;
  g_crowded.store(crowded, std::memory_order_relaxed);
  return crowded;
}

void NoteCpuCrowded(Clock::time_point now) {
  g_crowded.store(true, std::memory_order_relaxed);
  g_readAt.store(now.time_since_epoch().count(), std::memory_order_relaxed);
}

}  // namespace Corvantis::Framework::Kernel
