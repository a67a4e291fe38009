#include "kernel/engine/timerspool.h"

#include "kernel/api/objectbase.h"

namespace Corvantis::Framework::Kernel {

TimersPool g_Timers;

void StopTimersPool() {
  g_Timers.Stop();
}

TimersPool::~TimersPool() {
  Stop();
}

void TimersPool::AddTimer(IStateMachineContext* owner, int milliseconds) {
  if (!owner) return;
  if (milliseconds < 0) milliseconds = 0;
  // Read before the lock, so that the lock is held no longer than the list needs.
  Clock::time_point const deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  MutexLock guard(mutex);
  if (!running) {
    running = true;
    ++run;
    // A thread of an earlier run has been handed to Stop, which joins it.
    waitingUntil = Clock::time_point::min();
    thread = std::thread(&TimersPool::TimerProc, this, run);
  }
  timers.push_back(Timer{deadline, owner});
  // The thread needs a wake-up only when it sleeps past this deadline.
  if (deadline < waitingUntil) {
    waitingUntil = Clock::time_point::min();
    wakeUp.notify_one();
  }
}

void TimersPool::RemoveTimer(IStateMachineContext* owner) {
  MutexLock guard(mutex);
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    if (it->owner == owner) {
      timers.erase(it);
      break;
    }
  }
  // No wake-up: a removal never brings the next deadline nearer, and a thread that wakes for
  // a timer gone finds nothing due and sleeps again.
}

void TimersPool::RemoveTimerAndWait(IStateMachineContext* owner) {
  MutexLock guard(mutex);
  std::erase_if(timers, [owner](Timer const& timer) { return timer.owner == owner; });
  // On the pool's own thread the call under way is the caller itself.
  std::thread::id const self = std::this_thread::get_id();
  while (calling == owner && callingThread != self) guard.Wait(callFinished);
}

void TimersPool::Stop() {
  std::thread finished;
  {
    MutexLock guard(mutex);
    running = false;
    finished = std::move(thread);
    wakeUp.notify_all();
  }
  if (finished.joinable()) {
    if (finished.get_id() == std::this_thread::get_id())
      finished.detach();  // stopped from inside a RaiseTimeOut: the loop ends by itself
    else
      finished.join();
  }
}

bool TimersPool::IsRunning() const {
  MutexLock guard(mutex);
  return running;
}

size_t TimersPool::PendingCount() const {
  MutexLock guard(mutex);
  return timers.size();
}

void TimersPool::Awake(uint64_t myRun) {
  // A thread of an ended run leaves the mark to the thread of the current one.
  if (run == myRun) waitingUntil = Clock::time_point::min();
}

void TimersPool::TimerProc(uint64_t myRun) {
  MutexLock guard(mutex);
  while (running && run == myRun) {
    if (timers.empty()) {
      waitingUntil = Clock::time_point::max();
      guard.Wait(wakeUp);
      Awake(myRun);
      continue;
    }
    Clock::time_point const now = Clock::now();
    Clock::time_point earliest = Clock::time_point::max();
    IStateMachineContext* due = nullptr;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
      if (it->deadline <= now) {
        due = it->owner;
        timers.erase(it);
        break;
      }
      if (it->deadline < earliest) earliest = it->deadline;
    }
    if (!due) {
      waitingUntil = earliest;
      guard.WaitUntil(wakeUp, earliest);
      Awake(myRun);
      continue;
    }
    calling = due;
    callingThread = std::this_thread::get_id();
    guard.Unlock();
    try {
      due->RaiseTimeOut();
    } catch (...) {
      // An owner's failure must not stop the time-outs of every other object.
    }
    guard.Lock();
    calling = nullptr;
    callingThread = std::thread::id();
    callFinished.notify_all();
  }
}

}  // namespace Corvantis::Framework::Kernel
