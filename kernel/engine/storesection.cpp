// The Store phase: message arguments into variables, in the order of the entries' names.

#include <string>

#include "kernel/engine/handlererror.h"
#include "kernel/engine/sectionvalues.h"
#include "kernel/engine/statemachine.h"
#include "kernel/messages/imessageinfo.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/messages/message.h"
#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel {

bool StateMachine::ProcessStoreSection(IMessage* message, RegistryKeyWrapper const& section,
                                       IRequestDispatcher* dispatcher) {
  using Protocol::G1::HandlerErrors;
  if (!section || !message) return true;
  SmartPointer<IMessageInfo> described;
  described.Attach(reflector->QueryMessageDescriptor(message->GetKind()));
  int const generation = message->GetGeneration();

  for (RegistryKeyWrapper& entry : section) {
    std::string const reference = entry->GetName();
    // Every entry starts from the triggering message, whatever an earlier one entered.
    SmartPointer<IMessageInfo> info = described;
    int innerGeneration = generation;
    IVariant* found = nullptr;
    bool const resolved = GetMessageArgument(reference, info, innerGeneration, message, found);
    SmartPointer<IVariant> value;
    value.Attach(found);
    if (!resolved) {
      // A message without a description has no names to print.
      std::string const protocol = info ? info->GetProtocol() : "?";
      std::string const name = info ? info->GetName() : "?";
      ReportMachineHandlerError(dispatcher, HandlerErrors::ArgumentNotReadable,
                                "Could not get argument " + reference + " for array of message  " + protocol +
                                    "." + name + ": index overflow.");
      return false;
    }
    if (!SetVariable(entry.GetValue<std::string>(), value)) {
      ReportMachineHandlerError(dispatcher, HandlerErrors::VariableNotSet, VariableNotSetText);
      return false;
    }
  }
  return true;
}

}  // namespace Corvantis::Framework::Kernel
