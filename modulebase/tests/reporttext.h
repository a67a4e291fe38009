#pragma once

// The module-base tests' one way of writing a message that a module sent as text, so that
// every test reads its expected reports alike: "<code>: <arguments>" or, where the sender
// matters, "<code> from <source>: <arguments>". Codes and numbers are in hex, texts quoted,
// a carried message as "<its code>".
//
// Threading: free functions without shared state; the message is only read.

#include <cstdio>
#include <string>

#include "kernel/core/variant.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagewrapper.h"

namespace Corvantis::Framework::Kernel::ModuleBaseTesting {

// The arguments, each after a space.
inline std::string ArgumentsText(IMessage* message) {
  std::string text;
  char number[32];
  MessageWrapper wrapper(message);
  for (unsigned int i = 0; i < message->GetArgumentsCount(); ++i) {
    SmartPointer<IVariant> value;
    value.Attach(message->GetArgument(i));
    if (value->GetType() == VariantType::Int32) {
      std::snprintf(number, sizeof number, " %x", static_cast<unsigned int>(wrapper.GetArgument_int(i)));
      text += number;
    } else if (value->GetType() == VariantType::Exportable) {
      SmartPointer<IMessage> carried;
      carried.Attach(wrapper.GetArgument_message(i));
      std::snprintf(number, sizeof number, " <%x>", carried ? carried->GetKind() : 0u);
      text += number;
    } else {
      text += " \"" + wrapper.GetArgument_string(i) + "\"";
    }
  }
  return text;
}

// "<code>: <arguments>".
inline std::string ReportText(IMessage* message) {
  char head[16];
  std::snprintf(head, sizeof head, "%x:", message->GetKind());
  return head + ArgumentsText(message);
}

// "<code> from <source>: <arguments>".
inline std::string ReportTextWithSource(IMessage* message) {
  char head[16];
  std::snprintf(head, sizeof head, "%x from ", message->GetKind());
  return head + std::string(message->GetSourceId()) + ":" + ArgumentsText(message);
}

}  // namespace Corvantis::Framework::Kernel::ModuleBaseTesting
