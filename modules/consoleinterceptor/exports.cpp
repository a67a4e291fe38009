// The console interceptor's entry points, bound by name by the kernel's factory: a new machine
// for every CreateInstance, and ApiEndpoint for the common platform object alone, which makes
// the console handles this module hands out.

#include "modulebase/moduleexports.h"
#include "modules/consoleinterceptor/machine.h"
#include "platform/platformpointers.h"

CORVANTIS_MODULE_WATERMARK(Corvantis_Framework_Kernel_Console_Interceptor,
                           "Corvantis.Framework.Kernel.Console.Interceptor")
CORVANTIS_MODULE_METADATA_EXPORT()
CORVANTIS_MODULE_CREATE_INSTANCE(Corvantis::Framework::Kernel::Console::Interceptor::Machine)
CORVANTIS_MODULE_API_ENDPOINT(CommonApi)
