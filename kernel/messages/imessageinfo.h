#pragma once

// Message descriptors: the in-memory form of one message's description, with its code,
// protocol, name, priority and, for each generation, the arguments with their index, type and
// default value. Protocol reflection builds them; their users look arguments up by name and
// create ready-filled messages.

#include <cstring>

#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

class IMessage;

// One argument of one generation of a message.
class IArgumentInfo : public IExportable {
 public:
  // The argument's position in a message of its generation.
  virtual int GetIndex() const = 0;
  // Owned by the argument.
  virtual char const* GetName() const = 0;
  virtual void SetName(char const* name) = 0;
  virtual VariantType GetType() const = 0;
  virtual void SetType(VariantType const& type) = 0;
  // With one added reference for the caller, or null.
  virtual IVariant* GetDefaultValue() = 0;
  // Holds value with a reference of its own (null allowed).
  virtual void SetDefaultValue(IVariant* value) = 0;
};

// The arguments of one generation of a message, by name.
class IGenerationInfo : public IExportable {
 public:
  // With one added reference, or null.
  virtual IArgumentInfo* QueryArgument(char const* name) = 0;
  // Without an added reference (the generation keeps it alive), or null.
  virtual IArgumentInfo* PeekArgument(char const* name) = 0;
  // The argument's index; for a name with no argument, CheckSystemParamId(name).
  virtual int QueryArgumentIndex(char const* name) = 0;
  // The first argument stored under a name stays.
  virtual void AddArgument(IArgumentInfo* argument) = 0;
  // Empty for a name with no argument.
  virtual VariantType QueryArgumentType(char const* name) = 0;
  // A new message filled with the default values, with one reference for the caller.
  virtual IMessage* MakeMessage(unsigned int code, int generation) = 0;
};

// The description of one message.
class IMessageInfo : public IExportable {
 public:
  virtual unsigned int GetKind() const = 0;
  virtual int GetPriority() const = 0;
  virtual void SetPriority(int const& priority) = 0;
  // Owned by the descriptor.
  virtual char const* GetProtocol() const = 0;
  virtual void SetProtocol(char const* protocol) = 0;
  // Owned by the descriptor.
  virtual char const* GetName() const = 0;
  virtual void SetName(char const* name) = 0;
  // Stores info in the slot of its generation; an earlier one there is released.
  virtual void AddGeneration(unsigned int generation, IGenerationInfo* info) = 0;
  // With one added reference, or null when the generation is not described.
  virtual IGenerationInfo* QueryGeneration(unsigned int generation) = 0;
  virtual bool HasGeneration(unsigned int generation) = 0;
  // CheckSystemParamId(name) when the generation is not described.
  virtual int QueryArgumentIndex(unsigned int generation, char const* name) = 0;
  // Empty when the generation is not described.
  virtual VariantType QueryArgumentType(unsigned int generation, char const* name) = 0;
  // A new message of this descriptor with one reference for the caller: the generation's
  // defaults when it is described, else argumentCount empty arguments.
  virtual IMessage* CreateMessage(unsigned int generation, int argumentCount) = 0;
  // With one added reference, or null.
  virtual IArgumentInfo* QueryArgument(unsigned int generation, char const* name) = 0;
  // Without an added reference, or null.
  virtual IArgumentInfo* PeekArgument(unsigned int generation, char const* name) = 0;
};

// The pseudo-index under which a message's GetArgument gives a header field, or -1 for a name
// that is no header field. Names are compared whole and with case.
inline int CheckSystemParamId(char const* name) {
  struct HeaderField {
    char const* name;
    int index;
  };
  static constexpr HeaderField Fields[] = {
      {"SourceId", -2},       {"TargetId", -3}, {"Generation", -4}, {"Kind", -5},
      {"ArgumentsCount", -6}, {"Priority", -7}, {"SendTime", -8},
  };
  if (!name) return -1;
  for (HeaderField const& field : Fields)
    if (std::strcmp(field.name, name) == 0) return field.index;
  return -1;
}

}  // namespace Corvantis::Framework::Kernel
