#pragma once

// A module built on the state-machine module base, with compiled handlers only, and the
// registry its machine comes from: what the module-base tests run on a real bus.

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/messagewrapper.h"
#include "modulebase/systemobject.h"

namespace Corvantis::Framework::Kernel::SystemObjectTesting {

inline constexpr char ModuleType[] = "Test.Module";
inline constexpr char GatedType[] = "Test.Gated";

// Probe (0x70) and Other (0x71) beside the Kernel protocol.
namespace Code {
inline constexpr unsigned int TimeOut = 1, Stop = 4;
inline constexpr unsigned int Probe = 0x700000, Ping = 0x700001, Pong = 0x700002, Ask = 0x700003,
                              Answer = 0x700004, Fail = 0x700005, Noise = 0x700006, Leak = 0x700007;
inline constexpr unsigned int OtherPing = 0x710001;
inline constexpr unsigned int Wide = 0x720000;
}  // namespace Code

// Idle -Ping/Ask-> Busy -Pong-> Idle; Idle -Fail/Noise/Leak-> Idle; Idle -Answer-> Waiting
// (a time-out far beyond any test) -TimeOut-> Idle; Stop ends the machine from Idle and
// Busy; Noise also leads from Busy to Idle. Ping may send Pong only; Noise and Leak may send
// the Probe protocol only.
//
// Test.Gated has no handlers; its states differ in what their inboxes take. Open takes Ping
// (back to Open), every Wide code (back to Open), Ask (to Closed) and Noise (to Deaf), and
// postpones the rest; Closed takes Pong (back to Closed) and Answer (to Open) and postpones
// the rest; Deaf takes Leak (to Open) and drops the rest.
inline constexpr char ProtocolsAndMachines[] = R"(<root>: Kernel/Protocols
Kernel : 0
  Messages
    TimeOut : 1
    Start : 3
    Stop : 4
Probe : 0x70
  Messages
    Ping : 1
    Pong : 2
    Ask : 3
    Answer : 4
    Fail : 5
    Noise : 6
    Leak : 7
Other : 0x71
  Messages
    Ping : 1
Wide : 0x72
  Messages
    One : 1
<root>: Kernel/StateMachines
Test.Gated
  Options
    StartState : "Open"
  States
    Open
      Transitions : 1
        Kernel.Stop : "End"
        Probe.Ping : "Open"
        Probe.Ask : "Closed"
        Probe.Noise : "Deaf"
        Wide.Default : "Open"
    Closed
      Transitions : 1
        Kernel.Stop : "End"
        Probe.Pong : "Closed"
        Probe.Answer : "Open"
    Deaf
      Transitions : 0
        Kernel.Stop : "End"
        Probe.Leak : "Open"
    End
      IsEndState : True
      Transitions : 0
Test.Module
  Options
    StartState : "Idle"
  States
    Idle
      Transitions : 0
        Kernel.Stop : "End"
        Probe.Answer : "Waiting"
        Probe.Ask : "Busy"
        Probe.Fail : "Idle"
        Probe.Leak : "Idle"
          CanRaise : 1
            Probe.Default
        Probe.Noise : "Idle"
          CanRaise : 1
            Probe.Default
        Probe.Ping : "Busy"
          CanRaise : 1
            Probe.Pong
    Busy
      Transitions : 0
        Kernel.Stop : "End"
        Probe.Pong : "Idle"
        Probe.Noise : "Idle"
          CanRaise : 1
            Probe.Default
    Waiting
      TimeOut : 600000
      Transitions : 0
        Kernel.TimeOut : "Idle"
    End
      IsEndState : True
      Transitions : 0
<root>: Corvantis\Images
Test.Module
  Generations : 2
  Protocols
    Kernel.Console : 1
    Probe : {1, 3}
)";

// What a handler throws when the module is asked to fail.
enum class Failure { Kernel, Standard, Integer };

class TestModule
    : public SystemObject<TestModule, ISystemObject, void (TestModule::*)(IMessage*), IProtocolEndPoint> {
 public:
  explicit TestModule(IKernelApi* api) : SystemObject(ModuleType, api) {}

  void LoadHandlers() override {
    ++loadHandlersCalls;
    // Exact code and protocol on the same transition: only the exact one may run for Ping.
    AddEventHandler("Idle", "Busy", Code::Ping, &TestModule::OnPing);
    AddEventHandler("Idle", "Busy", Code::Probe, &TestModule::OnAnyProbe);
    // A second registration of a key is dropped.
    AddEventHandler("Idle", "Busy", Code::Ping, &TestModule::OnAnyProbe);
    // Code 0 serves whatever the other two keys leave.
    AddEventHandler("Busy", "Idle", 0, &TestModule::OnAnything);
    AddEventHandler("Idle", "Idle", Code::Fail, &TestModule::OnFail);
    AddEventHandler("Idle", "Idle", Code::Noise, &TestModule::OnNoise);
    AddEventHandler("Busy", "Idle", Code::Noise, &TestModule::OnNoise);
    AddEventHandler("Idle", "Idle", Code::Leak, &TestModule::OnLeak);
    AddEventHandler("Idle", "Waiting", Code::Answer, &TestModule::OnAnswer);
  }

  // Handlers run on the receiver thread; the test reads these after it has seen the reports
  // that follow them.
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> guard(callsLock);
    return calls;
  }

  std::atomic<int> loadHandlersCalls{0};
  std::atomic<Failure> failure{Failure::Kernel};
  std::atomic<int> overrideMilliseconds{-1};
  std::atomic<int> lastSendResult{-1};

 private:
  void Record(std::string call) {
    std::lock_guard<std::mutex> guard(callsLock);
    calls.push_back(std::move(call));
  }

  void OnPing(IMessage* message) {
    Record("ping");
    SendEvent(message->GetSourceId(), Code::Pong, 1, 0);
  }
  void OnAnyProbe(IMessage*) { Record("probe"); }
  void OnAnything(IMessage*) { Record("anything"); }
  void OnFail(IMessage*) {
    Record("fail");
    switch (failure.load()) {
      case Failure::Kernel:
        throw KernelException("Сбой обработчика %d", 5);
      case Failure::Standard:
        throw std::runtime_error("standard failure");
      case Failure::Integer:
        throw 42;
    }
  }
  // Outside what the transition may send: a built message, then an event.
  void OnNoise(IMessage* message) {
    Record("noise");
    MessageWrapper stray(Code::OtherPing, 1, 0);
    lastSendResult.store(SendMessage(message->GetSourceId(), stray.GetMessage()));
  }
  void OnLeak(IMessage* message) {
    Record("leak");
    int const allowed = SendEvent(message->GetSourceId(), Code::Answer, 1, 0);
    int const refused = SendEvent(message->GetSourceId(), Code::OtherPing, 1, 0);
    lastSendResult.store(allowed * 10 + refused);
  }
  void OnAnswer(IMessage*) {
    Record("answer");
    OverrideTimeOut(overrideMilliseconds.load());
  }

  std::mutex callsLock;
  std::vector<std::string> calls;
};

// The Test.Gated machine on the module base, without handlers of its own.
class GatedModule
    : public SystemObject<GatedModule, ISystemObject, void (GatedModule::*)(IMessage*), IProtocolEndPoint> {
 public:
  explicit GatedModule(IKernelApi* api) : SystemObject(GatedType, api) {}
};

}  // namespace Corvantis::Framework::Kernel::SystemObjectTesting
