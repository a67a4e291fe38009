// The state machine's side of its variables (variablestore.h): the IStateMachine accessors
// and the peeks the handlers use.

#include "kernel/core/variant.h"
#include "kernel/engine/statemachine.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel {

bool StateMachine::SetVariable(std::string const& name, IVariant* value) {
  return variables.Set(name, value);
}

bool StateMachine::SetVariable(std::string const& name, std::string const& text) {
  SmartPointer<IVariant> value;
  value.Attach(new Variant(text));
  return SetVariable(name, value);
}

// A null name is stored under the empty name, while GetContextVariable answers a null name with
// null.
void StateMachine::SetContextVariable(char const* name, IVariant* value) {
  SetVariable(name ? name : "", value);
}

IVariant* StateMachine::GetContextVariable(char const* name) {
  if (!name) return nullptr;
  VariableStore::Slot const* slot = variables.ContextSlot(name);
  // A missing slot and an empty one both give null, so the caller cannot tell them apart.
  if (!slot || !*slot) return nullptr;
  return slot->Copy();
}

// Hands out the slot's own pointer without a Copy, so the caller must not release it or keep it
// past a change of the variable. Null means no such variable or one without a value;
// HasLocalVariable tells the two apart.
IVariant* StateMachine::PeekLocalVariable(std::string const& name) const {
  VariableStore::Slot const* slot = variables.LocalSlot(name);
  return slot ? static_cast<IVariant*>(*slot) : nullptr;
}

bool StateMachine::HasLocalVariable(std::string const& name) const {
  return variables.LocalSlot(name) != nullptr;
}

IVariant* StateMachine::PeekRegister(size_t index) const {
  return variables.Register(index);
}

void StateMachine::ResetLocalVariables(IMessage* message) {
  variables.ResetLocals(message);
}

void StateMachine::UpdateEventVariable(IMessage* message) {
  variables.UpdateEvent(message);
}

}  // namespace Corvantis::Framework::Kernel
