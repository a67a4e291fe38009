// Which objects waiting for a unit are answered when, as units get ready.
#include "modules/schemeloader/unitwaits.h"

#include <gtest/gtest.h>

namespace Corvantis::Framework::Kernel::SchemeLoader {
namespace {

TEST(UnitWaitsTest, AWaiterIsReleasedWhenItsUnitIsReady) {
  UnitWaits units;
  EXPECT_FALSE(units.Wait("u", "r1")) << "a unit not pending is answered at once";
  units.Expect("u");
  units.Expect("v");
  EXPECT_TRUE(units.Wait("u", "r1"));
  EXPECT_TRUE(units.Wait("u", "r2"));
  // r1 asks a second time: Wait still says true, but requesters are a set, so Ready names it once.
  EXPECT_TRUE(units.Wait("u", "r1"));
  EXPECT_TRUE(units.Wait("v", "r3"));
  EXPECT_EQ(units.Ready("u"), (UnitWaits::Requesters{"r1", "r2"}));
  EXPECT_FALSE(units.IsPending("u"));
  EXPECT_TRUE(units.Ready("u").empty()) << "released once";
  EXPECT_FALSE(units.AllReady());
  EXPECT_EQ(units.Ready("v"), (UnitWaits::Requesters{"r3"}));
  EXPECT_TRUE(units.AllReady());
}

TEST(UnitWaitsTest, AUnitStartedWithoutActivationLeavesItsWaitersForTheEnd) {
  UnitWaits units;
  units.Expect("u");
  units.Expect("w");
  ASSERT_TRUE(units.Wait("u", "r1"));
  ASSERT_TRUE(units.Wait("w", "r2"));
  // Only the pending set changes; r1 stays filed under u, and from now on Ready or ReleaseAll can
  // still hand it out.
  units.StopExpecting("u");
  EXPECT_FALSE(units.IsPending("u"));
  EXPECT_EQ(units.Waiting().size(), 2u) << "nobody is told yet";
  // Both come out in one map keyed by unit, though u has left the pending set and w is still in
  // it.
  EXPECT_EQ(units.ReleaseAll(), (UnitWaits::Waiters{{"u", {"r1"}}, {"w", {"r2"}}}));
  EXPECT_TRUE(units.Waiting().empty());
  EXPECT_TRUE(units.IsPending("w")) << "releasing the waiters leaves the units pending";
  units.ForgetPending();
  EXPECT_TRUE(units.AllReady());
  // Empty because ReleaseAll already took r2; ForgetPending itself drops no waiters.
  EXPECT_TRUE(units.Ready("w").empty());
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::SchemeLoader
