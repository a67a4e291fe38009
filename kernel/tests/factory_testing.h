#pragma once

// Stand-ins and helpers of the unit-loading tests: a kernel facade that offers what units
// use of it (a registry and vendor sources), the system roots that the fixture units are
// built into, and a player stand-in.

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "kernel/core/exceptions.h"
#include "kernel/api/ikernelapi.h"
#include "kernel/api/objectbase.h"
#include "kernel/registry/registry.h"
#include "kernel/registry/registrykeywrapper.h"
#include "kernel/runtime/playercreator.h"
#include "kernel/unit/vendordatasource.h"

namespace Corvantis::Framework::Kernel::FactoryTesting {

// The system roots of the fixture units (kernel/tests/fixtures).
inline std::string FixtureRoot(char const* name) {
  return std::string(CORVANTIS_FACTORY_FIXTURES) + "/" + name;
}
inline std::string const UnitsRoot = FixtureRoot("units");
inline std::string const SchemePresentRoot = FixtureRoot("schemehost-present");
inline std::string const SchemeNoExportRoot = FixtureRoot("schemehost-noexport");
inline std::string const SchemeUnopenableRoot = FixtureRoot("schemehost-unopenable");
inline std::string const SchemeMissingRoot = FixtureRoot("schemehost-missing");

// A kernel facade with its own registry; the operations that units do not use throw.
class FakeKernelApi : public Exportable<IKernelApi> {
 public:
  FakeKernelApi() { registry.Attach(new Registry()); }

  IVendorDataSource* CreateVendorDataSource() override { return new VendorDataSource(); }
  IRegistry* GetRegistry() override { return registry.Copy(); }

  IStateMachine* LoadStateMachine(char const*) override { Unused(); }
  IFactory* GetStandardFactory() override { Unused(); }
  IApplicationHost* StartApplication(IFactory*, IUnicalIdGenerator*, int, char**) override { Unused(); }
  IEnumeration<IRegistryHive*>* ParseTreeText(char const*) override { Unused(); }
  void Stop() override { Unused(); }
  IProtocolReflection* GetReflector() override { Unused(); }
  void LoadTreeTextDataSource(char const*) override { Unused(); }
  IEnumeration<IRegistryHive*>* LoadTreeTextFile(char const*) override { Unused(); }
  IEnumeration<IRegistryHive*>* LoadYbcFile(char const*) override { Unused(); }
  void WriteYbcFile(char const*, IEnumeration<IRegistryHive*>*) override { Unused(); }
  void LoadYbcDataSource(char const*) override { Unused(); }
  void WriteTreeTextFile(char const*, IEnumeration<IRegistryHive*>*) override { Unused(); }
  void LoadPackage(char const*) override { Unused(); }

  // The key at path, or an empty wrapper.
  RegistryKeyWrapper Key(char const* path) { return RegistryKeyWrapper::Adopt(registry->Open(path, false)); }
  bool HasKey(char const* path) { return !Key(path).IsEmpty(); }

 private:
  [[noreturn]] static void Unused() { throw std::logic_error("not offered to units in these tests"); }

  SmartPointer<IRegistry> registry;
};

// The object that the player stand-in creates: its type tells the unit it plays.
class PlayerStandIn : public Exportable<IObject> {
 public:
  explicit PlayerStandIn(char const* unit) : type(std::string("Player:") + unit) {}
  char const* GetType() const override { return type.c_str(); }
  char const* GetUnicalId() const override { return ""; }
  bool ProcessMessage(IMessage*) override { return true; }

 private:
  std::string type;
};

inline IObject* CreatePlayerStandIn(char const* unit, IKernelApi*) {
  return new PlayerStandIn(unit);
}

// Installs the player stand-in for one scope.
class PlayerStandInScope {
 public:
  PlayerStandInScope() : previous(InstallPlayerCreator(&CreatePlayerStandIn)) {}
  ~PlayerStandInScope() { InstallPlayerCreator(previous); }
  PlayerStandInScope(PlayerStandInScope const&) = delete;
  PlayerStandInScope& operator=(PlayerStandInScope const&) = delete;

 private:
  PlayerCreator previous;
};

// The type of the object, or "<none>"; the object is released.
inline std::string TypeOf(IObject* adopted) {
  SmartPointer<IObject> object;
  object.Attach(adopted);
  return object ? object->GetType() : "<none>";
}

// The text of the KernelException that call throws, or "<no exception>".
template <class Call>
std::string KernelErrorOf(Call&& call) {
  try {
    call();
  } catch (KernelException const& e) {
    return e.what();
  }
  return "<no exception>";
}

// A fixture library opened by the test itself, to reach its probe functions. The loader
// hands back the very library that the kernel opened from the same path.
class FixtureLibrary {
 public:
  explicit FixtureLibrary(std::string const& path) : handle(dlopen(path.c_str(), RTLD_NOW)) {
    if (!handle) throw std::runtime_error(dlerror());
  }
  ~FixtureLibrary() { dlclose(handle); }
  FixtureLibrary(FixtureLibrary const&) = delete;
  FixtureLibrary& operator=(FixtureLibrary const&) = delete;

  template <class Function>
  Function Get(char const* name) const {
    void* symbol = dlsym(handle, name);
    if (!symbol) throw std::runtime_error(std::string("no export ") + name);
    return reinterpret_cast<Function>(symbol);
  }

 private:
  void* handle;
};

}  // namespace Corvantis::Framework::Kernel::FactoryTesting
