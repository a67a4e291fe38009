// The tester's entry points, bound by name by the kernel's factory.

#include "modulebase/moduleexports.h"
#include "modules/tester/machine.h"

CORVANTIS_MODULE_WATERMARK(Corvantis_Framework_Kernel_Tester, "Corvantis.Framework.Kernel.Tester")
CORVANTIS_MODULE_METADATA_EXPORT()
CORVANTIS_MODULE_CREATE_INSTANCE(Corvantis::Framework::Kernel::Tester::Machine)
