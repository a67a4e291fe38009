#pragma once

// The application's main host object: the kernel creates it on the top bus and gives it a
// child bus, in which it is "master". It creates the modules named on the command line
// there, starts them, serves the Kernel.Host protocol to every object of that bus, and
// ends the application with the exit code that its modules or its own failures leave.

#include <chrono>
#include <map>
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
// The command-line options that name a scheme to bring up (scheme.cpp).
inline constexpr char SchemeOption[] = "scheme";
inline constexpr char SchemeIdOption[] = "schemeid";
inline constexpr char SchemeFileOption[] = "schemefile";
inline constexpr char ConfigFileOption[] = "configfile";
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
  // -- the scheme named on the command line (scheme.cpp) --
  // Creates the scheme loader and asks it for the scheme, the modules given beside it
  // running already; true when the object has left its bus because that failed.
  bool StartScheme(IMqController* bus, std::vector<std::string> const& modules);
  // The scheme is up: from now on the application ends when its instances have all left.
  void OnSchemeCreated();
  // The loader's Fail ends the application with its error number and text.
  bool OnSchemeFailed(IMessage* report);
  bool IsSchemeLoader(IMessage* message) const;
  // Sends answer to the sender of request, on the bus that request came by.
  void Reply(IMessage* request, IMessage* answer);
  void ReplyFail(IMessage* request);
  // "Module <address> (<type>)" for an object this host created, "Module <address>" for any
  // other: the start of every text that names a module of the application.
  std::string ModuleText(char const* address) const;
  // Leaves the exit code and its text where the console host reads them; only the host
  // object that the console host started does, not one loaded as a module under test.
  void WriteEnvironment();

  SmartPointer<IKernelApi> api;
  ExitStatus status;
  bool started = false;
  DepartureWatch watch;
  // The scheme loader's address, and the modules and scheme instances to watch once the
  // scheme is up.
  std::string schemeLoader;
  std::vector<std::string> watched;
  // The type of every object this host created, by its address.
  std::map<std::string, std::string> createdTypes;
};

}  // namespace Corvantis::Framework::Kernel::Host
