// Entry points that the kernel library exports to its host and to the factory that loads
// it as a unit.
#include "kernel/exports/kernelexports.h"

#include <cstring>

#include "kernel/registry/ioplatformapi.h"
#include "kernel/runtime/kernelapi.h"
#include "kernel/unit/buildstamp.h"
#include "kernel/unit/embeddedmetadata.h"
#include "kernel/unit/ivendordatasource.h"
#include "kernel/unit/unitmetadata.h"

using namespace Corvantis::Framework::Kernel;

namespace {

// The one kernel object; its reference is released when the library is unloaded.
SmartPointer<IKernelApi> kernel;

}  // namespace

extern "C" {

IKernelApi* LoadKernelApi() {
  if (!kernel) kernel.Attach(new KernelApi());
  return kernel.Copy();
}

void UnloadKernelApi() {
  if (!kernel) return;
  kernel->Stop();
  kernel.Release();
}

IVendorDataSource* QueryVendorMetaData(void*, IKernelApi* api) {
  return ConnectEmbeddedMetadata(api, metadata, metadata_size);
}

IExportable* ApiEndpoint(char const* apiId, IExportable* api) {
  if (!apiId || std::strcmp(apiId, "FileSystem") != 0) return nullptr;
  return Io::Platform.Exchange(api);
}
}
