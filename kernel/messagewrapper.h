#pragma once

// The typed front of a message: builds a new Message or wraps a received one, and reads and
// writes its arguments by index as plain values. Generated protocol classes are built on it.

#include <chrono>
#include <list>
#include <string>
#include <vector>

#include "kernel/enumeration.h"
#include "kernel/exportable.h"
#include "kernel/message.h"
#include "kernel/variant.h"

namespace Corvantis::Framework::Kernel {

// Every member but the constructors and the destructor throws NullReferenceException "p"
// when no message is held. Setters throw OutOfRangeException from the message for an index
// beyond its slots. Getters convert with Variant::ConvertTo (BadCastException where
// undefined) and throw std::out_of_range "index" for an index that names neither a slot nor
// a pseudo-index (MessageField).
class MessageWrapper {
 public:
  // A new Message(code, generation, count) with count empty slots.
  MessageWrapper(unsigned int code, int generation, int count);
  // Holds message with a reference of its own; null gives an empty wrapper.
  explicit MessageWrapper(IMessage* message);
  ~MessageWrapper() = default;

  char const* GetSourceId() const;

  // The message held, without an added reference (null for an empty wrapper): what
  // generated classes hand to the send operations.
  IMessage* GetMessage() const { return p; }

  void SetArgument_int(unsigned int index, int value);
  void SetArgument_bool(unsigned int index, bool value);
  void SetArgument_string(unsigned int index, std::string const& value);
  void SetArgument_timestamp_t(unsigned int index, std::chrono::system_clock::time_point value);
  void SetArgument_StringList(unsigned int index, std::list<std::string> const& value);
  void SetArgument_ByteVector(unsigned int index, std::vector<unsigned char> const& value);
  // An Array over a copy of the list (the elements' values are shared).
  void SetArgument_VariantVector(unsigned int index, ExportableEnumeration<IVariant> const& value);
  // An Exportable holding message with one added reference (null is held as null).
  void SetArgument_message(unsigned int index, IMessage* message);
  // The message stores a copy of value; the caller keeps its own.
  void SetArgument_variant(unsigned int index, IVariant* value);

  int GetArgument_int(unsigned int index) const;
  bool GetArgument_bool(unsigned int index) const;
  unsigned char GetArgument_byte(unsigned int index) const;
  std::string GetArgument_string(unsigned int index) const;
  // The object held, with one reference for the caller (adopt it with
  // SmartQiPointer<IMessage>::Attach), or null when the value holds none.
  IExportable* GetArgument_message(unsigned int index) const;
  ExportableEnumeration<IVariant> GetArgument_VariantVector(unsigned int index) const;
  std::list<std::string> GetArgument_StringList(unsigned int index) const;
  std::vector<unsigned char> GetArgument_ByteVector(unsigned int index) const;

 private:
  IMessage* Held() const;
  void Set(unsigned int index, Variant* adopted);
  template <class T>
  T Get(unsigned int index) const;

  SmartPointer<IMessage> p;
};

}  // namespace Corvantis::Framework::Kernel
