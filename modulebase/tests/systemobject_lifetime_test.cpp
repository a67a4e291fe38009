// Module objects whose state times out every millisecond stop and go while the timers pool is
// raising their time-outs: the pool must never enter an object that has gone. Under the
// sanitizers a call into a freed object is reported; here it is looked for thousands of times.
// And module objects whose bus lets go of them while their machines still run are freed, with
// nothing of them left behind for LeakSanitizer to find at the end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/engine/timerspool.h"
#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/kernelapi.h"
#include "kernel/runtime/requestdispatcher.h"
#include "kernel/runtime/stopbound.h"
#include "modulebase/systemobject.h"
#include "testing/basics.h"
#include "testing/registryfixture.h"
#include "testing/requestdispatchers.h"

namespace Corvantis::Framework::Kernel {
namespace {

constexpr char TickingType[] = "Test.Ticking";
constexpr char EndlessType[] = "Test.Endless";
constexpr char HeldType[] = "Test.Held";
constexpr unsigned int Hold = 0x700001;

// Ticking times out after 1 ms and comes back to itself, so its time-out is armed again and
// again until Stop ends the machine. Endless ticks alike but has no way out: only its bus can
// end it. Held's handler of Probe.Hold keeps its worker until the test lets it go.
constexpr char TickingMachine[] = R"(<root>: Kernel/Protocols
Kernel : 0
  Messages
    TimeOut : 1
    Stop : 4
Probe : 0x70
  Messages
    Hold : 1
<root>: Kernel/StateMachines
Test.Ticking
  Options
    StartState : "Ticking"
  States
    Ticking
      TimeOut : 1
      Transitions : 0
        Kernel.TimeOut : "Ticking"
        Kernel.Stop : "End"
    End
      IsEndState : True
      Transitions : 0
Test.Endless
  Options
    StartState : "Ticking"
  States
    Ticking
      TimeOut : 1
      Transitions : 0
        Kernel.TimeOut : "Ticking"
Test.Held
  Options
    StartState : "Idle"
  States
    Idle
      Transitions : 0
        Probe.Hold : "Idle"
)";

// A module without handlers of its own that counts the objects still alive.
class TickingModule : public SystemObject<TickingModule, ISystemObject, void (TickingModule::*)(IMessage*),
                                          IProtocolEndPoint> {
 public:
  TickingModule(IKernelApi* api, char const* type, std::atomic<int>& alive)
      : SystemObject(type, api), alive(alive) {
    ++alive;
  }
  ~TickingModule() override { --alive; }

 private:
  std::atomic<int>& alive;
};

// A module whose handler of Hold waits until released.
class HeldModule
    : public SystemObject<HeldModule, ISystemObject, void (HeldModule::*)(IMessage*), IProtocolEndPoint> {
 public:
  HeldModule(IKernelApi* api, std::shared_future<void> released, std::atomic<int>& alive)
      : SystemObject(HeldType, api), released(std::move(released)), alive(alive) {
    ++alive;
  }
  ~HeldModule() override { --alive; }

  void LoadHandlers() override { AddEventHandler("Idle", "Idle", Hold, &HeldModule::OnHold); }
  std::promise<void> entered;

 private:
  void OnHold(IMessage*) {
    entered.set_value();
    released.wait();
  }

  std::shared_future<void> released;
  std::atomic<int>& alive;
};

// A kernel whose registry holds the machines above.
SmartPointer<KernelApi> MachinesKernel() {
  SmartPointer<KernelApi> api;
  api.Attach(new KernelApi());
  SmartPointer<IRegistry> registry;
  registry.Attach(api->GetRegistry());
  Testing::MergeTreeText(registry, TickingMachine);
  return api;
}

TEST(SystemObjectLifetime, ObjectsStoppedWhileTheirTimeOutsFireAreNeverEnteredOnceGone) {
  SmartPointer<KernelApi> api = MachinesKernel();
  // A few threads each play the receiver of one object after another: connect it (its time-out
  // is armed for 1 ms), hand it none to two time-outs (each arms the next), then Stop, each
  // about as long after the last arm as the time-out is, and let the object go. So Stop meets
  // the pool's call at every point of its way, and the last reference goes on the thread that
  // stopped the object, right after it has.
  constexpr int Threads = 4;
  constexpr int ObjectsEach = 500;
  std::atomic<int> alive{0};
  std::vector<std::thread> receivers;
  for (int t = 0; t < Threads; ++t) {
    receivers.emplace_back([&, t] {
      SmartPointer<Testing::NullDispatcher> handle;
      handle.Attach(new Testing::NullDispatcher("ticking"));
      SmartPointer<IMessage> const timeOut = Testing::NewMessage(Protocol::G1::Codes::TimeOut);
      SmartPointer<IMessage> const stop = Testing::NewMessage(Protocol::G1::Codes::Stop);
      for (int i = 0; i < ObjectsEach; ++i) {
        SmartPointer<TickingModule> module;
        module.Attach(new TickingModule(api, TickingType, alive));
        module->SetUnicalId("ticking");
        module->SetRequestDispatcher("ticking", handle);
        auto const aboutTheTimeOut = [&] {
          std::this_thread::sleep_for(std::chrono::microseconds(800 + (i * 37 + t * 11) % 400));
        };
        for (int step = 0; step < i % 3; ++step) {
          aboutTheTimeOut();
          module->ProcessMessage(timeOut);
        }
        aboutTheTimeOut();
        EXPECT_TRUE(module->ProcessMessage(stop));
      }
    });
  }
  for (std::thread& receiver : receivers) receiver.join();
  EXPECT_EQ(alive.load(), 0);
  api->Stop();
}

// How a bus lets go of an object whose machine still runs.
struct LetGoCase {
  char const* name;
  // Lets go of the object connected under "endless".
  void (*letGo)(Dispatcher& bus);
  int objectsEach;
};

void PrintTo(LetGoCase const& c, std::ostream* out) {
  *out << c.name;
}

class SystemObjectLetGo : public ::testing::TestWithParam<LetGoCase> {};

TEST_P(SystemObjectLetGo, ObjectsWhoseBusLetsGoWhileTheirMachinesRunAreFreed) {
  SmartPointer<KernelApi> api = MachinesKernel();
  // A few threads each connect one object after another on a bus of its own, leave it about a
  // time-out's length (so that its time-out fires meanwhile, now and then just as the bus lets
  // go), and let go of the bus. Nothing stops the machines but their buses.
  constexpr int Threads = 4;
  std::atomic<int> alive{0};
  std::vector<std::thread> owners;
  for (int t = 0; t < Threads; ++t) {
    owners.emplace_back([&, t] {
      for (int i = 0; i < GetParam().objectsEach; ++i) {
        SmartPointer<Dispatcher> bus;
        bus.Attach(new Dispatcher());
        {
          SmartPointer<TickingModule> module;
          module.Attach(new TickingModule(api, EndlessType, alive));
          ASSERT_TRUE(bus->Connect("endless", static_cast<ISystemObject*>(module)));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(700 + (i * 37 + t * 11) % 600));
        GetParam().letGo(*bus);
      }
    });
  }
  for (std::thread& owner : owners) owner.join();
  EXPECT_EQ(alive.load(), 0);
  // Every time-out was withdrawn with its state.
  EXPECT_EQ(g_Timers.PendingCount(), 0u);
  api->Stop();
}

INSTANTIATE_TEST_SUITE_P(Ways, SystemObjectLetGo,
                         ::testing::Values(LetGoCase{"Cleared", [](Dispatcher& bus) { bus.Clear(); }, 150},
                                           LetGoCase{"DisconnectedThenCleared",
                                                     [](Dispatcher& bus) {
                                                       bus.Disconnect("endless");
                                                       bus.Clear();
                                                     },
                                                     50}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(SystemObjectLifetime, AnObjectLetGoPastTheStopsDeadlineIsNamedAndFreedOnceItComesBack) {
  SmartPointer<KernelApi> api = MachinesKernel();
  std::atomic<int> alive{0};
  std::promise<void> release;
  SmartPointer<Dispatcher> bus;
  bus.Attach(new Dispatcher());
  std::future<void> entered;
  {
    SmartPointer<HeldModule> module;
    module.Attach(new HeldModule(api, release.get_future().share(), alive));
    entered = module->entered.get_future();
    ASSERT_TRUE(bus->Connect("held", static_cast<ISystemObject*>(module)));
  }
  SmartPointer<RequestDispatcher> driver;
  driver.Attach(new RequestDispatcher());
  driver->InitDispatcher("driver", bus);
  driver->SendEvent("held", Hold, 1, 0);
  ASSERT_EQ(entered.wait_for(Testing::HangGuard), std::future_status::ready);
  std::vector<StopBound::Object> notStopped;
  {
    StopBound bound(std::chrono::milliseconds(0));
    bus->Clear();
    notStopped = bound.GetNotStopped();
  }
  ASSERT_EQ(notStopped.size(), 1u);
  EXPECT_EQ(notStopped[0].type, HeldType);
  EXPECT_EQ(notStopped[0].address, "held");
  EXPECT_EQ(alive.load(), 1);  // its worker is still inside it
  driver.Release();
  bus.Release();
  release.set_value();
  auto const limit = std::chrono::steady_clock::now() + Testing::HangGuard;
  while (alive.load() > 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(alive.load(), 0);
  api->Stop();
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
