// The context variables, local variables and registers of a state machine.

#include "kernel/engine/statemachine.h"
#include "kernel/messages/message.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

bool StateMachine::SetVariable(std::string const& name, IVariant* value) {
  if (name.empty()) return false;
  SmartPointer<IVariant> held(value);
  switch (name[0]) {
    case '<': {
      if (name.size() < 2 || name.back() != '>') break;  // an ordinary name
      if (name.size() == 2) return false;
      std::string target = name.substr(1, name.size() - 2);
      if (target[0] == '?') {
        // A local variable that holds no value gives no name: the inner text stays the name.
        IVariant* indirect = PeekLocalVariable(target.substr(1));
        if (indirect) target = Variant::ConvertTo<std::string>(indirect);
      }
      contextVariables[target] = held;
      return true;
    }
    case '?':
      if (name.size() == 1) return false;
      localVariables[name.substr(1)] = held;
      return true;
    case '$': {
      // Exactly the twenty registers A to T; no other name has a slot.
      if (name.size() < 2 || name[1] < 'A' || name[1] > 'T') return false;
      registers[static_cast<size_t>(name[1] - 'A')] = held;
      return true;
    }
    default:
      break;
  }
  contextVariables[name] = held;
  return true;
}

bool StateMachine::SetVariable(std::string const& name, std::string const& text) {
  SmartPointer<IVariant> value;
  value.Attach(new Variant(text));
  return SetVariable(name, value);
}

void StateMachine::SetContextVariable(char const* name, IVariant* value) {
  SetVariable(name ? name : "", value);
}

IVariant* StateMachine::GetContextVariable(char const* name) {
  if (!name) return nullptr;
  auto found = contextVariables.find(name);
  if (found == contextVariables.end() || !found->second) return nullptr;
  return found->second.Copy();
}

IVariant* StateMachine::PeekLocalVariable(std::string const& name) const {
  auto found = localVariables.find(name);
  return found == localVariables.end() ? nullptr : static_cast<IVariant*>(found->second);
}

bool StateMachine::HasLocalVariable(std::string const& name) const {
  return localVariables.count(name) != 0;
}

IVariant* StateMachine::PeekRegister(size_t index) const {
  return index < registers.size() ? static_cast<IVariant*>(registers[index]) : nullptr;
}

void StateMachine::ResetLocalVariables(IMessage* message) {
  // Most handlers set no local variable of their own: then the one left is the activator
  // that the last reset made. When nobody but the table and this machine holds its value
  // object, pointing that object at the new message is all a reset changes.
  if (localVariables.size() == 1 && lastActivator) {
    auto& only = *localVariables.begin();
    if (static_cast<IVariant*>(only.second) == static_cast<IVariant*>(lastActivator) &&
        only.first == "activator") {
      int32_t const holders = lastActivator->AddRef() - 1;
      lastActivator->Release();
      if (holders == 2) {
        lastActivator->SetExportableValue(message);
        return;
      }
    }
  }
  localVariables.clear();
  lastActivator.Attach(new Variant(static_cast<IExportable*>(message)));
  localVariables.emplace("activator", SmartPointer<IVariant>(lastActivator));
}

void StateMachine::UpdateEventVariable(IMessage* message) {
  auto found = localVariables.find("event");
  if (found != localVariables.end() && found->second) {
    // Changed in place: whoever took the value object before sees the new message.
    if (auto* value = dynamic_cast<Variant*>(static_cast<IVariant*>(found->second))) {
      value->SetExportableValue(message);
      return;
    }
  }
  SmartPointer<IVariant> event;
  event.Attach(new Variant(static_cast<IExportable*>(message)));
  localVariables["event"] = event;
}

}  // namespace Corvantis::Framework::Kernel
