/*
 * Supplies the objects of a unit described by metadata, either through the scheme host library or
 * as players. LoadSchemeLoader binds the library's creation function and merges its metadata into
 * the registry, while LoadStateMachinePlayer binds nothing. CreateInstance then goes by whether
 * createInstanceEx is set.
 */
#include "kernel/runtime/declarativemodulebase.h"

#include <dlfcn.h>

#include <cstdio>
#include <utility>

#include "kernel/core/exceptions.h"
#include "kernel/registry/ioplatformapi.h"
#include "kernel/registry/registry.h"
#include "kernel/runtime/playercreator.h"
#include "kernel/runtime/validatedatasource.h"
#include "kernel/unit/ivendordatasource.h"

namespace Corvantis::Framework::Kernel {

DeclarativeModuleBase::DeclarativeModuleBase(std::string name) : ExtensionBase(std::move(name)) {}

IObject* DeclarativeModuleBase::CreateInstance(IKernelApi* api) {
  if (createInstanceEx) return createInstanceEx(api, name.c_str());
  return CreatePlayer(name.c_str(), api);
}

int DeclarativeModuleBase::LoadSchemeLoader(std::string const& root, IKernelApi* api, IRegistry* registry) {
  std::string path = root + SchemeHostLibraryFile;
  handle = dlopen(path.c_str(), RTLD_LAZY);
  // A file that is there but no loadable library leaves the unit to the player.
  if (!handle) return ReturnOkIfFileExists(path);

  auto queryVendorMetaData =
      UnitExports::Find<UnitExports::QueryVendorMetaDataFunction>(handle, UnitExports::QueryVendorMetaData);
  createInstanceEx =
      UnitExports::Find<UnitExports::CreateInstanceExFunction>(handle, UnitExports::CreateInstanceEx);
  // This return and the next leave handle set, so the library stays with the unit and is closed
  // with it.
  if (!queryVendorMetaData || !createInstanceEx) return UnitUnusable;

  SmartPointer<IRegistryDataSource> source;
  source.Attach(queryVendorMetaData(handle, api));
  if (!source) return UnitUnusable;

  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  // Throws on metadata that fails validation, before AddHives runs, so the registry takes nothing
  // from such a library.
  hives.Attach(ValidateDataSource(source, MetadataLabels::SchemeHostMetadata, path));
  registry->AddHives(hives);
  // The scheme host's objects may live anywhere in the process: its library is never closed.
  handle = nullptr;
  return UnitLoaded;
}

int DeclarativeModuleBase::LoadStateMachinePlayer(std::string const&, IKernelApi*, IRegistry*) {
  handle = nullptr;
  return UnitLoaded;
}

int ReturnOkIfFileExists(std::string const& path) {
  SmartPointer<Io::IIoPlatformApi> p = Io::Platform.Get();
  if (!p) throw NullReferenceException("p");
  FILE* file = nullptr;
  // A null file counts as absent even when the call reports success, so fclose below gets a real
  // file.
  if (p->fopen_s(&file, path.c_str(), "rb") != 0 || !file) return UnitAbsent;
  p->fclose(file);
  return UnitLoaded;
}

}  // namespace Corvantis::Framework::Kernel
