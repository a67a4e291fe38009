// The file-system module's entry points, bound by name by the kernel's factory; ApiEndpoint
// swaps the library's common and file-system platform objects, through which the whole
// module reaches the platform.

#include "modulebase/moduleexports.h"
#include "modules/filesystem/machine.h"
#include "platform/platformpointers.h"

CORVANTIS_MODULE_WATERMARK(Corvantis_Framework_Kernel_FileSystem, "Corvantis.Framework.Kernel.FileSystem")
CORVANTIS_MODULE_METADATA_EXPORT()
CORVANTIS_MODULE_CREATE_INSTANCE(Corvantis::Framework::Kernel::FileSystem::Machine)
CORVANTIS_MODULE_API_ENDPOINT(CommonApi, FileSystem)
