// The file module's entry points, bound by name by the kernel's factory, and the swap of its
// platform objects. The module carries no watermark.

#include "modulebase/moduleexports.h"
#include "modules/file/machine.h"

CORVANTIS_MODULE_METADATA_EXPORT()
CORVANTIS_MODULE_CREATE_INSTANCE(Corvantis::Framework::File::Machine)
CORVANTIS_MODULE_API_ENDPOINT(CommonApi, FileSystem)
