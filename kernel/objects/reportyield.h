#pragma once

// The yield that a module base makes before each StateChanged report: the thread gives up its
// CPU once, so that a thread that the transition's sends woke on the same CPU ("master", or the
// receiver of what was sent) runs before the report is made, and "master" lets go of the last
// report in time for it to be sent again (kernel/messages/statechangedreport.h).
//
// A yield on a CPU where another thread has work hands the CPU to that thread for the rest of
// its time slice, milliseconds, instead of getting it back at once, and the transition then
// takes a thousand times as long. So the yield is left out where it would cost that:
// - on a crowded machine, with more runnable threads than CPUs, where the inbox's waiting
//   workers leave theirs out too (kernel/core/cpucrowding.h, one verdict for the process);
// - for a while after a yield of the object came back late, which tells of a thread with work
//   on its CPU even where the machine as a whole has CPUs to spare. The while doubles with
//   every late yield, up to a second, and begins again short once a second has passed without
//   one: where yields keep coming back late, one in a second does.
// On an idle machine every report is yielded for.
//
// Threading: operator() runs on one object's thread at a time (its receiver thread, under its
// mutex); the machine's verdict is the process's, safe from any thread.

#include <algorithm>
#include <chrono>
#include <thread>

#include "kernel/core/cpucrowding.h"

namespace Corvantis::Framework::Kernel {

class ReportYield {
 public:
  // Before a report.
  void operator()() {
    Clock::time_point const start = Clock::now();
    if (start < quietUntil || IsCpuCrowded(start)) return;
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

  // The object's own: no yield before quietUntil, and how long the next late yield keeps them
  // off.
  Clock::time_point quietUntil{};
  Clock::time_point lastLate{};
  Clock::duration quiet{MinQuiet};
};

}  // namespace Corvantis::Framework::Kernel
