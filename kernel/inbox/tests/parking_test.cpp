#include "kernel/inbox/parking.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {
// Apart from the other tests' helpers, which a unity build compiles beside these.
namespace ParkingTest {

// A worker's work that the test switches.
class Switch : public Parking::Work {
 public:
  explicit Switch(bool poll = false) : poll(poll) {}
  std::atomic<bool> waiting{true};
  bool Waiting() const override { return waiting.load(); }
  bool MustPoll() const override { return poll; }

 private:
  bool const poll;
};

// A worker that parks until its work is Waiting no more, as an inbox's worker does.
std::future<void> ParkUntilWork(Parking& parking, Switch& work) {
  return std::async(std::launch::async, [&] {
    while (work.Waiting()) parking.Park(work);
  });
}

bool WaitUntilParked(Parking& parking) {
  auto const until = std::chrono::steady_clock::now() + Testing::HangGuard;
  while (!parking.IsParked())
    if (std::chrono::steady_clock::now() > until) return false;
  return true;
}

TEST(Parking, OfTheThreadsThatFindTheWorkerAsleepOneWakesIt) {
  Parking parking;
  Switch work;
  EXPECT_FALSE(parking.TakeWake());  // awake: nobody owes it a wake-up
  auto worker = ParkUntilWork(parking, work);
  ASSERT_TRUE(WaitUntilParked(parking));
  work.waiting.store(false);
  EXPECT_TRUE(parking.TakeWake());
  EXPECT_FALSE(parking.TakeWake());
  parking.WakeForSend();
  EXPECT_EQ(worker.wait_for(Testing::HangGuard), std::future_status::ready);
  EXPECT_FALSE(parking.IsParked());
}

// A change made under the wake lock, however it falls against the worker's last look before
// it sleeps, is seen or wakes the worker.
TEST(Parking, AChangeMadeWithWakeAfterIsNeverMissed) {
  for (int round = 0; round < 200; ++round) {
    Parking parking;
    Switch work;
    auto worker = ParkUntilWork(parking, work);
    if (round % 2) std::this_thread::sleep_for(std::chrono::microseconds(round % 40));
    parking.WakeAfter([&] { work.waiting.store(false); });
    ASSERT_EQ(worker.wait_for(Testing::HangGuard), std::future_status::ready) << "round " << round;
  }
}

TEST(Parking, AWorkerThatMustPollWakesByItself) {
  Parking parking;
  Switch work(true);
  auto parked = std::async(std::launch::async, [&] { parking.Park(work); });
  // Nobody wakes it: it comes back after a poll's sleep.
  EXPECT_EQ(parked.wait_for(Testing::HangGuard), std::future_status::ready);
}

}  // namespace ParkingTest
}  // namespace
}  // namespace Corvantis::Framework::Kernel
