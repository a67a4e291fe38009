#pragma once

// The kernel's built-in bus object for a unit without compiled code: it plays the state
// machine that the registry holds under the unit's name, with the machine's declarative
// handlers only.

#include "kernel/api/objectbase.h"
#include "kernel/messages/iprotocolendpoint.h"
#include "kernel/objects/statemachineobject.h"

namespace Corvantis::Framework::Kernel {

class Player : public StateMachineObject<ISystemObject, IProtocolEndPoint> {
 public:
  // unit: the player's type and the name of its state machine.
  Player(char const* unit, IKernelApi* api);

  // Binds and starts the machine on the first call; every call sets the machine's context
  // variable "Self" to the address the player has now.
  void OnConnected() override;
};

// A new player with one reference for the caller: the kernel's player creation function.
IObject* CreateBuiltInPlayer(char const* unit, IKernelApi* api);

}  // namespace Corvantis::Framework::Kernel
