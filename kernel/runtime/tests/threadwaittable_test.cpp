// A bus files its threads' waits in the system-wide table wherever the system lets a process
// choose, so that waking one object does not cost more the more objects exist.
#include "kernel/runtime/threadwaittable.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "kernel/tests/busfixture.h"

namespace Corvantis::Framework::Kernel {
namespace {

class ThreadWaitTableTest : public Testing::BusFixture {};

TEST_F(ThreadWaitTableTest, ABusLeavesThreadWaitsToTheSystemWideTable) {
  bus->CreateInstance("Test.Object", 0, "a");
  UseSystemWideThreadWaitTable();  // again: changes nothing
#if defined(__linux__)
  constexpr int FutexHash = 78, FutexHashGetSlots = 2;
  int const slots = prctl(FutexHash, FutexHashGetSlots, 0, 0, 0);
  // 0: the system-wide table; -1: a system without tables of a process's own.
  EXPECT_TRUE(slots == 0 || slots == -1) << slots << " slots of the process's own";
#endif
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
