#pragma once

// Small building blocks that tests of every folder share: the one time limit of every wait,
// a message or a filter in one call, the reference count of an object, a code in hex and the
// text of what a call throws.
//
// Threading: free functions without shared state, callable from any thread.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <string>

#include "kernel/core/exportable.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"

namespace Corvantis::Framework::Kernel::Testing {

// How long a test waits for something another thread does. Long enough never to run out on
// a healthy run, even under a sanitizer on a loaded machine: only a hang reaches it.
inline constexpr std::chrono::seconds HangGuard{20};

// A new message of generation 1 without arguments.
inline SmartPointer<IMessage> NewMessage(unsigned int code, int priority = 0, char const* source = "") {
  SmartPointer<IMessage> message;
  message.Attach(new Message(static_cast<int>(code), 1));
  message->SetPriority(priority);
  message->SetSourceId(source);
  return message;
}

// A filter of the codes; 0 alone takes every code.
inline SmartPointer<IMessageFilter> NewFilter(std::initializer_list<int> codes, bool exclusive = false) {
  SmartPointer<IMessageFilter> filter;
  filter.Attach(MakeMessageFilter(codes, exclusive));
  return filter;
}

// The count that the object's next AddRef would return, without changing it.
inline int32_t RefCount(IExportable* object) {
  object->AddRef();
  return object->Release();
}

// A message code, or any number, in lower-case hex without a prefix: "700001".
inline std::string HexCode(unsigned int code) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", code);
  return text;
}

// What call throws of Error, as its what(); "<no exception>" when it returns. Anything else
// it throws goes on to the caller.
template <class Error = std::exception, class Call>
std::string ThrownText(Call&& call) {
  try {
    call();
  } catch (Error const& e) {
    return e.what();
  }
  return "<no exception>";
}

}  // namespace Corvantis::Framework::Kernel::Testing
