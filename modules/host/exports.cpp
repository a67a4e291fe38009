// The host object's entry points, bound by name by the kernel's factory.

#include "modulebase/moduleexports.h"
#include "modules/host/machine.h"

CORVANTIS_MODULE_WATERMARK(Corvantis_Framework_Kernel_Host, "Corvantis.Framework.Kernel.Host")
CORVANTIS_MODULE_METADATA_EXPORT()
CORVANTIS_MODULE_CREATE_INSTANCE(Corvantis::Framework::Kernel::Host::Machine)
