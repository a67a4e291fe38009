#include "kernel/engine/timerspool.h"

#include <algorithm>
#include <limits>

#include "kernel/api/objectbase.h"

namespace Corvantis::Framework::Kernel {

TimersPool g_Timers;

void StopTimersPool() {
  g_Timers.Stop();
}

namespace {

constexpr TimersPool::Clock::rep Never = std::numeric_limits<TimersPool::Clock::rep>::max();
constexpr TimersPool::Clock::rep Awakened = std::numeric_limits<TimersPool::Clock::rep>::min();
constexpr uint64_t ArmedBit = 1;

TimersPool::Clock::rep Ticks(TimersPool::Clock::time_point point) {
  return point.time_since_epoch().count();
}

TimersPool::Clock::rep TicksOf(int milliseconds) {
  return std::chrono::duration_cast<TimersPool::Clock::duration>(std::chrono::milliseconds(milliseconds))
      .count();
}

}  // namespace

TimersPool::~TimersPool() {
  Stop();
  // A slot that goes after the pool finds itself forgotten and leaves the pool alone.
  MutexLock guard(mutex);
  for (Slot* slot : slots) slot->registered.store(false);
  slots.clear();
}

void TimersPool::StartThread() {
  if (running) return;
  running = true;
  runningSeen.store(true);
  ++run;
  // A thread of an earlier run has been handed to Stop, which joins it.
  waitingUntil.store(Awakened);
  thread = std::thread(&TimersPool::TimerProc, this, run);
}

void TimersPool::WakeFor(Clock::rep deadline) {
  // The thread needs a wake-up only when it sleeps past this deadline.
  if (deadline < waitingUntil.load()) {
    waitingUntil.store(Awakened);
    wakeUp.notify_one();
  }
}

void TimersPool::AddTimer(IStateMachineContext* owner, int milliseconds) {
  if (!owner) return;
  if (milliseconds < 0) milliseconds = 0;
  // Read before the lock, so that the lock is held no longer than the list needs.
  Clock::rep const now = Ticks(Clock::now());
  Clock::rep const deadline = now + TicksOf(milliseconds);
  MutexLock guard(mutex);
  StartThread();
  timers.push_back(Timer{Clock::time_point(Clock::duration(deadline)), owner, now, ++sequence});
  WakeFor(deadline);
}

void TimersPool::Arm(Slot& slot, IStateMachineContext* owner, int milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  Clock::rep const now = Ticks(Clock::now());
  Clock::rep const deadline = now + TicksOf(milliseconds);
  slot.owner.store(owner, std::memory_order_relaxed);
  slot.deadline.store(deadline, std::memory_order_relaxed);
  slot.armedAt.store(now, std::memory_order_relaxed);
  // Only this thread arms and withdraws the slot, and the pool's thread claims only an armed
  // word: nothing else writes the word while it is not armed.
  uint64_t const word = slot.word.load(std::memory_order_relaxed);
  slot.word.store((word & ~ArmedBit) + 2 + ArmedBit);
  // Published first, then the thread's mark read: see waitingUntil.
  if (!slot.registered.load(std::memory_order_acquire) || !runningSeen.load() ||
      deadline < waitingUntil.load())
    ArmUnderLock(slot, deadline);
}

void TimersPool::ArmUnderLock(Slot& slot, Clock::rep deadline) {
  MutexLock guard(mutex);
  if (!slot.registered.load(std::memory_order_relaxed)) {
    slots.push_back(&slot);
    slot.registered.store(true, std::memory_order_release);
  }
  StartThread();
  WakeFor(deadline);
}

bool TimersPool::Claim(Slot& slot, uint64_t word) {
  uint64_t expected = word;
  return slot.word.compare_exchange_strong(expected, word & ~ArmedBit, std::memory_order_acq_rel);
}

bool TimersPool::Withdraw(Slot& slot) {
  uint64_t word = slot.word.load(std::memory_order_acquire);
  while (word & ArmedBit) {
    if (slot.word.compare_exchange_weak(word, word & ~ArmedBit, std::memory_order_acq_rel)) return true;
  }
  // No wake-up: a withdrawal never brings the next deadline nearer, and a thread that wakes
  // for a timer gone finds nothing due and sleeps again.
  return false;
}

void TimersPool::Unregister(Slot& slot) {
  // Whoever lets the slot go has seen the arms that filed it.
  if (!slot.registered.load(std::memory_order_acquire)) return;
  MutexLock guard(mutex);
  Withdraw(slot);
  if (slot.registered.load(std::memory_order_relaxed)) {
    auto const found = std::find(slots.begin(), slots.end(), &slot);
    if (found != slots.end()) {
      *found = slots.back();
      slots.pop_back();
    }
    slot.registered.store(false, std::memory_order_relaxed);
  }
  // The thread takes a slot only under the mutex and only from the list: none is taken from
  // here on, and one it took before may still be under way.
  WaitForCall(nullptr, &slot, guard);
}

void TimersPool::WaitForCall(IStateMachineContext* owner, Slot* slot, MutexLock& guard) {
  // On the pool's own thread the call under way is the caller itself.
  std::thread::id const self = std::this_thread::get_id();
  while (callingThread != self && ((owner && calling == owner) || (slot && callingSlot == slot)))
    guard.Wait(callFinished);
}

bool TimersPool::FirstPending(IStateMachineContext* owner, Candidate& found) const {
  bool any = false;
  for (size_t i = 0; i < timers.size(); ++i) {
    Timer const& timer = timers[i];
    if (owner && timer.owner != owner) continue;
    Candidate const candidate{Ticks(timer.deadline), timer.armedAt, timer.sequence, timer.owner, i};
    if (!any || candidate.ArmedBefore(found)) found = candidate;
    any = true;
  }
  for (Slot* slot : slots) {
    uint64_t const word = slot->word.load();
    if (!(word & ArmedBit)) continue;
    IStateMachineContext* const armedFor = slot->owner.load(std::memory_order_relaxed);
    if (owner && armedFor != owner) continue;
    Candidate const candidate{slot->deadline.load(std::memory_order_relaxed),
                              slot->armedAt.load(std::memory_order_relaxed),
                              std::numeric_limits<uint64_t>::max(),
                              armedFor,
                              0,
                              slot,
                              word};
    if (!any || candidate.ArmedBefore(found)) found = candidate;
    any = true;
  }
  return any;
}

void TimersPool::RemoveTimer(IStateMachineContext* owner) {
  MutexLock guard(mutex);
  Candidate first{};
  // A slot withdrawn by its own thread meanwhile makes the search start again.
  while (FirstPending(owner, first)) {
    if (!first.slot) {
      timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(first.index));
      return;
    }
    if (Claim(*first.slot, first.word)) return;
  }
}

void TimersPool::RemoveTimerAndWait(IStateMachineContext* owner) {
  MutexLock guard(mutex);
  std::erase_if(timers, [owner](Timer const& timer) { return timer.owner == owner; });
  for (Slot* slot : slots) {
    for (;;) {
      uint64_t const word = slot->word.load();
      if (!(word & ArmedBit) || slot->owner.load(std::memory_order_relaxed) != owner) break;
      if (Claim(*slot, word)) break;
    }
  }
  WaitForCall(owner, nullptr, guard);
}

void TimersPool::Stop() {
  std::thread finished;
  {
    MutexLock guard(mutex);
    running = false;
    runningSeen.store(false);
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
  size_t count = timers.size();
  for (Slot const* slot : slots)
    if (slot->word.load() & ArmedBit) ++count;
  return count;
}

void TimersPool::Awake(uint64_t myRun) {
  // A thread of an ended run leaves the mark to the thread of the current one.
  if (run == myRun) waitingUntil.store(Awakened);
}

void TimersPool::TimerProc(uint64_t myRun) {
  MutexLock guard(mutex);
  while (running && run == myRun) {
    Clock::rep const now = Ticks(Clock::now());
    // The due timer armed first, and the earliest deadline of those not due.
    bool anyDue = false;
    Candidate due{};
    Clock::rep earliest = Never;
    auto consider = [&](Candidate const& candidate) {
      if (candidate.deadline > now) {
        earliest = std::min(earliest, candidate.deadline);
      } else if (!anyDue || candidate.ArmedBefore(due)) {
        due = candidate;
        anyDue = true;
      }
    };
    for (size_t i = 0; i < timers.size(); ++i) {
      Timer const& timer = timers[i];
      consider(Candidate{Ticks(timer.deadline), timer.armedAt, timer.sequence, timer.owner, i});
    }
    for (Slot* slot : slots) {
      uint64_t const word = slot->word.load();
      if (!(word & ArmedBit)) continue;
      consider(Candidate{slot->deadline.load(std::memory_order_relaxed),
                         slot->armedAt.load(std::memory_order_relaxed), std::numeric_limits<uint64_t>::max(),
                         slot->owner.load(std::memory_order_relaxed), 0, slot, word});
    }

    if (!anyDue) {
      waitingUntil.store(earliest);
      // A slot armed while the list was read has either seen this mark (and will wake the
      // thread under the mutex, which it holds until it waits) or is seen here.
      bool const missed = std::any_of(slots.begin(), slots.end(), [earliest](Slot const* slot) {
        return (slot->word.load() & ArmedBit) && slot->deadline.load(std::memory_order_relaxed) < earliest;
      });
      if (missed) {
        waitingUntil.store(Awakened);
        continue;
      }
      if (earliest == Never)
        guard.Wait(wakeUp);
      else
        guard.WaitUntil(wakeUp, Clock::time_point(Clock::duration(earliest)));
      Awake(myRun);
      continue;
    }

    if (due.slot) {
      // Withdrawn or armed anew since it was read: look again.
      if (!Claim(*due.slot, due.word)) continue;
    } else {
      timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(due.index));
    }
    calling = due.owner;
    callingSlot = due.slot;
    callingThread = std::this_thread::get_id();
    guard.Unlock();
    try {
      due.owner->RaiseTimeOut();
    } catch (...) {
      // An owner's failure must not stop the time-outs of every other object.
    }
    guard.Lock();
    calling = nullptr;
    callingSlot = nullptr;
    callingThread = std::thread::id();
    callFinished.notify_all();
  }
}

}  // namespace Corvantis::Framework::Kernel
