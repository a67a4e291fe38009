#pragma once

// The application's main host object: the kernel creates it on the top bus and gives it a
// child bus, in which it is "master". It creates the modules named on the command line
// there, starts them, serves the Kernel.Host protocol to every object of that bus, and
// ends the application with the exit code that its modules or its own failures leave.

#include <chrono>
#include <string>
#include <vector>

#include "kernel/api/ikernelapi.h"
#include "kernel/api/objectbase.h"
#include "modules/host/departurewatch.h"
#include "modules/host/exitstatus.h"

namespace Corvantis::Framework::Kernel::Host {

inline constexpr char UnitName[] = "Corvantis.Framework.Kernel.Host";
// The address under which the objects of the child bus reach their host object.
inline constexpr char MasterAddress[] = "master";
// The command-line option that names the module or modules to run.
inline constexpr char ModuleOption[] = "module";
// The registry key that the console host reads the exit code and its text from.
inline constexpr char EnvironmentKey[] = "Kernel/Host/Environment";

class Machine : public ObjectBase<ICoreObject> {
 public:
  // interval: how often the modules' presence is looked at once they run.
  explicit Machine(IKernelApi* api, std::chrono::milliseconds interval = std::chrono::milliseconds(20));
  ~Machine() override;

  bool ProcessMessage(IMessage* message) override;
  bool IsGenerationSupported(int generation) override;
  bool IsProtocolSupported(char const* protocol, int generation) override;
  void OnConnected() override;

 private:
  // Each returns what ProcessMessage returns: true once the object has left its bus.
  bool OnStart();
  bool OnModuleFailed(IMessage* report);
  bool Close();

  void OnSetExitCode(IMessage* request);
  void OnGetCommandLineOption(IMessage* request);
  void OnCreateInstance(IMessage* request);
  void OnCreateObserver(IMessage* request);
  void OnCreateLogicBus(IMessage* request);
  // Sends answer to the sender of request, on the bus that request came by.
  void Reply(IMessage* request, IMessage* answer);
  void ReplyFail(IMessage* request);
  void WriteEnvironment();

  SmartPointer<IKernelApi> api;
  ExitStatus status;
  bool started = false;
  DepartureWatch watch;
};

}  // namespace Corvantis::Framework::Kernel::Host
