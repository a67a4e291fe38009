// Every member of MachinePlatform (modulebase/machineplatform.h) and of the module-global
// holder it reads (kernel/core/globalpointer.h), instantiated for the lock analysis.
#include "modulebase/machineplatform.h"

#include "kernel/core/globalpointer.h"
#include "lockcheck/standins.h"

namespace Corvantis::Framework::Kernel {

template class GlobalPointer<LockCheck::IStandInApi, LockCheck::StandInApi>;
template class MachinePlatform<LockCheck::IStandInApi,
                               GlobalPointer<LockCheck::IStandInApi, LockCheck::StandInApi>>;

}  // namespace Corvantis::Framework::Kernel
