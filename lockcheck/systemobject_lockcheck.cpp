// Every member of SystemObject (modulebase/systemobject.h) and of the state-machine object it
// builds on (kernel/objects/statemachineobject.h), instantiated for the lock analysis.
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

template class StateMachineObject<ISystemObject, IProtocolEndPoint>;
template class SystemObject<LockCheck::StandInMachine, ISystemObject, LockCheck::StandInHandler,
                            IProtocolEndPoint>;

}  // namespace Corvantis::Framework::Kernel
