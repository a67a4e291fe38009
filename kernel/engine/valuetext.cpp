// The one-line text of a value and the dump of a whole message.

#include "kernel/engine/valuetext.h"

#include <algorithm>
#include <vector>

#include "kernel/engine/statemachine.h"
#include "kernel/expressions/printedvalue.h"
#include "kernel/expressions/valueforms.h"
#include "kernel/messages/imessageinfo.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel {

std::string ToString(IVariant* value) {
  return Expressions::PrintedValue(value);
}

namespace {

// Deeper nesting than this is not followed: only compiled code can nest messages at all,
// and a message that holds itself would otherwise never end.
constexpr size_t DumpDepthLimit = 32;

// Builds one dump by recursion: every level appends to the same text and shares the same chain, so
// an object serves a single dump.
class MessageDump {
 public:
  explicit MessageDump(IProtocolReflection* reflector) : reflector(reflector) {}

  // message must not be null; MessageToString and the check on inner below ensure it.
  void Write(std::string const& indent, IMessage* message) {
    unsigned int const code = message->GetKind();
    std::string name = "?";
    // The name stays "?" without a reflector or a descriptor, so kind 7 then prints as "?<7>".
    SmartPointer<IMessageInfo> descriptor;
    if (reflector) descriptor.Attach(reflector->QueryMessageDescriptor(code));
    if (descriptor) name = std::string(descriptor->GetProtocol()) + "." + descriptor->GetName();

    text += indent + "Message: " + name + "<" + std::to_string(code) + ">\n";
    text += indent + "Generation: " + std::to_string(message->GetGeneration()) + "\n";
    text += indent + "Source: " + message->GetSourceId() + "\n";
    text += indent + "Target: " + message->GetTargetId() + "\n";
    text += indent + "Send time: " + Variant(message->GetSendTime()).ConvertTo<std::string>() + "\n";
    text += indent + "Priority: " + std::to_string(message->GetPriority()) + "\n";
    unsigned int const count = message->GetArgumentsCount();
    text += indent + "Arguments: " + std::to_string(static_cast<int>(count)) + "\n";

    // Pushed before the arguments are read, so that a message holding itself is already found in
    // the chain.
    chain.push_back(message);
    for (unsigned int i = 0; i < count; ++i) {
      SmartPointer<IVariant> argument;
      argument.Attach(message->GetArgument(i));
      text += indent + " -> Arguments[" + std::to_string(static_cast<int>(i)) + "] - " +
              " - : " + ToString(argument) + "\n";
      // A held message is dumped below its argument's line, two spaces further in. The chain
      // counts the current message too: the outermost sees size 1, and at size 32 a further level
      // gets only the note.
      SmartPointer<IMessage> inner = Expressions::HeldMessage(argument);
      if (!inner) continue;
      std::string const innerIndent = indent + "  ";
      if (std::find(chain.begin(), chain.end(), static_cast<IMessage*>(inner)) != chain.end())
        text += innerIndent + "[the message above again: not repeated]\n";
      else if (chain.size() >= DumpDepthLimit)
        text += innerIndent + "[nested too deep: not shown]\n";
      else
        Write(innerIndent, inner);
    }
    // Only enclosing messages count as repeats: one held by two arguments of the same message is
    // written out twice.
    chain.pop_back();
  }

  std::string text;

 private:
  // May be null; kinds are then printed without names.
  IProtocolReflection* reflector;
  // The messages being written, outermost first.
  std::vector<IMessage*> chain;
};

}  // namespace

// Null is refused only for the outermost message; an argument that holds no message is simply not
// followed.
std::string StateMachine::MessageToString(std::string indent, IMessage* message) const {
  if (!message) throw NullReferenceException("message");
  MessageDump dump(GetReflector());
  dump.Write(indent, message);
  return dump.text;
}

}  // namespace Corvantis::Framework::Kernel
