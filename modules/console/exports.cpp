// The console module's entry points, bound by name by the kernel's factory; ApiEndpoint swaps
// the library's common and console platform objects.

#include "modulebase/moduleexports.h"
#include "modules/console/machine.h"

CORVANTIS_MODULE_WATERMARK(Corvantis_Framework_Kernel_Console, "Corvantis.Framework.Kernel.Console")
CORVANTIS_MODULE_METADATA_EXPORT()
CORVANTIS_MODULE_CREATE_INSTANCE(Corvantis::Framework::Kernel::Console::Machine)
CORVANTIS_MODULE_API_ENDPOINT(CommonApi, Console)
