#pragma once

// The kernel's one clock for state time-outs: a thread that tells each owner when the
// time-out of its current state has run out.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "kernel/core/mutex.h"
#include "kernel/core/threadannotations.h"

namespace Corvantis::Framework::Kernel {

class IStateMachineContext;

// Timers are known by their owner alone: an owner has at most the timer of its current
// state. Deadlines are taken on the monotonic clock, so a change of the wall clock moves no
// time-out.
//
// Threading: every member may be called from any thread. One mutex guards the pool; the
// pool holds no reference on an owner and calls it outside that mutex, so the lock order is
// always an owner's mutex before the pool's.
class TimersPool {
 public:
  using Clock = std::chrono::steady_clock;

  TimersPool() = default;
  TimersPool(TimersPool const&) = delete;
  TimersPool& operator=(TimersPool const&) = delete;
  // Stops the thread; owners of timers still pending are not told.
  ~TimersPool();

  // A timer due milliseconds from now (0: due at once); starts the thread on first use.
  void AddTimer(IStateMachineContext* owner, int milliseconds);
  // Removes the owner's first pending timer, if any; never waits.
  void RemoveTimer(IStateMachineContext* owner);
  // For an owner that is about to be destroyed: removes all its timers and, unless called
  // from the pool's own thread, waits until a call into the owner that is under way has
  // returned. The caller must not hold a mutex that the owner's RaiseTimeOut takes.
  void RemoveTimerAndWait(IStateMachineContext* owner) CORVANTIS_EXCLUDES(mutex);
  // Clears the running flag, wakes the thread and joins it. Pending timers stay and are
  // served by the thread that the next AddTimer starts.
  void Stop();

  bool IsRunning() const;
  size_t PendingCount() const;

 private:
  struct Timer {
    Clock::time_point deadline;
    IStateMachineContext* owner;
  };

  void TimerProc(uint64_t run) CORVANTIS_EXCLUDES(mutex);
  // Marks the thread of run myRun awake after a wait.
  void Awake(uint64_t myRun) CORVANTIS_REQUIRES(mutex);

  mutable Mutex mutex;
  std::vector<Timer> timers CORVANTIS_GUARDED_BY(mutex);  // in the order in which they were added
  std::thread thread CORVANTIS_GUARDED_BY(mutex);
  std::condition_variable wakeUp;
  std::condition_variable callFinished;
  bool running CORVANTIS_GUARDED_BY(mutex) = false;
  // Numbers the runs, so that a thread still winding down after Stop never serves the
  // timers of the run that a later AddTimer began.
  uint64_t run CORVANTIS_GUARDED_BY(mutex) = 0;
  // The owner whose RaiseTimeOut runs now, and the thread that runs it.
  IStateMachineContext* calling CORVANTIS_GUARDED_BY(mutex) = nullptr;
  std::thread::id callingThread CORVANTIS_GUARDED_BY(mutex);
  // The deadline the thread sleeps until (max: until woken); min while it is awake, when it
  // looks at every timer again before it sleeps. AddTimer wakes it only for an earlier one.
  Clock::time_point waitingUntil CORVANTIS_GUARDED_BY(mutex) = Clock::time_point::min();
};

// The process-wide pool that states arm their time-outs in.
extern TimersPool g_Timers;

// Stops and joins the thread of g_Timers so that no time-out fires afterwards.
void StopTimersPool();

}  // namespace Corvantis::Framework::Kernel
