#pragma once

// The typed front of a message: builds a new Message or wraps a received one, and reads and
// writes its arguments by index as plain values. Generated protocol classes are built on it.

#include <chrono>
#include <cstddef>
#include <list>
#include <string>
#include <vector>

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/messages/message.h"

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
  // The same, for the send operations that take the message itself: a generated message
  // class is handed to SendMessage as it is.
  operator IMessage*() const { return p; }

  // The priority of the held message (a higher number is served first).
  void SetPriority(int priority);

  void SetArgument_int(unsigned int index, int value);
  void SetArgument_bool(unsigned int index, bool value);
  void SetArgument_string(unsigned int index, std::string const& value);
  void SetArgument_timestamp_t(unsigned int index, std::chrono::system_clock::time_point value);
  void SetArgument_StringList(unsigned int index, std::list<std::string> const& value);
  void SetArgument_ByteVector(unsigned int index, std::vector<unsigned char> const& value);
  // The len bytes at data (none when data is null).
  void SetArgument_ByteVector(unsigned int index, unsigned char const* data, size_t len);
  void SetArgument_byte(unsigned int index, unsigned char value);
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
  // The message held, with one reference for the caller (adopt it with
  // SmartPointer<IMessage>::Attach), or null when the value holds none or holds an object that
  // is no message.
  IMessage* GetArgument_message(unsigned int index) const;
  // The argument itself with one reference for the caller (an empty slot gives a new Empty
  // value), or null for an index beyond the slots, so that readers can fall back to a default.
  IVariant* GetArgument_variant(unsigned int index) const;
  std::chrono::system_clock::time_point GetArgument_timestamp_t(unsigned int index) const;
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
