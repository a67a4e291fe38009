#pragma once

// Copies of the handler sections that a machine sends from, so that handling a message walks
// a plain tree instead of the shared registry (one lock, one iterator object and one value
// copy per key read).
//
// A SectionCopy holds a key's name and value and the copies of its children in the order in
// which iterating the key gives them. SectionCopies makes a copy the first time a section is
// asked for and hands out the same one until any registry key changes (RegistryChangeCount):
// then it drops every copy and makes new ones as they are asked for. What a runner reads from
// a copy is therefore what it would have read from the registry at that moment.
//
// The copies also keep the message descriptors that the runners looked up by name: the
// machine's reflection answers a name the same way until it loads another registry or drops
// what it read, and then it raises the registry's change count too.
//
// Threading: a SectionCopies belongs to one state machine and is used only on its owner's
// receiver thread. A copy, once made, is not changed but for its descriptor; a runner keeps
// the shared pointer it was given for as long as it reads, so a copy dropped by a nested
// handler or by the machine stopping stays valid until the runner lets go.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/api/istatemachinehandler.h"
#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/messages/imessageinfo.h"
#include "kernel/registry/registrykey.h"

namespace Corvantis::Framework::Kernel {

struct SectionCopy {
  SmartPointer<IRegistryKey> key;  // the key copied
  std::string name;                // its name as GetName gave it
  Variant value;                   // a copy of its value
  std::vector<SectionCopy> children;
  // Of the copies that SectionCopies hands out: the key's child "Receive" as GetSubKey finds
  // it, or null.
  SmartPointer<IRegistryKey> receive;

  // Of a String value, the text; read without a conversion on every message.
  std::string text;
  bool isText = false;
  // The descriptor that the machine's reflection gave for the name when a runner last read
  // this key as a message to build. A runner fills it in, the only change a copy sees.
  mutable SmartPointer<IMessageInfo> descriptor;

  // The value as the conversion matrix turns it into T (and throws where it does).
  template <class T>
  T ValueAs() const {
    return Variant::ConvertTo<T>(const_cast<Variant*>(&value));
  }
  // The value as ValueAs<std::string> gives it.
  std::string Text() const { return isText ? text : ValueAs<std::string>(); }
  // The first child of that name, or null.
  SectionCopy const* Child(std::string_view childName) const;
};

class SectionCopies {
 public:
  using Copy = std::shared_ptr<SectionCopy const>;

  // The copy of section; null for a null section.
  Copy Of(IRegistryKey* section);
  // The copy of the handler's child section of that name ("Send", "Raise"); null when the
  // handler has none. name must be a text that lives as long as the program.
  Copy OfHandler(IStateMachineHandler* handler, char const* name);
  // Drops every copy (copies still held by their runners stay valid).
  void Clear();

 private:
  // Drops every copy when a key changed since they were made.
  void DropWhenStale();

  struct HandlerSection {
    IStateMachineHandler* handler;
    char const* name;
    bool operator==(HandlerSection const&) const = default;
  };
  struct HandlerSectionHash {
    size_t operator()(HandlerSection const& entry) const noexcept {
      return std::hash<void const*>()(entry.handler) ^ std::hash<void const*>()(entry.name);
    }
  };
  struct HeldSection {
    SmartPointer<IStateMachineHandler> handler;  // keeps the address from being reused
    Copy copy;
  };

  uint64_t madeAt = 0;
  // Keyed by the copied key, which each copy holds.
  std::unordered_map<IRegistryKey*, Copy> bySection;
  std::unordered_map<HandlerSection, HeldSection, HandlerSectionHash> byHandler;
};

}  // namespace Corvantis::Framework::Kernel
