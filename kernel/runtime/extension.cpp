/*
 * Backs a unit with a shared library from the system root. Load opens the file, looks up its two
 * exports, has the metadata export deliver a data source and adds the hives to the registry only
 * after validation. CreateInstance works through the pointer that Load kept, so without a
 * successful look-up it gives null.
 */
#include "kernel/runtime/extension.h"

#include <dlfcn.h>

#include <utility>

#include "kernel/api/ikernelapi.h"
#include "kernel/core/exceptions.h"
#include "kernel/registry/registry.h"
#include "kernel/runtime/validatedatasource.h"
#include "kernel/unit/ivendordatasource.h"

namespace Corvantis::Framework::Kernel {

Extension::Extension(std::string name) : ExtensionBase(std::move(name)) {}

// The function pointer goes before the base closes the library it points into.
Extension::~Extension() {
  createInstance = nullptr;
}

int Extension::Load(std::string const& systemRoot, IKernelApi* api) {
  std::string path = systemRoot + "/" + name + ".so";
  handle = dlopen(path.c_str(), RTLD_LAZY);
  // StandardFactory goes on to try a package only after UnitAbsent, while UnitUnusable ends its
  // attempt, so the two codes must stay apart.
  if (!handle) return UnitAbsent;

  auto queryVendorMetaData =
      UnitExports::Find<UnitExports::QueryVendorMetaDataFunction>(handle, UnitExports::QueryVendorMetaData);
  createInstance =
      UnitExports::Find<UnitExports::CreateInstanceFunction>(handle, UnitExports::CreateInstance);
  // A missing CreateInstance does not fail the load: such a unit still contributes its metadata.
  if (!queryVendorMetaData) return UnitUnusable;

  SmartPointer<IRegistryDataSource> source;
  try {
    source.Attach(queryVendorMetaData(handle, api));
  } catch (KernelException const& e) {
    // The caught text is data, not a format.
    throw KernelException(std::string("Error loading metadata from : ") + name + ". Details: " + e.what());
  }
  if (!source) return UnitUnusable;

  SmartPointer<IRegistry> registry;
  registry.Attach(api->GetRegistry());
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  try {
    hives.Attach(ValidateDataSource(source, MetadataLabels::ModuleMetadata, path));
  } catch (KernelException const& e) {
    throw KernelException(std::string("Metadata validation error : ") + name + ". Details: " + e.what());
  }
  registry->AddHives(hives);
  return UnitLoaded;
}

IObject* Extension::CreateInstance(IKernelApi* api) {
  return createInstance ? createInstance(api) : nullptr;
}

}  // namespace Corvantis::Framework::Kernel
