#pragma once

// The state-machine player module, Corvantis.Framework.Kernel.StateMachinePlayer: an object of
// it plays the state machine that the registry describes under the name it was created with,
// running only what the description holds (states, time-outs, outgoing lists and declarative
// handlers). It serves no protocol and has no compiled handlers. Its objects are made by the
// library's CreateInstanceEx for a host that loads the library itself; the kernel's factory
// gets none, since the library has no CreateInstance.
//
// Threading: the kernel runs the machine on the object's own receiver thread, one message at
// a time, under the module base's lock.

#include "modulebase/systemobject.h"

namespace Corvantis::Framework::Kernel::StateMachinePlayer {

inline constexpr char UnitName[] = "Corvantis.Framework.Kernel.StateMachinePlayer";
// The context variable that holds the playing object's own address.
inline constexpr char SelfVariable[] = "Self";

class Machine : public SystemObject<Machine, ISystemObject, void (Machine::*)(IMessage*), IProtocolEndPoint> {
 public:
  // id: the name of the machine to play, which becomes the object's type and module name.
  Machine(IKernelApi* api, char const* id);

  // Loads and starts the machine named id (LoadStateMachine throws when the registry does not
  // describe it, and the exception reaches whoever connects the object), then sets "Self" to
  // the object's own address.
  void OnConnected() override;
};

}  // namespace Corvantis::Framework::Kernel::StateMachinePlayer
