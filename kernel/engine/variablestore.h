#pragma once

// The variables of one state machine. Context variables live as long as the machine (the
// owner sets some, "master" is there from the start); local variables belong to the handler
// that runs and are emptied before each, leaving only "activator", the message that started
// it; twenty registers $A to $T keep their values across handlers.
//
// Threading: a VariableStore belongs to one state machine and is used under its owner's
// mutex; it has no lock.

#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>

#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

class IMessage;

class VariableStore {
 public:
  static constexpr size_t RegisterCount = 20;
  using Slot = SmartPointer<IVariant>;

  // Stores value (null too: the variable then exists without a value). The first character
  // of the name picks the kind: "?" a local variable, "$" and a letter from A to T a
  // register, "<...>" the context variable named inside (through a local variable when the
  // inside begins with "?"), anything else a context variable. False, with nothing changed,
  // for "", "<>", "?" and a "$" name without a register letter.
  bool Set(std::string const& name, IVariant* value);
  void SetContext(std::string const& name, IVariant* value) { context[name] = Slot(value); }

  // The variable's slot, or null for a name that was never set.
  Slot const* ContextSlot(std::string const& name) const;
  Slot const* LocalSlot(std::string const& name) const;
  // The register's value without an added reference, or null (also for an index past T).
  IVariant* Register(size_t index) const;

  // Empties the local variables and stores "activator" = an Exportable holding message.
  void ResetLocals(IMessage* message);
  // Points "event" at message, changing the value object in place when it exists.
  void UpdateEvent(IMessage* message);

  // The context and local variables go; the registers stay until ClearRegisters.
  void ClearVariables();
  void ClearRegisters();

 private:
  std::unordered_map<std::string, Slot> context;
  std::unordered_map<std::string, Slot> locals;
  // The value that the last ResetLocals stored as "activator", held so that its address
  // cannot pass to another object while it is compared.
  SmartPointer<Variant> lastActivator;
  std::array<Slot, RegisterCount> registers;
};

}  // namespace Corvantis::Framework::Kernel
