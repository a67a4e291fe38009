/*
 * Turns a package file into registry content, then chooses what runs the unit. Load validates the
 * whole file before it merges anything, so a bad hive leaves the registry untouched. The unit's
 * name then decides between no binding, the scheme loader and the player.
 */
#include "kernel/runtime/ybcpackage.h"

#include <utility>

#include "kernel/api/ikernelapi.h"
#include "kernel/core/exceptions.h"
#include "kernel/formats/ybcdatasource.h"
#include "kernel/registry/registry.h"
#include "kernel/runtime/validatedatasource.h"

namespace Corvantis::Framework::Kernel {

bool IsProtocolPackage(std::string_view name) {
  // The prefix ends in a dot: "Corvantis.Waymark.A" matches, "Corvantis.Waymark" does not.
  return name.starts_with(ProtocolPackagePrefix);
}

YbcPackage::YbcPackage(std::string name) : DeclarativeModuleBase(std::move(name)) {}

int YbcPackage::Load(std::string const& systemRoot, IKernelApi* api) {
  std::string path = systemRoot + "/" + name + ".ybc";
  try {
    SmartPointer<IRegistryDataSource> source;
    source.Attach(new YbcDataSource(path.c_str()));
    SmartPointer<IEnumeration<IRegistryHive*>> hives;
    hives.Attach(ValidateDataSource(source, MetadataLabels::YbcPackage, path));
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    // Must precede the scheme lookup below, so that a "Kernel/Schemes" entry brought by this file
    // counts.
    registry->AddHives(hives);

    if (IsProtocolPackage(name)) {
      handle = nullptr;
      return UnitLoaded;
    }
    SmartPointer<IRegistryKey> schemes;
    schemes.Attach(registry->Open("Kernel/Schemes", true));
    if (schemes->IsSubKeyExists(name.c_str())) return LoadSchemeLoader(systemRoot, api, registry);
    return LoadStateMachinePlayer(systemRoot, api, registry);
  } catch (KernelException const&) {
    // Other exception types are not caught and leave Load.
    return UnitAbsent;
  }
}

}  // namespace Corvantis::Framework::Kernel
