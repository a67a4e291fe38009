#include "kernel/runtime/wakeround.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/reciverthread.h"
#include "testing/basics.h"
#include "testing/recordingobject.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::NewMessage;
using Testing::RecordingObject;
using Testing::RefCount;

// Waits until the round is held by the test alone: every worker woken has taken part.
bool HeldByTheTestAlone(WakeRound* round) {
  auto const until = std::chrono::steady_clock::now() + Testing::HangGuard;
  while (RefCount(round) > 1) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Recording objects on a bus of their own, each with its worker.
struct Workers {
  SmartPointer<Dispatcher> dispatcher;
  std::vector<SmartPointer<RecordingObject>> objects;
  std::vector<SmartPointer<IReciverThread>> threads;
  std::vector<ReciverThread*> inboxes;  // the threads' own, held through threads

  testing::AssertionResult Connect(int count) {
    dispatcher.Attach(new Dispatcher());
    for (int i = 0; i < count; ++i) {
      std::string const name = "W" + std::to_string(i);
      objects.emplace_back().Attach(new RecordingObject());
      if (!dispatcher->Connect(name.c_str(), static_cast<ICoreObject*>(objects.back())))
        return testing::AssertionFailure() << name << " did not connect";
      threads.emplace_back().Attach(dispatcher->QueryReciver(name.c_str()));
      inboxes.push_back(dynamic_cast<ReciverThread*>(static_cast<IReciverThread*>(threads.back())));
      if (!inboxes.back()) return testing::AssertionFailure() << name << " has no inbox of the bus's own";
    }
    return testing::AssertionSuccess();
  }
};

TEST(WakeRound, EveryWorkerListedIsWokenWhoeverTakesPart) {
  // Sleeping workers, each owed a wake-up, woken by the round's maker and three other
  // threads at once: each wakes and serves its message, and each lets go of the round.
  Workers workers;
  ASSERT_TRUE(workers.Connect(32));
  // Long enough for every worker to have stopped spinning and gone to sleep.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  SmartPointer<WakeRound> round;
  round.Attach(new WakeRound(workers.inboxes.size()));
  size_t owed = 0;
  for (ReciverThread* inbox : workers.inboxes) {
    if (!inbox->EnterQuietly(NewMessage(0x30001))) continue;
    round->Add(inbox);
    ++owed;
  }
  EXPECT_GE(owed, WakeRound::Worthwhile);
  std::vector<std::thread> helpers;
  for (int i = 0; i < 3; ++i) helpers.emplace_back([&] { round->TakePart(); });
  round->Run();
  for (auto& helper : helpers) helper.join();
  for (auto const& object : workers.objects) ASSERT_TRUE(object->WaitFor(1)) << object->GetUnicalId();
  EXPECT_TRUE(HeldByTheTestAlone(round));
  workers.dispatcher->Clear();
  for (auto const& object : workers.objects) EXPECT_EQ(object->Count(), 1u) << object->GetUnicalId();
}

TEST(WakeRound, WorkersTakingPartHoldNoLockAnotherWorkerWants) {
  // Rounds that list the same workers in one order and then the other, as broadcasts do once
  // the address map has been rehashed: a woken worker wakes the ones listed after it. One
  // that still held its own wake lock while it did would, beside a worker of another round
  // doing the same, wait on a worker that waits on it. ThreadSanitizer sees the two orders.
  Workers workers;
  ASSERT_TRUE(workers.Connect(16));
  std::vector<ReciverThread*> const& inboxes = workers.inboxes;
  constexpr int Rounds = 40;
  for (int turn = 0; turn < Rounds; ++turn) {
    // Long enough for the workers to have gone back to sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    SmartPointer<WakeRound> round;
    round.Attach(new WakeRound(inboxes.size()));
    for (std::size_t i = 0; i < inboxes.size(); ++i) {
      ReciverThread* const inbox = inboxes[turn % 2 ? inboxes.size() - 1 - i : i];
      if (inbox->EnterQuietly(NewMessage(0x30001))) round->Add(inbox);
    }
    round->Run();
  }
  for (auto const& object : workers.objects) ASSERT_TRUE(object->WaitFor(Rounds)) << object->GetUnicalId();
  workers.dispatcher->Clear();
}

TEST(WakeRound, AWorkerHandedARoundLetsItGoAlsoWhenItNeverRuns) {
  SmartPointer<WakeRound> round;
  round.Attach(new WakeRound(0));
  {
    SmartPointer<ReciverThread> unstarted;
    unstarted.Attach(new ReciverThread());
    unstarted->WakeOwed(round);
    EXPECT_EQ(RefCount(round), 2);
  }
  EXPECT_EQ(RefCount(round), 1);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
