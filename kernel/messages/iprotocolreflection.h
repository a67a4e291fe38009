#pragma once

// Protocol reflection: turns protocol and message names into codes and back, looks up
// enumeration values and flag masks and hands out message descriptors, all read from the
// protocol descriptions under "Kernel/Protocols". One object serves the whole kernel and is
// safe to query from any number of threads at once.

#include <string>

#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/messages/imessageinfo.h"

namespace Corvantis::Framework::Kernel {

class IRegistry;
class IRegistryKey;

// The result of a code query that found nothing.
inline constexpr unsigned int UnknownMessageCode = 0xFFFFFFFFu;

class IProtocolReflection : public IExportable {
 public:
  // Connects the reflection to a registry and builds the name and code index.
  virtual void Load(IRegistry* registry) = 0;
  // "Protocol.Message", "Protocol.Default", "Default" or a bare message name; the code is the
  // protocol number shifted left 16 plus the message number. UnknownMessageCode when unknown.
  virtual unsigned int QueryMessageCode(char const* name) = 0;
  // The protocol number shifted left 16, or UnknownMessageCode.
  virtual unsigned int QueryProtocolCode(char const* name) = 0;
  // The full message name, or an empty text.
  virtual std::string QueryMessageName(unsigned int code) = 0;
  // The name of the argument key at a position of the description, aliases counted; empty
  // when there is none.
  virtual std::string QueryMessageArgumentName(char const* message, int generation, int index) = 0;
  // "Enumeration.Item" of a protocol, falling back to generation 1 and to other protocols.
  virtual bool QueryEnumValueCode(char const* protocol, char const* value, int generation, int& result) = 0;
  // "Enumeration.Item" of exactly that generation in any protocol; remembered by text alone.
  virtual bool QueryEnumValueCode(char const* value, int generation, int& result) = 0;
  virtual bool IsEnumExists(char const* value) = 0;
  virtual bool IsFlagExists(char const* name) = 0;
  // Disconnects from the registry and forgets the index and the descriptors.
  virtual void Clear() = 0;
  virtual bool IsConnected() const = 0;
  // With one reference for the caller, or null.
  virtual IMessageInfo* QueryMessageDescriptor(char const* name) = 0;
  virtual IMessageInfo* QueryMessageDescriptor(unsigned int code) = 0;
  // A new copy of the value at an absolute registry path, or null.
  virtual IVariant* QueryKey(char const* path) = 0;
  // "FlagSet:Item1,Item2": the first nameLength bytes name the flag set, one separator byte
  // follows, then the items; the or of their bits goes to result.
  virtual bool EvalFlagMask(char const* text, unsigned int nameLength, int generation, int& result) = 0;
  // The key at an absolute registry path with one reference for the caller, or null.
  virtual IRegistryKey* OpenKey(char const* path) = 0;
};

}  // namespace Corvantis::Framework::Kernel
