#pragma once

// The base of the fixture units that tests start as an application's main object: reads
// its options from the command-line record, writes the exit code the way a host object
// does, and leaves its bus.

#include <string>

#include "kernel/api/ikernelapi.h"
#include "kernel/api/objectbase.h"
#include "kernel/core/exceptions.h"
#include "kernel/core/variant.h"
#include "kernel/core/visibility.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/registry/registry.h"
#include "kernel/unit/ivendordatasource.h"
#include "kernel/unit/unitmetadata.h"

namespace Corvantis::Framework::Kernel::BusFixtures {

class MainObject : public ObjectBase<ICoreObject> {
 public:
  MainObject(char const* type, IKernelApi* api) : ObjectBase<ICoreObject>(type), api(api) {}

  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }

 protected:
  void OnConnected() override {
    SmartPointer<IMessageFilter> all;
    all.Attach(MakeMessageFilter({0}));
    requestDispatcher->SetFilter(all);
  }

  // The text of option name, or the empty text.
  std::string Option(char const* name) {
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    SmartPointer<IRegistryKey> options;
    options.Attach(registry->Open("Kernel/Host/CommandLine/Options", true));
    SmartPointer<IVariant> value;
    value.Attach(options->GetSubKeyValue(name));
    return value ? Variant::ConvertTo<std::string>(value) : std::string();
  }

  void WriteEnvironment(char const* name, Variant value) {
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    SmartPointer<IRegistryKey> environment;
    environment.Attach(registry->Open("Kernel/Host/Environment", true));
    environment->SetSubKeyValue(name, &value);
  }

  // The exit code of option "exit" (0 when absent) and the details of option "details".
  void WriteExit() {
    std::string const code = Option("exit");
    WriteEnvironment("ExitCode", Variant(code.empty() ? 0 : std::stoi(code)));
    WriteEnvironment("ErrorDetails", Variant(Option("details")));
  }

  // Removes the object from its bus; the result is the object's "finished" answer.
  bool Leave() {
    Disconnect();
    return true;
  }

  SmartPointer<IKernelApi> api;
};

// What every unit library exports besides CreateInstance.
inline IVendorDataSource* QueryOwnMetaData(IKernelApi* api) {
  SmartPointer<IVendorDataSource> source;
  source.Attach(api->CreateVendorDataSource());
  source->ConnectData(metadata, static_cast<int>(metadata_size));
  return source.Detach();
}

}  // namespace Corvantis::Framework::Kernel::BusFixtures

// The two exports of a fixture unit whose object is the class Object.
#define CORVANTIS_BUS_FIXTURE_EXPORTS(Object)                                            \
  extern "C" {                                                                           \
  CORVANTIS_EXPORT Corvantis::Framework::Kernel::IVendorDataSource* QueryVendorMetaData( \
      void*, Corvantis::Framework::Kernel::IKernelApi* api) {                            \
    return Corvantis::Framework::Kernel::BusFixtures::QueryOwnMetaData(api);             \
  }                                                                                      \
  CORVANTIS_EXPORT Corvantis::Framework::Kernel::IObject* CreateInstance(                \
      Corvantis::Framework::Kernel::IKernelApi* api) {                                   \
    return new Object(api);                                                              \
  }                                                                                      \
  }
