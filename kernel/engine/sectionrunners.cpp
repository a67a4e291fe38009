// The points at which the declarative sections plug into the handler members. Each runner
// here does nothing yet: a handler whose class names a section runs its prologue (local
// variables, receive counters, pending Receive section) and completes its transition, and
// the section's own work is added by the runner that implements it.

#include "kernel/engine/statemachine.h"
#include "kernel/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel {

void StateMachine::ProcessReceiveSection(IMessage*, RegistryKeyWrapper const&, IRequestDispatcher*) {}

}  // namespace Corvantis::Framework::Kernel
