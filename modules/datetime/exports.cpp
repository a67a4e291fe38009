// The date-time module's entry points, bound by name by the kernel's factory. The module
// carries no watermark.

#include "modulebase/moduleexports.h"
#include "modules/datetime/machine.h"

CORVANTIS_MODULE_METADATA_EXPORT()
CORVANTIS_MODULE_CREATE_INSTANCE(Corvantis::Framework::Kernel::DateTime::Machine)
