#pragma once

// MachineFactory: the factory of a test's message bus (new MessageBus(factory, ids)) that
// makes a MachineObject for every type, running the machine of that name from the registry.
// Types given a maker of their own (AddMaker: a recorder, a master, an owner) are made by it
// instead. It keeps every machine object it made, so that a test can find one by its address
// and shut them all down once the bus has stopped (ShutdownAll), which breaks the machines'
// hold on their objects. A type without a machine in the registry throws what the kernel's
// machine loader throws for it.
//
// Threading: CreateInstance runs on whatever thread asks the bus for an object; Find and
// ShutdownAll may be called from any thread (one mutex guards what it keeps). Add makers
// before the bus first uses the factory.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/api/ifactory.h"
#include "kernel/core/exportable.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/registry/registry.h"
#include "testing/buslog.h"
#include "testing/machineobject.h"

namespace Corvantis::Framework::Kernel::Testing {

class MachineFactory : public Exportable<IFactory> {
 public:
  // A new object with one reference for the caller.
  using Maker = std::function<IObject*()>;

  // registry and reflection give the machines; log, when given, goes to every machine object.
  MachineFactory(IRegistry* registry, IProtocolReflection* reflection, BusLog* log = nullptr);

  void AddMaker(std::string const& type, Maker make);

  IObject* CreateInstance(char const* type, int generation) override;
  char const* GetSystemRoot() const override { return ""; }
  void SetSystemRoot(char const*) override {}
  bool ColdLoad(char const*, int) override { return true; }
  // No platform-API endpoints: 4.
  int ConnectToApiEndpoint(char const*, IExportable*, char const*) override { return 4; }
  int ConnectToApiEndpoint(char const*, IExportable*, IExportable*) override { return 4; }
  void LoadApplicationPackage(char const*) override {}
  void AddExtension(char const*, IExtension*) override {}
  void Clear() override {}
  bool ActivateLoadedUnit(char const*, int) override { return true; }

  // The machine object connected at address, or null.
  SmartPointer<MachineObject> Find(std::string const& address);
  // Shuts down every machine object made so far and lets go of them.
  void ShutdownAll();

 private:
  SmartPointer<IRegistry> registry;
  SmartPointer<IProtocolReflection> reflection;
  BusLog* const log;
  std::map<std::string, Maker> makers;
  std::mutex lock;
  std::vector<SmartPointer<MachineObject>> made;
};

}  // namespace Corvantis::Framework::Kernel::Testing
