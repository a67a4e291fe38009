#pragma once

// MachineObject: what a state-machine-driven module does for its machine, cut down to what
// the engine calls, for running declarative machines on a real bus. It starts its machine when
// connected, hands it one message at a time, sends its time-outs to itself as Kernel.TimeOut
// and leaves the bus once the machine has stopped. With a BusLog it writes every transition
// the machine reports as "<address> <from> -> <to> on <hex code>" and its end as
// "<address> stopped". MachineFactory (testing/machinefactory.h) makes them by type.
//
// Threading: the bus's receiver thread calls ProcessMessage and OnConnected; the timers pool
// calls RaiseTimeOut on its own thread. The machine is touched only under the object's mutex,
// which a test shares through Inspect, ContextText and Shutdown. Call Shutdown once the bus
// has stopped: it breaks the machine's hold on its owner.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "kernel/api/istatemachine.h"
#include "kernel/api/objectbase.h"
#include "testing/buslog.h"

namespace Corvantis::Framework::Kernel::Testing {

class MachineObject : public ObjectBase<ISystemObject> {
 public:
  // Holds a reference to machine; without one the object leaves the bus on its first
  // message. log may be null.
  MachineObject(char const* type, IStateMachine* machine, BusLog* log = nullptr);
  // A time-out may still be firing into this object: withdraws it and waits for it first.
  ~MachineObject() override;

  // Stops and lets go of the machine.
  void Shutdown();
  // Runs inspect with the machine (null after Shutdown), between two messages.
  void Inspect(std::function<void(IStateMachine*)> const& inspect);
  // The text of the machine's context variable; "none" when it has none.
  std::string ContextText(char const* name);

  bool ProcessMessage(IMessage* message) override;
  void OnConnected() override;
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }

  void RaiseTimeOut() override;
  void SetFilter(bool postpone, IMessageFilter* filter) override {
    ObjectBase<ISystemObject>::SetFilter(postpone, filter);
  }
  void SetOutboxFilter(IMessageFilter*, char const*, char const*) override {}
  void OnTransition(short, short, IMessage*) override {}
  void OnMachineStarted() override {}
  void OnMachineStopped() override;
  void RegisterTransition(char const* from, char const* to, unsigned int code) override;
  int GetTimeOutOvveride() override { return -1; }

 private:
  std::mutex lock;
  SmartPointer<IStateMachine> machine;
  BusLog* const log;
  // Set by the machine (under lock), read by the timers pool without it.
  std::atomic<bool> stopped{false};
};

}  // namespace Corvantis::Framework::Kernel::Testing
