/*
 * Checks the host signal counter: a waiter reads the count and then waits for it to pass that
 * value, so a signal between the two steps still ends the wait.
 */
#include "kernel/runtime/hostsignal.h"

#include <gtest/gtest.h>

#include <thread>

namespace Corvantis::Framework::Kernel {
namespace {

TEST(HostSignal, SignalGivenBeforeTheWaitIsNotLost) {
  uint64_t const seen = GetHostSignalCount();
  NotifyHost();  // between the waiter's look and its wait
  WaitForHostSignal(seen);
  EXPECT_GT(GetHostSignalCount(), seen);
}

TEST(HostSignal, EveryWaiterWakes) {
  // Read before any thread starts, so a waiter that runs only after NotifyHost returns at once.
  uint64_t const seen = GetHostSignalCount();
  std::vector<std::thread> waiters;
  std::atomic<int> woken{0};
  for (int i = 0; i < 4; ++i)
    waiters.emplace_back([&] {
      WaitForHostSignal(seen);
      ++woken;
    });
  NotifyHost();
  for (auto& waiter : waiters) waiter.join();
  EXPECT_EQ(woken.load(), 4);
}

TEST(HostSignal, TimedWaitWithoutSignalGivesUp) {
  uint64_t const seen = GetHostSignalCount();
  // The deadline has already come in both calls, so only the count decides the result.
  EXPECT_FALSE(WaitForHostSignalUntil(seen, std::chrono::steady_clock::now()));
  NotifyHost();
  EXPECT_TRUE(WaitForHostSignalUntil(seen, std::chrono::steady_clock::now()));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
