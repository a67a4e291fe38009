#pragma once

// Argument values that the module base puts into the reports it sends after every
// transition: the texts of state names and the event codes, each built once and then shared
// by every report that carries it. A value is never changed once built (a Variant shares its
// holder with its copies), so the reports on other threads only read it.
//
// Threading: one owner thread at a time (the module's receiver thread, under the module's
// mutex); the values put into messages may be read from any thread.

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel {

class ReportValues {
 public:
  // A machine has a few states and codes; past this many distinct ones the values are built
  // for each report instead, so that a machine fed any code cannot grow the table.
  static constexpr size_t Limit = 256;

  // Puts the text (an empty text for null) into the message's slot, as a String value.
  // Throws what the message's SetArgumentTo throws for a slot it does not have.
  void SetText(IMessage* message, unsigned int index, char const* text) {
    char const* const key = text ? text : "";
    auto found = texts.find(key);
    if (found == texts.end()) {
      SmartPointer<IVariant> value;
      value.Attach(new Variant(std::string(key)));
      if (texts.size() < Limit) texts.emplace(key, value);
      message->SetArgumentTo(index, value);
      return;
    }
    message->SetArgumentTo(index, found->second);
  }

  // Puts the code into the message's slot, as an Int32 value; as SetText.
  void SetCode(IMessage* message, unsigned int index, unsigned int code) {
    auto found = codes.find(code);
    if (found == codes.end()) {
      SmartPointer<IVariant> value;
      value.Attach(new Variant(static_cast<int>(code)));
      if (codes.size() < Limit) codes.emplace(code, value);
      message->SetArgumentTo(index, value);
      return;
    }
    message->SetArgumentTo(index, found->second);
  }

 private:
  std::map<std::string, SmartPointer<IVariant>, std::less<>> texts;
  std::map<unsigned int, SmartPointer<IVariant>> codes;
};

}  // namespace Corvantis::Framework::Kernel
