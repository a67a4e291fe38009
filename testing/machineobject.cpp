/*
 * Drives one state machine from bus messages. Methods that touch the machine take the mutex, which
 * is not recursive, so callbacks the machine makes from within them must not lock it again. The
 * stopped flag carries the machine's end from OnMachineStopped to the result of ProcessMessage,
 * where true means leaving the bus.
 */
#include "testing/machineobject.h"

#include "kernel/core/variant.h"
#include "kernel/engine/timerspool.h"
#include "kernel/messages/kernelprotocol.h"
#include "testing/basics.h"

namespace Corvantis::Framework::Kernel::Testing {

MachineObject::MachineObject(char const* type, IStateMachine* machine, BusLog* log)
    : ObjectBase<ISystemObject>(type), machine(machine), log(log) {}

MachineObject::~MachineObject() {
  g_Timers.RemoveTimerAndWait(this);
}

void MachineObject::Shutdown() {
  std::lock_guard<std::mutex> guard(lock);
  if (machine && machine->GetIsStarted()) machine->Stop();
  machine.Release();
}

void MachineObject::Inspect(std::function<void(IStateMachine*)> const& inspect) {
  std::lock_guard<std::mutex> guard(lock);
  // The lock is held here, so inspect must not call ContextText or Shutdown on this object.
  inspect(machine);
}

std::string MachineObject::ContextText(char const* name) {
  std::lock_guard<std::mutex> guard(lock);
  if (!machine) return "none";
  SmartPointer<IVariant> value;
  value.Attach(machine->GetContextVariable(name));
  return value ? Variant::ConvertTo<std::string>(value) : "none";
}

bool MachineObject::ProcessMessage(IMessage* message) {
  std::lock_guard<std::mutex> guard(lock);
  if (stopped || !machine) return true;
  machine->HandleEvent(message, requestDispatcher);
  return stopped;
}

void MachineObject::OnConnected() {
  std::lock_guard<std::mutex> guard(lock);
  // A repeated connect leaves a running machine alone, and one that has ended is not started
  // again.
  if (machine && !machine->GetIsStarted() && !stopped) machine->Start(this);
}

void MachineObject::RaiseTimeOut() {
  if (stopped) return;
  // Sent as a message, so the machine handles the time-out in ProcessMessage, under the lock this
  // thread does not take.
  SendEventRd(address.c_str(), Protocol::G1::Codes::TimeOut, 1, 0);
}

void MachineObject::OnMachineStopped() {
  stopped = true;
  if (log) log->Add(address + " stopped");
}

void MachineObject::RegisterTransition(char const* from, char const* to, unsigned int code) {
  if (log) log->Add(address + " " + from + " -> " + to + " on " + HexCode(code));
}

}  // namespace Corvantis::Framework::Kernel::Testing
