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
    Put(texts, message, index, key, [key] { return new Variant(std::string(key)); });
  }

  // Puts the code into the message's slot, as an Int32 value; as SetText.
  void SetCode(IMessage* message, unsigned int index, unsigned int code) {
    Put(codes, message, index, code, [code] { return new Variant(static_cast<int>(code)); });
  }

 private:
  // The table's value for key, made (one reference for the caller) and kept while the table
  // has room, into the message's slot.
  template <class Table, class Key, class Make>
  static void Put(Table& table, IMessage* message, unsigned int index, Key const& key, Make make) {
    auto const found = table.find(key);
    if (found != table.end()) {
      message->SetArgumentTo(index, found->second);
      return;
    }
    SmartPointer<IVariant> value;
    value.Attach(make());
    if (table.size() < Limit) table.emplace(key, value);
    message->SetArgumentTo(index, value);
  }

  std::map<std::string, SmartPointer<IVariant>, std::less<>> texts;
  std::map<unsigned int, SmartPointer<IVariant>> codes;
};

}  // namespace Corvantis::Framework::Kernel
