// Every member of ObjectBase (kernel/api/objectbase.h), for core objects and for objects with
// a state machine, instantiated for the lock analysis.
#include "kernel/api/objectbase.h"

namespace Corvantis::Framework::Kernel {

template class ObjectBase<ICoreObject>;
template class ObjectBase<ISystemObject>;

}  // namespace Corvantis::Framework::Kernel
