#pragma once

// The C entry points of the kernel library, as its host and the factory look them up.

#include "kernel/api/ikernelapi.h"
#include "kernel/core/exportable.h"
#include "kernel/core/visibility.h"
#include "kernel/unit/ivendordatasource.h"

extern "C" {

// The one kernel object, created on first use, with one reference for the caller.
CORVANTIS_EXPORT Corvantis::Framework::Kernel::IKernelApi* LoadKernelApi();

// Stops the kernel and lets go of the library's reference to it; nothing without one.
CORVANTIS_EXPORT void UnloadKernelApi();

// A vendor source over the kernel's own metadata, with one reference for the caller.
CORVANTIS_EXPORT Corvantis::Framework::Kernel::IVendorDataSource* QueryVendorMetaData(
    void* handle, Corvantis::Framework::Kernel::IKernelApi* api);

// For "FileSystem": hands back the kernel's file-access object and installs api (a new
// default object for null). Any other id: null, nothing changes.
CORVANTIS_EXPORT Corvantis::Framework::Kernel::IExportable* ApiEndpoint(
    char const* apiId, Corvantis::Framework::Kernel::IExportable* api);

// What LoadKernelApi and UnloadKernelApi are, as the host resolves them.
using LoadKernelApiFunction = Corvantis::Framework::Kernel::IKernelApi* (*)();
using UnloadKernelApiFunction = void (*)();
}
