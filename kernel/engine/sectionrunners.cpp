// The points at which the declarative sections plug into the handler members. Each runner
// here does nothing yet: a handler whose class names a section runs its prologue (local
// variables, receive counters, pending Receive section) and completes its transition, and
// the section's own work is added by the runner that implements it.

#include "kernel/engine/statemachine.h"
#include "kernel/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel {

bool StateMachine::ProcessStoreSection(IMessage*, RegistryKeyWrapper const&, IRequestDispatcher*) {
  return true;
}

void StateMachine::ProcessSetSection(RegistryKeyWrapper const&, IRequestDispatcher*) {}

void StateMachine::ProcessSendSection(RegistryKeyWrapper const&, IRequestDispatcher*) {}

void StateMachine::SendTo(std::string const&, RegistryKeyWrapper const&, IRequestDispatcher*) {}

void StateMachine::PerformAction(IRegistryKey*, IRequestDispatcher*) {}

bool StateMachine::GetMessageArgument(std::string const&, SmartPointer<IMessageInfo>&, int&, IMessage*,
                                      IVariant*&) const {
  return false;
}

}  // namespace Corvantis::Framework::Kernel
