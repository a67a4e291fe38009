/*
 * Checks a scoped lock: timed waits on a condition variable, and giving the mutex up and taking it
 * back inside the scope.
 */
#include "kernel/core/mutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Corvantis::Framework::Kernel {
namespace {

struct Flag {
  Mutex lock;
  std::condition_variable changed;
  bool set CORVANTIS_GUARDED_BY(lock) = false;
};

TEST(MutexLock, WaitsUntilNotifiedOrTheDeadline) {
  Flag flag;
  {
    MutexLock guard(flag.lock);
    auto const soon = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    // A condition variable can wake without a notification, so the flag is read again after each
    // wait and only a false result ends the loop early.
    while (!flag.set)
      if (!guard.WaitUntil(flag.changed, soon)) break;
    EXPECT_FALSE(flag.set) << "nobody set it: the wait ends at its deadline";
  }
  std::thread setter([&] {
    MutexLock guard(flag.lock);
    flag.set = true;
    flag.changed.notify_all();
  });
  {
    MutexLock guard(flag.lock);
    // If the setter ran first, the loop is skipped; the limit keeps a lost notification from
    // hanging the test.
    auto const limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!flag.set)
      if (!guard.WaitUntil(flag.changed, limit)) break;
    EXPECT_TRUE(flag.set);
  }
  setter.join();
}

// Whether another thread can take the mutex now.
bool FreeForOthers(Mutex& lock) {
  bool taken = false;
  // The caller may hold the mutex itself, so the try must come from another thread.
  std::thread other([&] {
    taken = lock.TryLock();
    if (taken) lock.Unlock();
  });
  other.join();
  return taken;
}

TEST(MutexLock, UnlockGivesTheMutexUpBeforeTheScopeEndsAndLockTakesItAgain) {
  Mutex lock;
  {
    MutexLock guard(lock);
    EXPECT_FALSE(FreeForOthers(lock));
    guard.Unlock();
    EXPECT_TRUE(FreeForOthers(lock));
    guard.Lock();
    EXPECT_FALSE(FreeForOthers(lock));
  }
  EXPECT_TRUE(FreeForOthers(lock)) << "the end of the scope gives it up";
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
