// The hex module's entry points, bound by name by the kernel's factory.

#include "modulebase/moduleexports.h"
#include "modules/hex/machine.h"

CORVANTIS_MODULE_WATERMARK(Corvantis_Framework_Kernel_Hex, "Corvantis.Framework.Kernel.Hex")
CORVANTIS_MODULE_METADATA_EXPORT()
CORVANTIS_MODULE_CREATE_INSTANCE(Corvantis::Framework::Kernel::Hex::Machine)
