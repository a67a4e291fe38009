#pragma once

// Stand-ins for the tests of the state-machine engine: an owner that records every call the
// machine makes, and registries with a small protocol set and machine descriptions read from
// TreeText. The fakes that other folders share (send handles, the null context) are in
// testing/.
//
// Threading: RecordingContext may be called from any thread (the machine's time-outs come
// from the timer thread) and guards its record with a mutex; the rest is free functions and
// constants.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/api/objectbase.h"
#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/engine/timerspool.h"
#include "kernel/messages/messagefilter.h"
#include "testing/basics.h"
#include "testing/nullmachinecontext.h"
#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel::EngineTesting {

// Kernel = 0 and Probe = 0x70; Probe.Stray names no message and resolves to 0x700000.
inline constexpr char Protocols[] = R"(<root>: Kernel/Protocols
Kernel : 0
  Messages
    TimeOut : 1
    Start : 3
    Stop : 4
    HandlerError : 18
    Shift : 19
    ResetWait : 20
Probe : 0x70
  Messages
    Ping : 1
    Pong : 2
    Ask : 3
    Answer : 4
    Fail : 5
    Noise : 6
Other : 0x71
  Messages
    Ping : 1
)";

// The codes of Protocols.
namespace Code {
inline constexpr unsigned int TimeOut = 1, Start = 3, Stop = 4, Shift = 19, ResetWait = 20;
inline constexpr unsigned int Probe = 0x700000, Ping = 0x700001, Pong = 0x700002, Ask = 0x700003,
                              Answer = 0x700004, Fail = 0x700005, Noise = 0x700006;
inline constexpr unsigned int OtherPing = 0x710001;
}  // namespace Code

// The protocols, then the given machine descriptions, in one registry with a reflection
// connected to it.
struct EngineRegistry : Testing::ReflectedRegistry {
  explicit EngineRegistry(char const* machines = nullptr)
      : ReflectedRegistry({Protocols, machines ? machines : ""}) {}
};

// The codes of a filter, in the order added; "null" for no filter.
inline std::string Codes(IMessageFilter* filter) {
  if (!filter) return "null";
  std::string text;
  for (int i = 0; i < filter->GetCount(); ++i)
    text += (i ? "," : "") + Testing::HexCode(static_cast<unsigned int>(filter->GetItem(i)));
  return "{" + text + "}";
}

// The object that an Exportable value holds, for comparison only: no reference is kept.
inline IExportable* HeldObject(IVariant* value) {
  SmartPointer<IExportable> object;
  object.Attach(Variant::ConvertTo<IExportable*>(value));
  return object;
}

// Records every call of the machine as one line of text, in order.
class RecordingContext : public Testing::NullMachineContext {
 public:
  // Runs inside OnTransition, for tests of failing compiled handlers.
  std::function<void(short, short, IMessage*)> onTransition;
  // Handed out once each by GetTimeOutOvveride, in order; -1 afterwards.
  std::vector<int> overrides;

  // A machine's time-out may still be firing into this context: withdraw it and wait for
  // a call under way before the members it uses go.
  ~RecordingContext() override { g_Timers.RemoveTimerAndWait(this); }

  void RaiseTimeOut() override {
    {
      std::lock_guard<std::mutex> guard(lock);
      ++timeOuts;
    }
    raised.notify_all();
  }
  void SetFilter(bool postpone, IMessageFilter* filter) override {
    Log(std::string("SetFilter ") + (postpone ? "postpone " : "drop ") + EngineTesting::Codes(filter));
  }
  void SetOutboxFilter(IMessageFilter* filter, char const* oldState, char const* newState) override {
    Log("SetOutboxFilter " + EngineTesting::Codes(filter) + " " + oldState + " " + newState);
  }
  void OnTransition(short from, short to, IMessage* message) override {
    Log("OnTransition " + std::to_string(from) + " " + std::to_string(to));
    if (onTransition) onTransition(from, to, message);
  }
  void OnMachineStarted() override { Log("OnMachineStarted"); }
  void OnMachineStopped() override { Log("OnMachineStopped"); }
  void RegisterTransition(char const* from, char const* to, unsigned int code) override {
    Log(std::string("RegisterTransition ") + from + " " + to + " " + Testing::HexCode(code));
  }
  int GetTimeOutOvveride() override {
    std::lock_guard<std::mutex> guard(lock);
    if (overrides.empty()) return -1;
    int const value = overrides.front();
    overrides.erase(overrides.begin());
    return value;
  }

  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> guard(lock);
    return calls;
  }
  // The calls so far, and a fresh record from here on.
  std::vector<std::string> TakeCalls() {
    std::lock_guard<std::mutex> guard(lock);
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }
  bool WaitForTimeOuts(int count) {
    std::unique_lock<std::mutex> guard(lock);
    return raised.wait_for(guard, Testing::HangGuard, [&] { return timeOuts >= count; });
  }
  int TimeOuts() {
    std::lock_guard<std::mutex> guard(lock);
    return timeOuts;
  }

 private:
  void Log(std::string line) {
    std::lock_guard<std::mutex> guard(lock);
    calls.push_back(std::move(line));
  }

  std::mutex lock;
  std::condition_variable raised;
  std::vector<std::string> calls;
  int timeOuts = 0;
};

}  // namespace Corvantis::Framework::Kernel::EngineTesting
