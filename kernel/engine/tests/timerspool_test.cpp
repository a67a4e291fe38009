#include "kernel/engine/timerspool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kernel/tests/engine_testing.h"
#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace EngineTesting;
using Testing::HangGuard;

// Owners that append their name to one shared list when their time-out is raised.
class Journal {
 public:
  void Add(std::string name) {
    {
      std::lock_guard<std::mutex> guard(lock);
      names.push_back(std::move(name));
    }
    changed.notify_all();
  }
  bool WaitFor(size_t count) {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, HangGuard, [&] { return names.size() >= count; });
  }
  std::vector<std::string> Names() {
    std::lock_guard<std::mutex> guard(lock);
    return names;
  }

 private:
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> names;
};

class JournalOwner : public RecordingContext {
 public:
  JournalOwner(std::string name, Journal* journal) : name(std::move(name)), journal(journal) {}
  std::function<void()> before;
  void RaiseTimeOut() override {
    if (before) before();
    journal->Add(name);
  }

 private:
  std::string name;
  Journal* journal;
};

SmartPointer<JournalOwner> Owner(char const* name, Journal* journal) {
  SmartPointer<JournalOwner> owner;
  owner.Attach(new JournalOwner(name, journal));
  return owner;
}

TEST(TimersPool, EarlierDeadlineIsRaisedFirstAndDueTimersInTheOrderAdded) {
  // Journals and owners outlive the pool, whose thread may still be inside their calls.
  Journal journal, both;
  auto late = Owner("late", &journal), early = Owner("early", &journal);
  auto blocker = Owner("blocker", &both), first = Owner("first", &both), second = Owner("second", &both);
  std::atomic<bool> release{false};
  blocker->before = [&] {
    while (!release) std::this_thread::yield();
  };
  TimersPool pool;
  pool.AddTimer(late, 1000);
  pool.AddTimer(early, 20);
  ASSERT_TRUE(journal.WaitFor(2));
  EXPECT_EQ(journal.Names(), (std::vector<std::string>{"early", "late"}));

  // Both are due at the next wake-up; the one added first is served first.
  pool.AddTimer(blocker, 0);
  pool.AddTimer(first, 0);
  pool.AddTimer(second, 0);
  release = true;
  ASSERT_TRUE(both.WaitFor(3));
  EXPECT_EQ(both.Names(), (std::vector<std::string>{"blocker", "first", "second"}));
}

TEST(TimersPool, ATimerArmedAfterTheFarOneWasWithdrawnIsRaisedOnTime) {
  // The thread sleeps towards the far deadline; neither the removal nor a later deadline
  // wakes it, but the near one must.
  Journal journal;
  auto far = Owner("far", &journal), later = Owner("later", &journal), near = Owner("near", &journal);
  TimersPool pool;
  pool.AddTimer(far, 600000);
  pool.AddTimer(later, 900000);
  pool.RemoveTimer(far);
  pool.AddTimer(near, 10);
  ASSERT_TRUE(journal.WaitFor(1));
  EXPECT_EQ(journal.Names(), (std::vector<std::string>{"near"}));
  EXPECT_EQ(pool.PendingCount(), 1u);
}

TEST(TimersPool, RemovingWithdrawsOnlyThatOwnersFirstTimer) {
  Journal journal;
  auto kept = Owner("kept", &journal), removed = Owner("removed", &journal),
       absent = Owner("absent", &journal);
  TimersPool pool;
  pool.AddTimer(removed, 60000);
  pool.AddTimer(removed, 60000);
  pool.AddTimer(kept, 60000);
  pool.RemoveTimer(absent);
  EXPECT_EQ(pool.PendingCount(), 3u);
  pool.RemoveTimer(removed);
  EXPECT_EQ(pool.PendingCount(), 2u);
  pool.RemoveTimerAndWait(removed);
  EXPECT_EQ(pool.PendingCount(), 1u);
}

TEST(TimersPool, AThrowingOwnerDoesNotStopThePool) {
  Journal journal;
  auto failing = Owner("failing", &journal), healthy = Owner("healthy", &journal);
  TimersPool pool;
  failing->before = [] { throw std::runtime_error("owner failed"); };
  pool.AddTimer(failing, 0);
  pool.AddTimer(healthy, 10);
  ASSERT_TRUE(journal.WaitFor(1));
  EXPECT_EQ(journal.Names(), (std::vector<std::string>{"healthy"}));
  EXPECT_TRUE(pool.IsRunning());
}

TEST(TimersPool, StopEndsTheThreadAndTheNextTimerStartsItWithThePendingOnes) {
  Journal journal;
  auto waiting = Owner("waiting", &journal), next = Owner("next", &journal);
  TimersPool pool;
  pool.AddTimer(waiting, 100);
  pool.Stop();
  pool.Stop();
  EXPECT_FALSE(pool.IsRunning());
  EXPECT_EQ(pool.PendingCount(), 1u);
  pool.AddTimer(next, 0);
  EXPECT_TRUE(pool.IsRunning());
  ASSERT_TRUE(journal.WaitFor(2));
  std::vector<std::string> served = journal.Names();
  std::sort(served.begin(), served.end());
  EXPECT_EQ(served, (std::vector<std::string>{"next", "waiting"}));
}

// The withdrawals after which an owner may go: removal by owner, of a timer added or of a
// slot armed, and a slot's own Unregister.
struct WaitingWithdrawal {
  char const* name;
  bool slotted;  // armed in a slot, else added to the list
  void (*withdraw)(TimersPool& pool, TimersPool::Slot& slot, IStateMachineContext* owner);
};

void RemoveByOwner(TimersPool& pool, TimersPool::Slot&, IStateMachineContext* owner) {
  pool.RemoveTimerAndWait(owner);
}
void UnregisterSlot(TimersPool& pool, TimersPool::Slot& slot, IStateMachineContext*) {
  pool.Unregister(slot);
}

WaitingWithdrawal const WaitingWithdrawals[] = {
    {"removal by owner of an added timer", false, RemoveByOwner},
    {"removal by owner of a slot", true, RemoveByOwner},
    {"unregistering the slot", true, UnregisterSlot},
};

void Arm(TimersPool& pool, WaitingWithdrawal const& withdrawal, TimersPool::Slot& slot,
         IStateMachineContext* owner) {
  if (withdrawal.slotted)
    pool.Arm(slot, owner, 0);
  else
    pool.AddTimer(owner, 0);
}

TEST(TimersPool, AWithdrawalReturnsOnlyAfterTheCallUnderWayHasEnded) {
  for (WaitingWithdrawal const& withdrawal : WaitingWithdrawals) {
    SCOPED_TRACE(withdrawal.name);
    Journal journal;
    auto owner = Owner("owner", &journal);
    std::atomic<bool> entered{false}, release{false}, returned{false};
    TimersPool::Slot slot;
    TimersPool pool;
    owner->before = [&] {
      entered = true;
      while (!release) std::this_thread::yield();
    };
    Arm(pool, withdrawal, slot, owner);
    while (!entered) std::this_thread::yield();

    std::thread destroyer([&] {
      withdrawal.withdraw(pool, slot, owner);
      returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned);
    release = true;
    destroyer.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(journal.Names(), (std::vector<std::string>{"owner"}));
    pool.Unregister(slot);
  }
}

TEST(TimersPool, AnOwnerMayWithdrawItselfFromInsideItsOwnTimeOut) {
  for (WaitingWithdrawal const& withdrawal : WaitingWithdrawals) {
    SCOPED_TRACE(withdrawal.name);
    Journal journal;
    auto owner = Owner("owner", &journal);
    TimersPool::Slot slot;
    TimersPool pool;
    owner->before = [&] { withdrawal.withdraw(pool, slot, owner); };
    Arm(pool, withdrawal, slot, owner);
    ASSERT_TRUE(journal.WaitFor(1));
    pool.Unregister(slot);
  }
}

TEST(TimersPool, NoTimeOutIsRaisedAfterAWithdrawalThatWaits) {
  // Each arm is due at once and withdrawn at once, while the thread may be taking it: the
  // withdrawal either comes first or waits for the call, which then cannot see the owner
  // marked as withdrawn. The slot goes right after, so a look at it later shows too.
  struct Marked : RecordingContext {
    std::atomic<bool> withdrawn{false};
    std::atomic<int>* late = nullptr;
    void RaiseTimeOut() override {
      if (withdrawn) ++*late;
    }
  };
  constexpr int Arms = 1500;
  for (WaitingWithdrawal const& withdrawal : WaitingWithdrawals) {
    SCOPED_TRACE(withdrawal.name);
    std::atomic<int> late{0};
    std::vector<SmartPointer<Marked>> owners(Arms);
    for (auto& owner : owners) {
      owner.Attach(new Marked());
      owner->late = &late;
    }
    TimersPool pool;
    for (int i = 0; i < Arms; ++i) {
      auto slot = std::make_unique<TimersPool::Slot>();
      Arm(pool, withdrawal, *slot, owners[i]);
      if (i % 3 == 0) std::this_thread::yield();
      withdrawal.withdraw(pool, *slot, owners[i]);
      owners[i]->withdrawn = true;
      pool.Unregister(*slot);
    }
    pool.Stop();
    EXPECT_EQ(late.load(), 0);
  }
}

// Slots are the states' time-outs, armed and withdrawn in place. A slot is declared before
// its pool, which forgets its slots when it goes.

TEST(TimersPool, ASlotWithdrawnInTimeIsNeverRaisedAndOneRaisedCannotBeWithdrawn) {
  Journal journal;
  auto owner = Owner("owner", &journal), due = Owner("due", &journal);
  TimersPool::Slot pending, immediate;
  TimersPool pool;
  EXPECT_FALSE(pool.Withdraw(pending));  // never armed
  pool.Arm(pending, owner, 60000);
  EXPECT_EQ(pool.PendingCount(), 1u);
  EXPECT_TRUE(pool.Withdraw(pending));
  EXPECT_FALSE(pool.Withdraw(pending));
  EXPECT_EQ(pool.PendingCount(), 0u);

  // Armed again in place: the same slot serves every arm.
  pool.Arm(pending, owner, 60000);
  pool.Arm(immediate, due, 0);
  ASSERT_TRUE(journal.WaitFor(1));
  EXPECT_EQ(journal.Names(), (std::vector<std::string>{"due"}));
  EXPECT_FALSE(pool.Withdraw(immediate));
  EXPECT_EQ(pool.PendingCount(), 1u);
  pool.Unregister(pending);
  pool.Unregister(immediate);
  EXPECT_EQ(pool.PendingCount(), 0u);
}

TEST(TimersPool, SlotsAndAddedTimersDueTogetherAreRaisedInTheOrderArmed) {
  Journal journal, both;
  auto blocker = Owner("blocker", &both), slotted = Owner("slotted", &both), added = Owner("added", &both),
       last = Owner("last", &both);
  std::atomic<bool> release{false};
  blocker->before = [&] {
    while (!release) std::this_thread::yield();
  };
  TimersPool::Slot first, second;
  TimersPool pool;
  pool.AddTimer(blocker, 0);
  pool.Arm(first, slotted, 0);
  pool.AddTimer(added, 0);
  pool.Arm(second, last, 0);
  release = true;
  ASSERT_TRUE(both.WaitFor(4));
  EXPECT_EQ(both.Names(), (std::vector<std::string>{"blocker", "slotted", "added", "last"}));
  pool.Unregister(first);
  pool.Unregister(second);
}

TEST(TimersPool, ASlotArmedNearerThanTheThreadSleepsIsRaisedOnTime) {
  // The thread sleeps towards the far slot, then towards nothing once it is withdrawn; only
  // the near arm may wake it, without the pool's lock on its way.
  Journal journal;
  auto far = Owner("far", &journal), near = Owner("near", &journal);
  TimersPool::Slot farSlot, nearSlot;
  TimersPool pool;
  pool.Arm(farSlot, far, 600000);
  pool.Arm(nearSlot, near, 600000);
  EXPECT_TRUE(pool.Withdraw(farSlot));
  EXPECT_TRUE(pool.Withdraw(nearSlot));
  pool.Arm(nearSlot, near, 10);
  ASSERT_TRUE(journal.WaitFor(1));
  EXPECT_EQ(journal.Names(), (std::vector<std::string>{"near"}));
  pool.Unregister(farSlot);
  pool.Unregister(nearSlot);
}

TEST(TimersPool, RemovalByOwnerReachesItsSlots) {
  Journal journal;
  auto owner = Owner("owner", &journal), other = Owner("other", &journal);
  TimersPool::Slot older, newer, foreign;
  TimersPool pool;
  pool.Arm(older, owner, 60000);
  pool.AddTimer(owner, 60000);
  pool.Arm(newer, owner, 60000);
  pool.Arm(foreign, other, 60000);
  // The owner's timer armed first goes first, whichever kind it is.
  pool.RemoveTimer(owner);
  EXPECT_FALSE(pool.Withdraw(older));
  EXPECT_EQ(pool.PendingCount(), 3u);
  pool.RemoveTimerAndWait(owner);
  EXPECT_FALSE(pool.Withdraw(newer));
  EXPECT_EQ(pool.PendingCount(), 1u);
  EXPECT_TRUE(pool.Withdraw(foreign));
  for (TimersPool::Slot* slot : {&older, &newer, &foreign}) pool.Unregister(*slot);
}

TEST(TimersPool, EveryArmIsEitherWithdrawnOrRaisedOnce) {
  // The owner's thread withdraws while the pool's thread raises: each arm must end one way,
  // never both and never neither.
  struct Counting : RecordingContext {
    std::atomic<int> raised{0};
    void RaiseTimeOut() override { ++raised; }
  };
  SmartPointer<Counting> owner;
  owner.Attach(new Counting());
  TimersPool::Slot slot;
  TimersPool pool;
  constexpr int Arms = 2000;
  int withdrawn = 0;
  for (int i = 0; i < Arms; ++i) {
    pool.Arm(slot, owner, 0);
    if (i % 3 == 0) std::this_thread::yield();
    if (pool.Withdraw(slot)) ++withdrawn;
  }
  pool.Unregister(slot);
  pool.RemoveTimerAndWait(owner);
  EXPECT_EQ(withdrawn + owner->raised.load(), Arms);
  EXPECT_EQ(pool.PendingCount(), 0u);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
