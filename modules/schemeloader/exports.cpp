// The scheme loader's entry points, bound by name by the kernel's factory.

#include "modulebase/moduleexports.h"
#include "modules/schemeloader/machine.h"

CORVANTIS_MODULE_WATERMARK(Corvantis_Framework_Kernel_SchemeLoader, "Corvantis.Framework.Kernel.SchemeLoader")
CORVANTIS_MODULE_METADATA_EXPORT()
CORVANTIS_MODULE_CREATE_INSTANCE(Corvantis::Framework::Kernel::SchemeLoader::Machine)
