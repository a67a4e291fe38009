// Many objects send to each other at random priorities while others connect and leave and
// the owner stops the bus. Bounded in count; every wait is guarded against a hang.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/messagewrapper.h"
#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/reciverthread.h"
#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::NewFilter;

constexpr unsigned int Kick = 0x30001;   // argument 0: hops left; the receiver sends on
constexpr unsigned int Fail = 0x30002;   // the receiver throws
constexpr unsigned int Leave = 0x30003;  // a transient object leaves
constexpr unsigned int Shout = 0x30004;  // a broadcast, never passed on
constexpr unsigned int Junk = 0x39999;   // refused for good by the postponing object
constexpr int StableCount = 12;
constexpr int Fanout = 3;

// What was sent to the stable objects and what they processed. A counted message is
// entered before it is sent, so processed never runs ahead of expected while work is under
// way, and equal totals mean that nothing is in flight.
struct Ledger {
  std::atomic<long> expected{0}, processed{0};
  std::array<std::atomic<long>, StableCount> expectedBy{}, processedBy{};
  std::atomic<long> shoutsToAll{0}, shoutsToOthers{0};
  std::array<std::atomic<long>, StableCount> shoutsFrom{}, shoutsHeard{};
  std::array<std::atomic<long>, StableCount> reportsExpected{}, reportsHeard{};
  std::array<std::atomic<bool>, StableCount> stopped{};
  std::atomic<long> transientLeft{0};

  long ShoutsExpected(int stable) const { return shoutsToAll + shoutsToOthers - shoutsFrom[stable]; }
  bool Quiet() const {
    if (expected.load() != processed.load()) return false;
    for (int i = 0; i < StableCount; ++i)
      if (shoutsHeard[i].load() != ShoutsExpected(i) || reportsHeard[i].load() != reportsExpected[i].load())
        return false;
    return true;
  }
};

std::string StableName(int i) {
  return "s" + std::to_string(i);
}

class StressObject : public ObjectBase<ICoreObject> {
 public:
  enum class Leaving { ByHandle, ByDispatcherOnOwnThread };

  StressObject(Ledger* ledger, Dispatcher* bus, int stable, bool postponing, Leaving leaving)
      : ObjectBase<ICoreObject>("Test.Stress"),
        ledger(ledger),
        bus(bus),
        stable(stable),
        postponing(postponing),
        leaving(leaving) {}

  void OnConnected() override {
    random.seed(std::hash<std::string>()(address) ^ 0x5eed);
    SetFilterFresh();
  }

  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }

  bool ProcessMessage(IMessage* message) override {
    unsigned int const code = message->GetKind();
    if (postponing) SetFilterFresh();  // a new filter object for every message
    switch (code) {
      case Kick: {
        int const hops = MessageWrapper(message).GetArgument_int(0);
        if (hops > 0)
          for (int i = 0; i < Fanout; ++i) SendSomething(hops - 1);
        Processed();
        return false;
      }
      case Fail:
        Processed();
        throw std::runtime_error("stress failure");
      case Protocol::G1::Codes::ModuleFailedOnEvent:
        if (stable >= 0) ++ledger->reportsHeard[stable];
        return false;
      case Shout:
        if (stable >= 0) ++ledger->shoutsHeard[stable];
        return false;
      case Protocol::G1::Codes::Stop:
        if (stable >= 0) ledger->stopped[stable].store(true);
        return false;
      case Leave:
        ++ledger->transientLeft;
        if (leaving == Leaving::ByHandle) {
          requestDispatcher->Disconnect();
          return true;
        }
        bus->Disconnect(address.c_str());  // stops this very thread
        return false;
      default:
        return false;
    }
  }

 private:
  void Processed() {
    if (stable < 0) return;
    ++ledger->processedBy[stable];
    ++ledger->processed;
  }

  void SetFilterFresh() {
    requestDispatcher->SetIsPostponeFilter(postponing);
    requestDispatcher->SetFilter(postponing ? NewFilter({static_cast<int>(Junk)}, true) : NewFilter({0}));
  }

  int Pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); }

  void SendSomething(int hops) {
    int const kind = Pick(100);
    int const priority = Pick(10);
    if (kind < 4) {  // a broadcast to everyone or to everyone but the sender
      bool const all = Pick(2) == 0;
      if (all)
        ++ledger->shoutsToAll;
      else {
        ++ledger->shoutsToOthers;
        if (stable >= 0) ++ledger->shoutsFrom[stable];
      }
      requestDispatcher->SendEvent(all ? "" : "*", Shout, 1, priority);
      return;
    }
    if (kind < 8) {  // nobody holds this address: dropped
      requestDispatcher->SendEvent("nobody", Kick, 1, priority);
      return;
    }
    int const target = Pick(StableCount);
    std::string const name = StableName(target);
    if (kind < 12 && stable >= 0) {  // a failure, reported back to this object
      ++ledger->reportsExpected[stable];
      if (!requestDispatcher->SendEvent(name.c_str(), Fail, 1, priority)) --ledger->reportsExpected[stable];
      ++ledger->expectedBy[target];
      ++ledger->expected;
      return;
    }
    MessageWrapper kick(Kick, 1, 1);
    kick.SetArgument_int(0, hops);
    kick.GetMessage()->SetPriority(priority);
    ++ledger->expectedBy[target];
    ++ledger->expected;
    if (!requestDispatcher->SendMessage(name.c_str(), kick.GetMessage())) {
      --ledger->expectedBy[target];
      --ledger->expected;
    }
  }

  Ledger* ledger;
  Dispatcher* bus;
  int stable;
  bool postponing;
  Leaving leaving;
  std::mt19937 random;
};

void SendKick(Dispatcher* bus, Ledger& ledger, int target, int hops, int priority) {
  MessageWrapper kick(Kick, 1, 1);
  kick.SetArgument_int(0, hops);
  IMessage* message = kick.GetMessage();
  message->SetPriority(priority);
  message->SetSourceId("environment");
  std::string const name = StableName(target);
  message->SetTargetId(name.c_str());
  ++ledger.expectedBy[target];
  ++ledger.expected;
  if (!bus->SendMessage(name.c_str(), message)) {
    --ledger.expectedBy[target];
    --ledger.expected;
  }
}

template <class Condition>
bool Eventually(Condition condition) {
  auto const deadline = std::chrono::steady_clock::now() + Testing::HangGuard;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Connects short-lived objects that send and then leave, in the three ways an object can go.
void Churn(Dispatcher* bus, Ledger* ledger, int count, int seed, std::atomic<bool> const* quit,
           bool waitForLeave) {
  std::mt19937 random(static_cast<unsigned int>(seed));
  for (int i = 0; i < count && !quit->load(); ++i) {
    std::string const name = "t" + std::to_string(seed) + "_" + std::to_string(i);
    int const way = static_cast<int>(random() % 3);
    SmartPointer<StressObject> object;
    object.Attach(new StressObject(
        ledger, bus, -1, false,
        way == 1 ? StressObject::Leaving::ByDispatcherOnOwnThread : StressObject::Leaving::ByHandle));
    if (!bus->Connect(name.c_str(), static_cast<ICoreObject*>(object))) continue;
    SmartPointer<IMessage> kick;
    {
      MessageWrapper wrapper(Kick, 1, 1);
      wrapper.SetArgument_int(0, 2);
      kick = wrapper.GetMessage();
    }
    kick->SetSourceId("environment");
    bus->SendMessage(name.c_str(), kick);
    if (way == 2) {
      bus->Disconnect(name.c_str());  // stopped from outside
      continue;
    }
    long const left = ledger->transientLeft.load();
    SmartPointer<IMessage> leave;
    leave.Attach(MakeKernelEvent(static_cast<int>(Leave)));
    bus->SendMessage(name.c_str(), leave);
    // Once it has gone, nothing of it sends any more.
    if (waitForLeave) {
      auto const deadline = std::chrono::steady_clock::now() + Testing::HangGuard;
      while (ledger->transientLeft.load() == left && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    }
  }
}

TEST(RoadStress, TrafficChurnAndStop) {
  Ledger ledger;
  SmartPointer<Dispatcher> bus;
  bus.Attach(new Dispatcher());
  std::vector<SmartPointer<IReciverThread>> stableThreads;
  for (int i = 0; i < StableCount; ++i) {
    SmartPointer<StressObject> object;
    object.Attach(new StressObject(&ledger, bus, i, i == 0, StressObject::Leaving::ByHandle));
    ASSERT_TRUE(bus->Connect(StableName(i).c_str(), static_cast<ICoreObject*>(object)));
    SmartPointer<IReciverThread> thread;
    thread.Attach(bus->QueryReciver(StableName(i).c_str()));
    stableThreads.push_back(thread);
  }
  constexpr int JunkCount = 30;
  for (int i = 0; i < JunkCount; ++i) {
    SmartPointer<IMessage> junk;
    junk.Attach(MakeKernelEvent(static_cast<int>(Junk)));
    bus->SendMessage("s0", junk);
  }

  // Traffic among the stable objects while transient ones come and go.
  std::atomic<bool> quit{false};
  {
    std::thread churnA(Churn, bus, &ledger, 40, 1, &quit, true);
    std::thread churnB(Churn, bus, &ledger, 40, 2, &quit, true);
    std::mt19937 random(7);
    for (int k = 0; k < 60; ++k) SendKick(bus, ledger, static_cast<int>(random() % StableCount), 3, k % 10);
    churnA.join();
    churnB.join();
  }
  ASSERT_TRUE(Eventually([&] { return ledger.Quiet(); }))
      << "expected " << ledger.expected << ", processed " << ledger.processed;
  for (int i = 0; i < StableCount; ++i) {
    EXPECT_EQ(ledger.processedBy[i].load(), ledger.expectedBy[i].load()) << StableName(i);
    EXPECT_EQ(ledger.shoutsHeard[i].load(), ledger.ShoutsExpected(i)) << StableName(i);
    EXPECT_EQ(ledger.reportsHeard[i].load(), ledger.reportsExpected[i].load()) << StableName(i);
  }
  // The postponing object keeps exactly what its filters refuse.
  EXPECT_EQ(dynamic_cast<ReciverThread*>(static_cast<IReciverThread*>(stableThreads[0]))->GetQueuedCount(),
            static_cast<size_t>(JunkCount));

  // Stop while traffic and churn go on: every object connected when the broadcast began
  // receives it, however many leave meanwhile; then the bus is cleared under load.
  std::thread churn(Churn, bus, &ledger, 1000, 3, &quit, false);
  std::thread kicker([&] {
    std::mt19937 random(11);
    for (int k = 0; k < 400 && !quit.load(); ++k)
      SendKick(bus, ledger, static_cast<int>(random() % StableCount), 1, k % 10);
  });
  SmartPointer<IMessage> stop;
  stop.Attach(MakeKernelEvent(Protocol::G1::Codes::Stop));
  EXPECT_TRUE(bus->SendMessage("", stop));
  EXPECT_TRUE(Eventually([&] {
    for (auto const& stopped : ledger.stopped)
      if (!stopped.load()) return false;
    return true;
  }));
  bus->Clear();
  quit.store(true);
  kicker.join();
  churn.join();
  bus->Clear();  // objects that connected after the first Clear
  for (auto const& thread : stableThreads) EXPECT_FALSE(thread->GetIsStarted());
  EXPECT_FALSE(bus->SendMessage("s1", stop));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
