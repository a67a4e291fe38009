// The unit library's entry points, bound by name by the kernel's factory.

#include "kernel/unit/ivendordatasource.h"
#include "kernel/api/ikernelapi.h"
#include "kernel/unit/unitmetadata.h"
#include "kernel/unit/watermark.h"
#include "modules/host/machine.h"

using namespace Corvantis::Framework::Kernel;

namespace {
constexpr auto HostWatermark = Watermark::Make("Corvantis.Framework.Kernel.Host", __DATE__, __TIME__);
}  // namespace

#define HOST_EXPORT extern "C" __attribute__((visibility("default")))

// The build stamp, found in the library file as text; nothing in the system calls it.
extern "C" {
__attribute__((visibility("default"))) char const* g_Corvantis_Framework_Kernel_Host_Watermark =
    HostWatermark.text;
}

HOST_EXPORT char const* Corvantis_Framework_Kernel_Host_Watermark() {
  return g_Corvantis_Framework_Kernel_Host_Watermark;
}

// A new vendor source of the kernel over this library's embedded metadata.
HOST_EXPORT IVendorDataSource* QueryVendorMetaData(void*, IKernelApi* api) {
  if (!api) return nullptr;
  SmartPointer<IVendorDataSource> source;
  source.Attach(api->CreateVendorDataSource());
  if (!source) return nullptr;
  source->ConnectData(metadata, static_cast<int>(metadata_size));
  return source.Detach();
}

HOST_EXPORT IObject* CreateInstance(IKernelApi* api) {
  if (!api) return nullptr;
  return static_cast<ICoreObject*>(new Host::Machine(api));
}
