#pragma once

// The C functions that the kernel binds by name in a unit library, with their types. A unit
// library exports them with C linkage and default visibility; Find looks them up.

#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel {

class IKernelApi;
class IObject;
class IVendorDataSource;

namespace UnitExports {

// Required of every unit library: a new vendor source connected to the library's embedded
// metadata, with one reference for the caller. The handle is the library's own.
inline constexpr char QueryVendorMetaData[] = "QueryVendorMetaData";
using QueryVendorMetaDataFunction = IVendorDataSource* (*)(void* handle, IKernelApi* api);

// Optional: a new main object of the module with one reference for the caller. A library
// without it loads but provides no objects.
inline constexpr char CreateInstance[] = "CreateInstance";
using CreateInstanceFunction = IObject* (*)(IKernelApi* api);

// The scheme host's and the player module's creation function: a new object for the named
// unit with one reference for the caller.
inline constexpr char CreateInstanceEx[] = "CreateInstanceEx";
using CreateInstanceExFunction = IObject* (*)(IKernelApi* api, char const* unit);

// Of the modules whose platform functions can be replaced. When apiId names one of the
// module's platform objects ("CommonApi", "FileSystem", "Console"), takes that object out
// and returns it with its reference, then holds api (with a reference of its own, as far as
// it implements the platform interface) or, for a null api, a new default object. For an
// unknown apiId it returns null and changes nothing.
inline constexpr char ApiEndpoint[] = "ApiEndpoint";
using ApiEndpointFunction = IExportable* (*)(char const* apiId, IExportable* api);

// The export name of library (a handle of dlopen) if the library defines it itself, else null.
// dlsym alone also searches the libraries it depends on, and every unit depends on the kernel
// library, which exports QueryVendorMetaData, ApiEndpoint and `metadata` of its own.
void* FindOwn(void* library, char const* name);

template <class Function>
Function Find(void* library, char const* name) {
  return reinterpret_cast<Function>(FindOwn(library, name));
}

}  // namespace UnitExports

}  // namespace Corvantis::Framework::Kernel
