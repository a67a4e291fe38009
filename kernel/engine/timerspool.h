#pragma once

// The kernel's one clock for state time-outs: a thread that tells each owner when the
// time-out of its current state has run out.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Corvantis::Framework::Kernel {

class IStateMachineContext;

// Timers are known by their owner alone: an owner has at most the timer of its current
// state. Deadlines are taken on the monotonic clock, so a change of the wall clock moves no
// time-out. The pool holds no reference on an owner and calls it outside its own mutex, so
// the lock order is always an owner's mutex before the pool's.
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
  void RemoveTimerAndWait(IStateMachineContext* owner);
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

  void TimerProc(uint64_t run);

  std::vector<Timer> timers;  // in the order in which they were added
  std::thread thread;
  std::condition_variable wakeUp;
  std::condition_variable callFinished;
  mutable std::mutex mutex;
  bool running = false;
  // Numbers the runs, so that a thread still winding down after Stop never serves the
  // timers of the run that a later AddTimer began.
  uint64_t run = 0;
  IStateMachineContext* calling = nullptr;  // the owner whose RaiseTimeOut runs now
  std::thread::id callingThread;            // and the thread that runs it
};

// The process-wide pool that states arm their time-outs in.
extern TimersPool g_Timers;

// Stops and joins the thread of g_Timers so that no time-out fires afterwards.
void StopTimersPool();

}  // namespace Corvantis::Framework::Kernel
