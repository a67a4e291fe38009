// The deadline of a wait in WaitEvent and the time-outs that belong to an earlier wait.
#include "modules/tester/waitclock.h"

#include <gtest/gtest.h>

namespace Corvantis::Framework::Kernel::Tester {
namespace {

using namespace std::chrono_literals;

TEST(WaitClockTest, AWaitEndsAtItsStepsTimeOutOrWaitEventsOwn) {
  WaitClock::Clock::time_point const start{};
  WaitClock wait;
  wait.Begin(start);
  EXPECT_LT(wait.StepTimeOut(), 0);
  EXPECT_EQ(wait.Deadline(), start + std::chrono::milliseconds(WaitClock::StateTimeOut));
  wait.Limit(300);
  EXPECT_EQ(wait.Deadline(), start + 300ms);
  // A message passed over starts the time again and keeps the step's time-out.
  wait.Restart(start + 200ms);
  EXPECT_EQ(wait.Deadline(), start + 500ms);
  EXPECT_EQ(wait.StepTimeOut(), 300);
  // The next step without one has WaitEvent's own again.
  wait.Begin(start + 1s);
  EXPECT_EQ(wait.Deadline(), start + 1s + std::chrono::milliseconds(WaitClock::StateTimeOut));
}

TEST(WaitClockTest, ATimeOutBeforeTheDeadlineOfTheCurrentWaitIsAnEarlierWaits) {
  WaitClock::Clock::time_point const start{};
  WaitClock wait;
  EXPECT_FALSE(wait.IsEarly(start)) << "no wait yet";
  wait.Begin(start);
  wait.Limit(100);
  EXPECT_TRUE(wait.IsEarly(start + 99ms));
  EXPECT_FALSE(wait.IsEarly(start + 100ms));
  wait.End();
  EXPECT_FALSE(wait.IsEarly(start + 50ms)) << "a wait that a message ended";
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester
