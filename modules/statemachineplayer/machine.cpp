#include "modules/statemachineplayer/machine.h"

#include <string>

namespace Corvantis::Framework::Kernel::StateMachinePlayer {

Machine::Machine(IKernelApi* api, char const* id) : SystemObject(id, api) {}

void Machine::OnConnected() {
  SystemObject::OnConnected();
  // A machine that has ended and been let go has no variables left to set.
  if (GetStateMachine()) SetContextVariable<std::string>(SelfVariable, GetUnicalId());
}

}  // namespace Corvantis::Framework::Kernel::StateMachinePlayer
