#pragma once

// NullMachineContext: an owner for a state machine that runs without a bus object, in engine
// tests and benchmarks (machine->Start(context)). Every callback does nothing; the type is
// "Test.Context" and the address "7" unless given. Derive from it to record the callbacks a
// test looks at, as the engine tests' RecordingContext does.
//
// Threading: the callbacks keep no state and may come from any thread (the timers pool calls
// RaiseTimeOut on its own). The destructor withdraws the context's time-out from the timers
// pool and waits for one that is firing, so a context may go while its machine's timer runs;
// a derived class whose callbacks use members of its own does the same in its own destructor,
// before they go.

#include <string>
#include <utility>

#include "kernel/api/objectbase.h"
#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel::Testing {

class NullMachineContext : public Exportable<IStateMachineContext> {
 public:
  explicit NullMachineContext(std::string type = "Test.Context", std::string address = "7")
      : type(std::move(type)), address(std::move(address)) {}
  ~NullMachineContext() override;

  char const* GetType() const override { return type.c_str(); }
  char const* GetUnicalId() const override { return address.c_str(); }
  bool ProcessMessage(IMessage*) override { return false; }
  void SetRequestDispatcher(char const*, IRequestDispatcher*) override {}
  void SetMqController(char const*, IMqController*) override {}
  void SetUnicalId(char const*) override {}
  IRequestDispatcher* GetRequestDispatcher() override { return nullptr; }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }
  IExportable* SetPlatformApiEndpoint(char const*, IExportable*) override { return nullptr; }

  void RaiseTimeOut() override {}
  void SetFilter(bool, IMessageFilter*) override {}
  void SetOutboxFilter(IMessageFilter*, char const*, char const*) override {}
  void OnTransition(short, short, IMessage*) override {}
  void OnMachineStarted() override {}
  void OnMachineStopped() override {}
  void RegisterTransition(char const*, char const*, unsigned int) override {}
  // No time-out override: -1.
  int GetTimeOutOvveride() override { return -1; }

 private:
  std::string const type;
  std::string const address;
};

}  // namespace Corvantis::Framework::Kernel::Testing
