#pragma once

// The yield that a module base makes before each StateChanged report: the thread gives up its
// CPU once, so that a thread that the transition's sends woke on the same CPU ("master", or the
// receiver of what was sent) runs before the report is made, and "master" lets go of the last
// report in time for it to be sent again (kernel/messages/statechangedreport.h).
//
// A yield on a CPU where another thread has work hands the CPU to that thread for the rest of
// its time slice, milliseconds, instead of getting it back at once, and the transition then
// takes a thousand times as long. So the yield is left out where it would cost that:
// - on a crowded machine, with more runnable threads than CPUs, as the inbox's waiting workers
//   leave theirs out (kernel/inbox/cpucrowding.h, which this reads the same way): the runnable
//   count comes from the kernel's load figures, read at most once every few milliseconds by
//   the objects of one library together;
// - for a while after a yield of the object came back late, which tells of a thread with work
//   on its CPU even where the machine as a whole has CPUs to spare. The while doubles with
//   every late yield, up to a second, and begins again short once a second has passed without
//   one: where yields keep coming back late, one in a second does.
// On an idle machine every report is yielded for.
//
// Threading: operator() runs on one object's thread at a time (its receiver thread, under its
// mutex); the machine's verdict is shared by every object of the library, read and written
// with atomic steps from any of their threads.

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
    if (start < quietUntil || IsCrowded(start)) return;
    std::this_thread::yield();
    Clock::time_point const back = Clock::now();
    if (back - start <= Late) return;
    if (back - lastLate > MaxQuiet) quiet = MinQuiet;
    lastLate = back;
    quietUntil = back + quiet;
    quiet = std::min<Clock::duration>(quiet * 2, MaxQuiet);
  }

 private:
  using Clock = std::chrono::steady_clock;

  // A yield that nobody else wants the CPU for is back within microseconds; one that lost the
  // CPU to a thread with work comes back after a time slice.
  static constexpr std::chrono::microseconds Late{50};
  // How long the object goes without a yield after a late one: the first time, and at most.
  static constexpr std::chrono::milliseconds MinQuiet{10};
  static constexpr std::chrono::milliseconds MaxQuiet{1000};
  // How long the machine's verdict stands before the load figures are read again.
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

  // The object's own: no yield before quietUntil, and how long the next late yield keeps them
  // off.
  Clock::time_point quietUntil{};
  Clock::time_point lastLate{};
  Clock::duration quiet{MinQuiet};
  // The machine's verdict, and when it was made (0: never).
  inline static std::atomic<bool> crowded{false};
  inline static std::atomic<Clock::rep> lastReading{0};
};

}  // namespace Corvantis::Framework::Kernel
