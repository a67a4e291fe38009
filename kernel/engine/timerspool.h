#pragma once

// The kernel's one clock for state time-outs: a thread that tells each owner when the
// time-out of its current state has run out.

#include <atomic>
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
// time-out. Among timers found due at one look, the one armed first is raised first.
//
// A timer is either added for an owner (AddTimer) or armed in a slot (Arm): a slot is the
// time-out of one arming party, a state, that arms and withdraws it again and again in
// place, without the pool's lock, with no allocation, and waking the thread only for a
// deadline earlier than the one it sleeps towards. Removal by owner (RemoveTimer,
// RemoveTimerAndWait) and PendingCount see both kinds.
//
// When an owner may go. The pool holds no reference on an owner and calls its RaiseTimeOut
// outside the pool's mutex, so a withdrawal alone would not keep a call from running into an
// owner that has gone. Two withdrawals therefore wait:
//   - Unregister, for a slot: once it returns, no call for the slot starts, and a call for it
//     that the thread had already taken has returned;
//   - RemoveTimerAndWait, for an owner: the same for every timer and slot of that owner.
// Called on the pool's own thread from inside the very call they would wait for, they do not
// wait for it (it is the caller's). Since they wait, their caller must not hold a mutex that
// the owner's RaiseTimeOut takes. A state unregisters its slot when it is destroyed, so an
// owner whose states are all destroyed is never entered again: every owner of a state machine
// gets this from the machine, which keeps its states until it is destroyed itself. Withdraw and
// RemoveTimer never wait: a timer that the thread has taken already may still be raised after
// they return.
//
// Threading: every member may be called from any thread; a slot is armed and withdrawn by
// one thread at a time (its state's owner's). One mutex guards the pool's lists; the pool
// holds no reference on an owner and calls it outside that mutex, so the lock order is
// always an owner's mutex before the pool's.
class TimersPool {
 public:
  using Clock = std::chrono::steady_clock;

  // The time-out of one arming party. Register-free for the party: the first Arm files it
  // with the pool, Unregister takes it out again (and waits for a call under way) before it
  // goes.
  class Slot {
   public:
    Slot() = default;
    Slot(Slot const&) = delete;
    Slot& operator=(Slot const&) = delete;

   private:
    friend class TimersPool;
    // Bit 0: armed; the bits above count the arms, so that a claim of an earlier arm fails.
    std::atomic<uint64_t> word{0};
    std::atomic<IStateMachineContext*> owner{nullptr};
    std::atomic<Clock::rep> deadline{0};
    std::atomic<Clock::rep> armedAt{0};
    std::atomic<bool> registered{false};
  };

  TimersPool() = default;
  TimersPool(TimersPool const&) = delete;
  TimersPool& operator=(TimersPool const&) = delete;
  // Stops the thread; owners of timers still pending are not told.
  ~TimersPool();

  // A timer due milliseconds from now (0: due at once); starts the thread on first use.
  void AddTimer(IStateMachineContext* owner, int milliseconds);
  // Removes the owner's first pending timer, if any; never waits.
  void RemoveTimer(IStateMachineContext* owner);
  // For an owner that is about to be destroyed: removes all its timers and slots' arms and
  // waits for a call into the owner under way (see above).
  void RemoveTimerAndWait(IStateMachineContext* owner) CORVANTIS_EXCLUDES(mutex);

  // Arms slot, which is not armed, for owner (not null), due milliseconds from now; starts
  // the thread on first use, as AddTimer does.
  void Arm(Slot& slot, IStateMachineContext* owner, int milliseconds);
  // Withdraws the slot's timer: true when it was pending, false when it had been raised or
  // removed already (or was never armed).
  bool Withdraw(Slot& slot);
  // Withdraws the slot's timer, forgets the slot and waits for a call for it under way (see
  // above); to be called before the slot goes.
  void Unregister(Slot& slot) CORVANTIS_EXCLUDES(mutex);

  // Clears the running flag, wakes the thread and joins it. Pending timers stay and are
  // served by the thread that the next AddTimer or Arm starts.
  void Stop();

  bool IsRunning() const;
  size_t PendingCount() const;

 private:
  struct Timer {
    Clock::time_point deadline;
    IStateMachineContext* owner;
    Clock::rep armedAt;
    uint64_t sequence;  // orders timers armed at the same instant
  };
  // A timer found pending: a list entry, or an armed slot as its word read then.
  struct Candidate {
    Clock::rep deadline;
    Clock::rep armedAt;
    uint64_t sequence;
    IStateMachineContext* owner;
    size_t index;          // into timers, when slot is null
    Slot* slot = nullptr;  // the slot armed
    uint64_t word = 0;     // the slot's word when it was read
    bool ArmedBefore(Candidate const& other) const {
      return armedAt != other.armedAt ? armedAt < other.armedAt : sequence < other.sequence;
    }
  };

  void TimerProc(uint64_t run) CORVANTIS_EXCLUDES(mutex);
  // Marks the thread of run myRun awake after a wait.
  void Awake(uint64_t myRun) CORVANTIS_REQUIRES(mutex);
  // Starts the thread of a new run unless one runs.
  void StartThread() CORVANTIS_REQUIRES(mutex);
  // Wakes the thread when it sleeps past deadline.
  void WakeFor(Clock::rep deadline) CORVANTIS_REQUIRES(mutex);
  // The slow part of Arm: filing the slot, starting the thread, waking it.
  void ArmUnderLock(Slot& slot, Clock::rep deadline) CORVANTIS_EXCLUDES(mutex);
  // Un-arms the arm that word was read from; false when the slot has moved on since.
  static bool Claim(Slot& slot, uint64_t word);
  // The pending timer of owner armed first, or of any owner when owner is null; false when
  // there is none. Slots are read without the lock; the list needs it.
  bool FirstPending(IStateMachineContext* owner, Candidate& found) const CORVANTIS_REQUIRES(mutex);

  mutable Mutex mutex;
  std::vector<Timer> timers CORVANTIS_GUARDED_BY(mutex);  // in the order in which they were added
  std::vector<Slot*> slots CORVANTIS_GUARDED_BY(mutex);   // every slot filed, armed or not
  uint64_t sequence CORVANTIS_GUARDED_BY(mutex) = 0;      // of the timers added
  std::thread thread CORVANTIS_GUARDED_BY(mutex);
  std::condition_variable wakeUp;
  std::condition_variable callFinished;
  bool running CORVANTIS_GUARDED_BY(mutex) = false;
  // running, for Arm to read without the lock; written under it.
  std::atomic<bool> runningSeen{false};
  // Numbers the runs, so that a thread still winding down after Stop never serves the
  // timers of the run that a later AddTimer began.
  uint64_t run CORVANTIS_GUARDED_BY(mutex) = 0;
  // The owner whose RaiseTimeOut runs now, the slot it was armed in (null for a timer of the
  // list), and the thread that runs it.
  IStateMachineContext* calling CORVANTIS_GUARDED_BY(mutex) = nullptr;
  Slot* callingSlot CORVANTIS_GUARDED_BY(mutex) = nullptr;
  std::thread::id callingThread CORVANTIS_GUARDED_BY(mutex);
  // Waits until no call that one of the two names is under way on another thread.
  void WaitForCall(IStateMachineContext* owner, Slot* slot, MutexLock& guard) CORVANTIS_REQUIRES(mutex);
  // The deadline the thread sleeps until (max: until woken); min while it is awake, when it
  // looks at every timer again before it sleeps. Only an earlier deadline wakes it. Written
  // under the mutex; Arm reads it without, after it has published its slot, and the thread
  // looks at the slots once more after it has written it, so that one of the two sees the
  // other.
  std::atomic<Clock::rep> waitingUntil{Clock::time_point::min().time_since_epoch().count()};
};

// The process-wide pool that states arm their time-outs in.
extern TimersPool g_Timers;

// Stops and joins the thread of g_Timers so that no time-out fires afterwards.
void StopTimersPool();

}  // namespace Corvantis::Framework::Kernel
