#include "kernel/inbox/parking.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "kernel/core/cpucrowding.h"

namespace Corvantis::Framework::Kernel {

namespace {

using Clock = std::chrono::steady_clock;

// How long a worker looks when it has just woken a sleeping worker on another CPU.
constexpr std::chrono::nanoseconds ReplySpinLimit = std::chrono::microseconds(64);
// How long the spinning worker waits between two looks at its work.
constexpr std::chrono::nanoseconds LookInterval = std::chrono::nanoseconds(50);
// A pause between two looks this long means the spinning worker was held off its CPU.
constexpr std::chrono::nanoseconds HeldOff = std::chrono::microseconds(50);
// After a spin that found nothing the worker sleeps at once for this many times as many parks
// as the last time, up to MaxSpinPause parks, before it spins again.
constexpr int MaxSpinPause = 64;
// Work that wakes a sleeping worker within this time of its going to sleep came as part of a
// conversation that a spin would have caught: the next park spins again, long enough to catch
// work that comes as late.
constexpr std::chrono::nanoseconds QuickWake = std::chrono::microseconds(100);

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Which sleeping workers this thread has woken for its sends since it last parked.
enum class Woken { None, Elsewhere, OntoThisCpu };
thread_local Woken t_woken = Woken::None;

}  // namespace

void Parking::Park(Work const& work) {
  auto const spinStart = Clock::now();
  if (Spin(work, spinStart)) return;
  Sleep(work, spinStart);
}

bool Parking::SpinPays(bool wokeOntoThisCpu) {
  // A worker woken onto this CPU runs only once this one gives the CPU up: a spin would only
  // hold it off, and with it the answer the spin waits for.
  if (wokeOntoThisCpu) return false;
  if (spinSkips > 0) {
    --spinSkips;
    return false;
  }
  return true;
}

bool Parking::Spin(Work const& work, Clock::time_point spinStart) {
  Woken const woken = t_woken;
  t_woken = Woken::None;
  if (!SpinPays(woken == Woken::OntoThisCpu)) return false;
  auto const limit = woken == Woken::Elsewhere ? std::max(spinLength, ReplySpinLimit) : spinLength;
  // A worker just woken may yet have been placed on this CPU: on an idle machine it runs
  // first. On a crowded one the yield would hand the CPU to another thread for the rest of its
  // time slice, milliseconds, and the spin is held off the CPU a time slice anyway.
  if (woken == Woken::Elsewhere && !IsCpuCrowded(spinStart)) std::this_thread::yield();
  auto looked = spinStart;
  for (;;) {
    if (!work.Waiting()) {
      spinPause = 0;
      return true;
    }
    auto const now = Clock::now();
    // Held off the CPU: others wait for it too.
    if (now - looked > HeldOff) NoteCpuCrowded(now);
    looked = now;
    if (looked - spinStart > limit) {
      // Nothing came: the next few parks sleep at once, more of them after every spin in
      // vain, so that an object that is seldom sent to does not spin at all.
      spinPause = std::min(MaxSpinPause, spinPause * 2 + 1);
      spinSkips = spinPause;
      spinLength = SpinLimit;
      return false;
    }
    // Every look pulls the arrival list's cache line away from a sender that is about to
    // write it: between looks the worker touches nothing shared, so a stream of sends finds
    // the line its own for most of them.
    while (Clock::now() - looked < LookInterval) CpuRelax();
  }
}

void Parking::Sleep(Work const& work, Clock::time_point spinStart) {
  MutexLock guard(wakeLock);
  sleeping.store(true);
  if (work.Waiting()) {
    parked.store(true);
    auto const asleepAt = Clock::now();
    if (work.MustPoll())
      guard.WaitFor(wakeup, PollInterval);
    else
      guard.Wait(wakeup);
    parked.store(false);
    landsOnWaker.store(sched_getcpu() == wakerCpu.load(std::memory_order_relaxed), std::memory_order_relaxed);
    auto const awake = Clock::now();
    if (awake - asleepAt < QuickWake) {
      // The next park spins long enough to catch work that comes as late as this did.
      spinPause = 0;
      spinSkips = 0;
      spinLength = std::clamp<std::chrono::nanoseconds>((awake - spinStart) * 3 / 2, SpinLimit, QuickWake);
    }
  }
  sleeping.store(false, std::memory_order_relaxed);
}

void Parking::Wake() {
  wakerCpu.store(sched_getcpu(), std::memory_order_relaxed);
  // Taking the lock orders this wake-up against the worker's last look at its work: it is
  // either waiting by now or still to look, and then it sees what is new.
  { MutexLock guard(wakeLock); }
  wakeup.notify_all();
}

void Parking::WakeForSend() {
  Wake();
  // Where this worker woke up the last time it was woken is where it wakes up now, as a rule.
  if (landsOnWaker.load(std::memory_order_relaxed))
    t_woken = Woken::OntoThisCpu;
  else if (t_woken == Woken::None)
    t_woken = Woken::Elsewhere;
}

}  // namespace Corvantis::Framework::Kernel
