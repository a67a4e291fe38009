// The common-API interceptor's entry points, bound by name by the kernel's factory. The module
// has one machine at a time, g_Instance: every CreateInstance returns it, with a reference of
// the caller's, until it has ended; then a new one takes its place. The module exports no
// ApiEndpoint: it replaces other modules' platform objects and has none to be replaced.

#include "kernel/core/mutex.h"
#include "modulebase/moduleexports.h"
#include "modules/commonapiinterceptor/machine.h"

using Corvantis::Framework::Kernel::Mutex;
using Corvantis::Framework::Kernel::MutexLock;
using Corvantis::Framework::Kernel::SmartPointer;
using Corvantis::Framework::Kernel::CommonApi::Interceptor::Machine;

namespace {
Mutex g_InstanceLock;
SmartPointer<Machine> g_Instance CORVANTIS_GUARDED_BY(g_InstanceLock);
}  // namespace

CORVANTIS_MODULE_WATERMARK(Corvantis_Framework_Kernel_CommonApi_Interceptor,
                           "Corvantis.Framework.Kernel.CommonApi.Interceptor")
CORVANTIS_MODULE_METADATA_EXPORT()

CORVANTIS_MODULE_EXPORT ::Corvantis::Framework::Kernel::IObject* CreateInstance(
    ::Corvantis::Framework::Kernel::IKernelApi* api) {
  MutexLock guard(g_InstanceLock);
  if (!g_Instance || g_Instance->HasEnded()) {
    if (!api) return nullptr;
    g_Instance.Attach(new Machine(api));
  }
  return static_cast<::Corvantis::Framework::Kernel::ICoreObject*>(
      static_cast<::Corvantis::Framework::Kernel::ISystemObject*>(g_Instance.Copy()));
}
