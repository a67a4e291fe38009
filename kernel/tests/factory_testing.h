#pragma once

// Stand-ins and helpers of the unit-loading tests: the system roots that the fixture units
// are built into and a player stand-in. The kernel facade they load units with is
// Testing::NullKernelApi (testing/nullkernelapi.h).
//
// Threading: used by the test's thread; PlayerStandInScope installs the stand-in for the
// whole process while it lasts.

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "kernel/api/objectbase.h"
#include "kernel/core/exceptions.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/runtime/factory.h"
#include "kernel/runtime/playercreator.h"
#include "testing/basics.h"
#include "testing/nullkernelapi.h"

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

// A fresh factory over its own registry, with its system root set.
struct FactoryUnderTest {
  explicit FactoryUnderTest(std::string const& root = UnitsRoot) {
    api.Attach(new Testing::NullKernelApi(Testing::NullKernelApi::Unoffered::Throw));
    factory.Attach(new StandardFactory(api));
    factory->SetSystemRoot(root.c_str());
  }

  // Merges the TreeText text into the registry.
  void Merge(std::string const& text) {
    SmartPointer<IRegistryDataSource> source;
    source.Attach(new TreeTextDataSource(text));
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    registry->AddSource(source);
  }

  SmartPointer<Testing::NullKernelApi> api;
  SmartPointer<StandardFactory> factory;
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

// The text of the KernelException that a call throws: ThrownText<KernelException>(call).
using Testing::ThrownText;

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
