/*
 * Runs a DepartureWatch on a recording bus and checks when its callback comes, by counting the
 * calls and the lookups that the bus sees. The fixture puts A and B on the bus; a test starts the
 * watch, takes addresses away with Leave and compares the counters. The callback comes from
 * another thread while the test polls, so the call counter is atomic.
 */
#include "modules/host/departurewatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "testing/recordingmqcontroller.h"

namespace Corvantis::Framework::Kernel::Host {
namespace {

using Kernel::Testing::RecordingMqController;

// Lets the watch look at the bus a few more times; gives up after a generous deadline.
bool WaitForLookups(RecordingMqController& bus, long count) {
  auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (bus.Lookups() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A test's watch is a local of the test body, so it is gone before the members that its callback
// reaches through this.
class Watch : public ::testing::Test {
 protected:
  void SetUp() override {
    bus.Attach(new RecordingMqController());
    for (char const* type : {"A", "B"}) bus->CreateInstance(type, 1, type);
  }
  SmartPointer<RecordingMqController> bus;
  std::atomic<int> calls{0};
};

TEST_F(Watch, CallsBackOnceWhenTheLastAddressHasGone) {
  DepartureWatch watch(std::chrono::milliseconds(1));
  watch.Start(bus, {"A", "B"}, [this] { ++calls; });
  bus->Leave("A");
  // Every round that finds B still there costs two lookups.
  ASSERT_TRUE(WaitForLookups(*bus, bus->Lookups() + 6));
  EXPECT_EQ(calls.load(), 0) << "called back while B was still on the bus";
  bus->Leave("B");
  auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (calls.load() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Taken before Stop, so that a lookup made after the callback would raise the count and show
  // below.
  long const looked = bus->Lookups();
  watch.Stop();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(bus->Lookups(), looked) << "the watch went on looking after its call";
}

// With an interval of an hour, a Stop that slept it out would hang here.
TEST_F(Watch, StopDoesNotWaitOutTheInterval) {
  DepartureWatch watch(std::chrono::hours(1));
  watch.Start(bus, {"A"}, [this] { ++calls; });
  bus->Leave("A");
  watch.Stop();
  EXPECT_EQ(calls.load(), 0);
}

TEST_F(Watch, NothingToWatchStartsNothing) {
  DepartureWatch watch(std::chrono::milliseconds(1));
  watch.Start(bus, {}, [this] { ++calls; });
  watch.Start(nullptr, {"A"}, [this] { ++calls; });
  watch.Stop();
  EXPECT_EQ(bus->Lookups(), 0);
  EXPECT_EQ(calls.load(), 0);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Host
