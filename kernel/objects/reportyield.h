#pragma once

// The yield that a module base makes before each StateChanged report: the thread gives up its
// CPU once, so that a thread that the transition's sends woke on the same CPU ("master", or the
// receiver of what was sent) runs before the report is made, and "master" lets go of the last
// report in time for it to be sent again (kernel/messages/statechangedreport.h).
//
// On a crowded machine, with more runnable threads than CPUs, a yield hands the CPU to another
// thread with work for the rest of that thread's time slice, milliseconds, instead of getting
// it back at once, and a transition takes a thousand times as long. There the yield is left
// out, as the inbox's waiting workers leave theirs out (kernel/inbox/cpucrowding.h, which this
// reads the same way): the runnable count comes from the kernel's load figures, read at most
// once every few milliseconds by the objects of one library together, and a yield that came
// back late tells the same until the next reading.
//
// Threading: operator() runs on one object's thread at a time (its receiver thread, under its
// mutex); the verdict is shared by every object of the library, and read and written with
// atomic steps from any of their threads.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace Corvantis::Framework::Kernel {

class ReportYield {
 public:
  // Before a report.
  void operator()() {
    Clock::time_point const start = Clock::now();
    if (IsCrowded(start)) return;
    std::this_thread::yield();
    Clock::time_point const back = Clock::now();
    if (back - start > Late) NoteCrowded(back);
  }

 private:
  using Clock = std::chrono::steady_clock;

  // A yield that nobody else wants the CPU for is back within microseconds; one that lost the
  // CPU to a thread with work comes back after a time slice.
  static constexpr std::chrono::microseconds Late{50};
  // How long a verdict stands before the load figures are read again.
  static constexpr std::chrono::milliseconds ReadingLife{5};

  static bool IsCrowded(Clock::time_point now) {
    Clock::rep const stamp = now.time_since_epoch().count();
    Clock::rep readAt = lastReading.load(std::memory_order_relaxed);
    if (readAt != 0 && stamp - readAt < Clock::duration(ReadingLife).count())
      return crowded.load(std::memory_order_relaxed);
    // One caller reads; the others keep the last verdict meanwhile.
    if (!lastReading.compare_exchange_strong(readAt, stamp, std::memory_order_relaxed))
      return crowded.load(std::memory_order_relaxed);
    static int const cpus = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool const verdict = RunnableThreads() > cpus;
    crowded.store(verdict, std::memory_order_relaxed);
    return verdict;
  }

  static void NoteCrowded(Clock::time_point now) {
    crowded.store(true, std::memory_order_relaxed);
    lastReading.store(now.time_since_epoch().count(), std::memory_order_relaxed);
  }

  // The number of runnable threads on the machine, the caller included, or -1: the fourth
  // field of the load figures is "runnable/existing". The file is opened for each reading, so
  // that a library loaded and unloaded again and again holds no descriptor.
  static int RunnableThreads() {
    int const file = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (file < 0) return -1;
    char text[128];
    ssize_t const length = ::pread(file, text, sizeof(text) - 1, 0);
    ::close(file);
    if (length <= 0) return -1;
    text[length] = '\0';
    char const* field = text;
    for (int skipped = 0; skipped < 3 && field; ++skipped) {
      field = std::strchr(field, ' ');
      if (field) ++field;
    }
    return field ? std::atoi(field) : -1;
  }

  // The verdict, and when it was made (0: never).
  inline static std::atomic<bool> crowded{false};
  inline static std::atomic<Clock::rep> lastReading{0};
};

}  // namespace Corvantis::Framework::Kernel
