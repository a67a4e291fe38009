#pragma once

// The module-global platform objects: CommonApi::Platform and FileSystem::Platform, each a
// GlobalPointer (kernel/core/globalpointer.h) that holds a default object from the moment the
// deliverable is loaded. Module code calls the platform only through them:
//
//   #include "platform/platformpointers.h"
//   DWORD written = 0;
//   if (!CommonApi::Platform->WriteFile(handle, text.data(), text.size(), &written, nullptr))
//     Fail(CommonApi::Platform->GetLastError());
//
// and a module whose platform objects a test may replace exports ApiEndpoint with one line
// in its exports.cpp (modulebase/moduleexports.h), naming the namespaces of the objects it
// has:
//
//   CORVANTIS_MODULE_API_ENDPOINT(CommonApi, FileSystem)
//
// Its CMakeLists.txt links the layer: corvantis_module(... LINK corvantis_platform).
//
// Each deliverable that links this library has its own pair of objects, shared by every
// object of the module in the process.
//
// Threading: any thread may call through the pointers while another swaps them: each call
// holds its own reference, so the object in use is released only after the call returns.

#include "kernel/core/globalpointer.h"
#include "platform/commonplatformapi.h"
#include "platform/filesystemplatformapi.h"

namespace Corvantis::Framework::Kernel {

namespace CommonApi {
extern GlobalPointer<IPlatformApi, PlatformApi> Platform;
}  // namespace CommonApi

namespace FileSystem {
extern GlobalPointer<IPlatformApi, PlatformApi> Platform;
}  // namespace FileSystem

}  // namespace Corvantis::Framework::Kernel
