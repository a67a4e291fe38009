#include "kernel/runtime/player.h"

#include <string>

namespace Corvantis::Framework::Kernel {

Player::Player(char const* unit, IKernelApi* api) : StateMachineObject(unit, api) {}

void Player::OnConnected() {
  StateMachineObject::OnConnected();
  // A player whose machine has ended and been let go has no variables left to set.
  if (GetStateMachine()) SetContextVariable<std::string>("Self", GetUnicalId());
}

IObject* CreateBuiltInPlayer(char const* unit, IKernelApi* api) {
  return static_cast<ISystemObject*>(new Player(unit, api));
}

}  // namespace Corvantis::Framework::Kernel
