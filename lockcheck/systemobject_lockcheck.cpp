// Every member of SystemObject (modulebase/systemobject.h), instantiated for the lock analysis.
#include "modulebase/systemobject.h"

namespace Corvantis::Framework::Kernel {
namespace LockCheck {

class StandInMachine;
using StandInHandler = void (StandInMachine::*)(IMessage*);

class StandInMachine : public SystemObject<StandInMachine, ISystemObject, StandInHandler, IProtocolEndPoint> {
 public:
  using SystemObject::SystemObject;
};

}  // namespace LockCheck

template class SystemObject<LockCheck::StandInMachine, ISystemObject, LockCheck::StandInHandler,
                            IProtocolEndPoint>;

}  // namespace Corvantis::Framework::Kernel
