#pragma once

// How an inbox's worker waits for work: it spins while spinning pays, then sleeps until a
// sender, a filter change or a stop wakes it.
//
// Waiting
// -------
// A worker that runs out of work looks for it again for a few microseconds before it sleeps,
// so that a reply that comes back within that time is taken without a wake-up. Whether it
// spins, and for how long, follows what recent hand-offs showed: longer after it has just
// woken a sleeping worker on another CPU (whose answer comes only once that worker runs) and
// after work came soon after it went to sleep; not at all when a worker it woke landed on its
// own CPU (which runs only once this one gives the CPU up), and ever more seldom after spins
// that found nothing, so that an object seldom sent to sleeps at once. docs/road.md tells how
// the figures were reached.
//
// Waking
// ------
// The worker raises the sleep flag under the wake lock and then looks at its work once more;
// every arrival, filter change and stop that could slip in between sees the flag and takes the
// wake lock to notify, so none of them is missed. Of many senders only the one that lowers the
// flag wakes the worker (TakeWake): the others would each take the wake lock again while the
// woken worker wants it. The notification comes once the lock is given up, so that the woken
// worker does not block on it again.
//
// Threading
// ---------
// Park is the worker's alone. TakeWake, Wake, WakeForSend, WakeIfSleeping, WakeAfter and
// IsParked may be called from any thread. The flags that senders read share a cache line with
// the wake lock and the condition variable (which the condition variable runs past), a line
// the worker writes only when it sleeps; the spin's figures, which it writes at every park,
// lie on another.

#include <atomic>
#include <chrono>
#include <condition_variable>

#include "kernel/core/mutex.h"
#include "kernel/core/threadannotations.h"

namespace Corvantis::Framework::Kernel {

class Parking {
 public:
  // What the worker is asked while it parks.
  class Work {
   public:
    // True while the worker has nothing to do: no arrival, no filter change, no stop.
    virtual bool Waiting() const = 0;
    // True when a change can come that nobody wakes the worker for: it then sleeps at most
    // PollInterval at a time.
    virtual bool MustPoll() const = 0;

   protected:
    ~Work() = default;
  };

  // How long a worker that must poll sleeps at a time.
  static constexpr std::chrono::milliseconds PollInterval{10};

  Parking() = default;
  Parking(Parking const&) = delete;
  Parking& operator=(Parking const&) = delete;

  // -- the worker --

  // Spins while spinning pays, then sleeps until work is Waiting no more or a wake-up comes
  // (spurious ones included): the caller looks at its work again either way.
  void Park(Work const& work) CORVANTIS_EXCLUDES(wakeLock);

  // -- any thread --

  // After an arrival: true when the worker sleeps and the caller must wake it, which it does
  // with Wake or WakeForSend, at once.
  bool TakeWake() { return sleeping.load() && sleeping.exchange(false); }
  // Wakes the worker.
  void Wake() CORVANTIS_EXCLUDES(wakeLock);
  // Wake for a message the calling thread sent: where the woken worker lands shapes the
  // caller's own next park.
  void WakeForSend() CORVANTIS_EXCLUDES(wakeLock);
  // Wakes the worker if it sleeps, leaving the flag to the worker.
  void WakeIfSleeping() CORVANTIS_EXCLUDES(wakeLock) {
    if (sleeping.load()) Wake();
  }
  // Makes a change under the wake lock and wakes the worker: a worker about to sleep either
  // sees the change or is woken after it.
  template <class Change>
  void WakeAfter(Change change) CORVANTIS_EXCLUDES(wakeLock) {
    MutexLock guard(wakeLock);
    change();
    wakeup.notify_all();
  }
  // Whether the worker sleeps, having found nothing to do.
  bool IsParked() const { return parked.load(); }

 private:
  // Whether this park should spin before it sleeps.
  bool SpinPays(bool wokeOntoThisCpu);
  // Spins while spinning pays; true when work came. spinStart: when the park began.
  bool Spin(Work const& work, std::chrono::steady_clock::time_point spinStart);
  void Sleep(Work const& work, std::chrono::steady_clock::time_point spinStart) CORVANTIS_EXCLUDES(wakeLock);

  // How long a worker that ran out of work keeps looking before it sleeps.
  static constexpr std::chrono::nanoseconds SpinLimit = std::chrono::microseconds(8);

  // -- what senders read, and what the wake-up takes --
  alignas(64) std::atomic<bool> sleeping{false};  // the worker waits on wakeup, or is about to
  std::atomic<bool> parked{false};                // the worker waits, having found nothing to do
  // The CPU of the thread that woke the worker last, and whether the worker then woke up on
  // that CPU (the scheduler placed it beside its waker, behind it).
  std::atomic<int> wakerCpu{-1};
  std::atomic<bool> landsOnWaker{false};
  Mutex wakeLock;
  std::condition_variable wakeup;

  // -- the worker's --
  // How many parks are still to sleep without a spin, and how many the last spin in vain made
  // sleep.
  alignas(64) int spinSkips = 0;
  int spinPause = 0;
  // How long the next spin lasts: longer after work that came soon after the worker slept.
  std::chrono::nanoseconds spinLength{SpinLimit};
};

}  // namespace Corvantis::Framework::Kernel
