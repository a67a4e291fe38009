// Module objects whose state times out every millisecond stop and go while the timers pool is
// raising their time-outs: the pool must never enter an object that has gone. Under the
// sanitizers a call into a freed object is reported; here it is looked for thousands of times.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kernel/runtime/kernelapi.h"
#include "modulebase/systemobject.h"
#include "testing/basics.h"
#include "testing/registryfixture.h"
#include "testing/requestdispatchers.h"

namespace Corvantis::Framework::Kernel {
namespace {

constexpr char TickingType[] = "Test.Ticking";

// Ticking times out after 1 ms and comes back to itself, so its time-out is armed again and
// again until Stop ends the machine.
constexpr char TickingMachine[] = R"(<root>: Kernel/Protocols
Kernel : 0
  Messages
    TimeOut : 1
    Stop : 4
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
)";

// A module without handlers of its own that counts the objects still alive.
class TickingModule : public SystemObject<TickingModule, ISystemObject, void (TickingModule::*)(IMessage*),
                                          IProtocolEndPoint> {
 public:
  TickingModule(IKernelApi* api, std::atomic<int>& alive) : SystemObject(TickingType, api), alive(alive) {
    ++alive;
  }
  ~TickingModule() override { --alive; }

 private:
  std::atomic<int>& alive;
};

TEST(SystemObjectLifetime, ObjectsStoppedWhileTheirTimeOutsFireAreNeverEnteredOnceGone) {
  SmartPointer<KernelApi> api;
  api.Attach(new KernelApi());
  {
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    Testing::MergeTreeText(registry, TickingMachine);
  }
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
        module.Attach(new TickingModule(api, alive));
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

}  // namespace
}  // namespace Corvantis::Framework::Kernel
