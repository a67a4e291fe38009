// Every member of ApiHandler (modulebase/apihandler.h), instantiated for the lock analysis.
#include "modulebase/apihandler.h"

#include "lockcheck/standins.h"

namespace Corvantis::Framework::Kernel {

template class ApiHandler<LockCheck::IStandInApi>;

}  // namespace Corvantis::Framework::Kernel
