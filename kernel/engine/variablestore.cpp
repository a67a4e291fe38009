#include "kernel/engine/variablestore.h"

#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel {

bool VariableStore::Set(std::string const& name, IVariant* value) {
  if (name.empty()) return false;
  Slot held(value);
  switch (name[0]) {
    case '<': {
      if (name.size() < 2 || name.back() != '>') break;  // an ordinary name
      if (name.size() == 2) return false;
      std::string target = name.substr(1, name.size() - 2);
      if (target[0] == '?') {
        // A local variable that holds no value gives no name: the inner text stays the name.
        Slot const* indirect = LocalSlot(target.substr(1));
        if (indirect && *indirect) target = Variant::ConvertTo<std::string>(*indirect);
      }
      context[target] = held;
      return true;
    }
    case '?':
      if (name.size() == 1) return false;
      locals[name.substr(1)] = held;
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
  context[name] = held;
  return true;
}

VariableStore::Slot const* VariableStore::ContextSlot(std::string const& name) const {
  auto const found = context.find(name);
  return found == context.end() ? nullptr : &found->second;
}

VariableStore::Slot const* VariableStore::LocalSlot(std::string const& name) const {
  auto const found = locals.find(name);
  return found == locals.end() ? nullptr : &found->second;
}

IVariant* VariableStore::Register(size_t index) const {
  return index < registers.size() ? static_cast<IVariant*>(registers[index]) : nullptr;
}

void VariableStore::ResetLocals(IMessage* message) {
  // Most handlers set no local variable of their own: then the one left is the activator
  // that the last reset made. When nobody but the table and this store holds its value
  // object, pointing that object at the new message is all a reset changes.
  if (locals.size() == 1 && lastActivator) {
    auto& only = *locals.begin();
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
  locals.clear();
  lastActivator.Attach(new Variant(static_cast<IExportable*>(message)));
  locals.emplace("activator", Slot(lastActivator));
}

void VariableStore::UpdateEvent(IMessage* message) {
  auto found = locals.find("event");
  if (found != locals.end() && found->second) {
    // Changed in place: whoever took the value object before sees the new message.
    if (auto* value = dynamic_cast<Variant*>(static_cast<IVariant*>(found->second))) {
      value->SetExportableValue(message);
      return;
    }
  }
  Slot event;
  event.Attach(new Variant(static_cast<IExportable*>(message)));
  locals["event"] = event;
}

void VariableStore::ClearVariables() {
  context.clear();
  locals.clear();
  lastActivator.Release();
}

void VariableStore::ClearRegisters() {
  for (Slot& slot : registers) slot.Release();
}

}  // namespace Corvantis::Framework::Kernel
