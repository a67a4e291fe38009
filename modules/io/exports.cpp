// The text-file I/O module's entry points, bound by name by the kernel's factory; ApiEndpoint
// swaps the library's common and file-system platform objects.

#include "modulebase/moduleexports.h"
#include "modules/io/machine.h"

CORVANTIS_MODULE_WATERMARK(Corvantis_Framework_Kernel_System_Io, "Corvantis.Framework.Kernel.System.Io")
CORVANTIS_MODULE_METADATA_EXPORT()
CORVANTIS_MODULE_CREATE_INSTANCE(Corvantis::Framework::Kernel::System::Io::Machine)
CORVANTIS_MODULE_API_ENDPOINT(CommonApi, FileSystem)
