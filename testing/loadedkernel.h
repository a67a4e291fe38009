#pragma once

// The kernel library as its users reach it: loaded by file name from the output folder,
// entered through its exported functions, applications started in a fixture system root.
//
// Threading: one thread loads and unloads the library; the functions it hands out are the
// kernel's own, with the kernel's contracts.

#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/api/iapplicationhost.h"
#include "kernel/api/ifactory.h"
#include "kernel/api/ikernelapi.h"
#include "kernel/core/variant.h"
#include "kernel/registry/registry.h"
#include "kernel/unit/ivendordatasource.h"
#include "testing/programarguments.h"

namespace Corvantis::Framework::Kernel::Testing {

class LoadedKernel {
 public:
  using LoadFunction = IKernelApi* (*)();
  using UnloadFunction = void (*)();
  using QueryFunction = IVendorDataSource* (*)(void*, IKernelApi*);
  using EndpointFunction = IExportable* (*)(char const*, IExportable*);

  LoadedKernel() {
    char const* bin = std::getenv("CORVANTIS_BIN");
    std::string const path = std::string(bin ? bin : ".") + "/Corvantis.Framework.Kernel.so";
    // The kernel library stays mapped after dlclose (it is linked so): it holds the state of
    // the whole process.
    handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) throw std::runtime_error("cannot load " + path);
    load = reinterpret_cast<LoadFunction>(dlsym(handle, "LoadKernelApi"));
    unload = reinterpret_cast<UnloadFunction>(dlsym(handle, "UnloadKernelApi"));
    query = reinterpret_cast<QueryFunction>(dlsym(handle, "QueryVendorMetaData"));
    endpoint = reinterpret_cast<EndpointFunction>(dlsym(handle, "ApiEndpoint"));
  }
  LoadedKernel(LoadedKernel const&) = delete;
  LoadedKernel& operator=(LoadedKernel const&) = delete;
  ~LoadedKernel() {
    if (handle) dlclose(handle);
  }

  LoadFunction load = nullptr;
  UnloadFunction unload = nullptr;
  QueryFunction query = nullptr;
  EndpointFunction endpoint = nullptr;

 private:
  void* handle = nullptr;
};

// Keeps a unit library that the factory will load mapped when the factory closes it: a test
// holds objects that the unit made (messages it sent, values it wrote) past the factory's
// release of the unit. The factory's own loading is unchanged: it gets the same library.
inline void KeepUnitMapped(std::string const& path) {
  if (void* unit = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE)) dlclose(unit);
}

// The value at path as text, or "<none>"; the value object is let go at once, before the
// library that made it can be closed.
inline std::string RegistryText(IKernelApi* api, char const* path) {
  SmartPointer<IRegistry> registry;
  registry.Attach(api->GetRegistry());
  SmartPointer<IRegistryKey> root;
  root.Attach(registry->Open("", false));
  SmartPointer<IVariant> value;
  value.Attach(root->GetKeyValue(path));
  return value ? Variant::ConvertTo<std::string>(value) : "<none>";
}

}  // namespace Corvantis::Framework::Kernel::Testing
