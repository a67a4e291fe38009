// The protocol header generator's entry points, bound by name by the kernel's factory.

#include "modulebase/moduleexports.h"
#include "modules/protocolgenerator/machine.h"

CORVANTIS_MODULE_WATERMARK(Corvantis_Framework_Kernel_ProtocolGenerator,
                           "Corvantis.Framework.Kernel.ProtocolGenerator")
CORVANTIS_MODULE_METADATA_EXPORT()
CORVANTIS_MODULE_CREATE_INSTANCE(Corvantis::Framework::Kernel::ProtocolGenerator::Machine)
