/*
 * Reads and writes the arguments of a held message as plain C++ values. Most setters first call
 * Held, so that an empty wrapper throws before a Variant is allocated, and then pass a new Variant
 * to Set, which shares it with the message and drops its own reference. Most getters go through
 * Get, which fetches the argument, refuses a null one and converts the rest. The variant setter
 * and getter skip both helpers and talk to the message directly.
 */
#include "kernel/messages/messagewrapper.h"

#include <stdexcept>

#include "kernel/core/exceptions.h"

namespace Corvantis::Framework::Kernel {

MessageWrapper::MessageWrapper(unsigned int code, int generation, int count) {
  // Attach adopts the reference that the new message starts with, so the wrapper is its sole
  // owner.
  p.Attach(new Message(static_cast<int>(code), generation, count));
}

MessageWrapper::MessageWrapper(IMessage* message) : p(message) {}

IMessage* MessageWrapper::Held() const {
  if (!p) throw NullReferenceException("p");
  return p;
}

char const* MessageWrapper::GetSourceId() const {
  return Held()->GetSourceId();
}

void MessageWrapper::SetPriority(int priority) {
  Held()->SetPriority(priority);
}

// The wrapper's reference to the new value is dropped whether or not the message took it, so
// a refused index leaves nothing behind.
void MessageWrapper::Set(unsigned int index, Variant* adopted) {
  // Adopting the value before the call means that an exception from SetArgumentTo still releases
  // it. p is used unchecked here, so callers must have called Held first.
  SmartPointer<IVariant> value;
  value.Attach(adopted);
  p->SetArgumentTo(index, value);
}

template <class T>
T MessageWrapper::Get(unsigned int index) const {
  SmartPointer<IVariant> value;
  value.Attach(Held()->GetArgument(index));
  // Null means that the index names nothing. An empty slot gives an Empty value instead, which
  // goes on to ConvertTo.
  if (!value) throw std::out_of_range("index");
  return Variant::ConvertTo<T>(value);
}

void MessageWrapper::SetArgument_int(unsigned int index, int value) {
  Held();
  Set(index, new Variant(value));
}

void MessageWrapper::SetArgument_bool(unsigned int index, bool value) {
  Held();
  Set(index, new Variant(value));
}

void MessageWrapper::SetArgument_string(unsigned int index, std::string const& value) {
  Held();
  Set(index, new Variant(value));
}

void MessageWrapper::SetArgument_timestamp_t(unsigned int index,
                                             std::chrono::system_clock::time_point value) {
  Held();
  Set(index, new Variant(value));
}

void MessageWrapper::SetArgument_StringList(unsigned int index, std::list<std::string> const& value) {
  Held();
  Set(index, new Variant(value));
}

void MessageWrapper::SetArgument_ByteVector(unsigned int index, std::vector<unsigned char> const& value) {
  Held();
  Set(index, new Variant(value));
}

void MessageWrapper::SetArgument_ByteVector(unsigned int index, unsigned char const* data, size_t len) {
  Held();
  std::vector<unsigned char> bytes;
  // Null data gives an empty vector whatever len says.
  if (data) bytes.assign(data, data + len);
  Set(index, new Variant(bytes));
}

void MessageWrapper::SetArgument_byte(unsigned int index, unsigned char value) {
  Held();
  // Stored as an int, so 200 is kept as the number 200 and not as a character.
  Set(index, new Variant(static_cast<int>(value)));
}

void MessageWrapper::SetArgument_VariantVector(unsigned int index,
                                               ExportableEnumeration<IVariant> const& value) {
  Held();
  Set(index, new Variant(value));
}

void MessageWrapper::SetArgument_message(unsigned int index, IMessage* message) {
  Held();
  // The cast picks the Variant constructor for objects; GetArgument_message asks the object for
  // IMessage again.
  Set(index, new Variant(static_cast<IExportable*>(message)));
}

void MessageWrapper::SetArgument_variant(unsigned int index, IVariant* value) {
  // Unlike Set, this uses SetArgument, which stores a copy, so later changes to the caller's value
  // do not reach the message.
  Held()->SetArgument(index, value);
}

int MessageWrapper::GetArgument_int(unsigned int index) const {
  return Get<int>(index);
}
bool MessageWrapper::GetArgument_bool(unsigned int index) const {
  return Get<bool>(index);
}
unsigned char MessageWrapper::GetArgument_byte(unsigned int index) const {
  return Get<unsigned char>(index);
}
std::string MessageWrapper::GetArgument_string(unsigned int index) const {
  return Get<std::string>(index);
}

IMessage* MessageWrapper::GetArgument_message(unsigned int index) const {
  SmartQiPointer<IMessage> message;
  // Attach takes over the reference that Get returns and keeps it just when the object is an
  // IMessage; Detach then hands it to the caller.
  message.Attach(Get<IExportable*>(index));
  return message.Detach();
}

IVariant* MessageWrapper::GetArgument_variant(unsigned int index) const {
  // Bypasses Get so that an unknown index comes back as null and does not throw.
  return Held()->GetArgument(index);
}

std::chrono::system_clock::time_point MessageWrapper::GetArgument_timestamp_t(unsigned int index) const {
  return Get<std::chrono::system_clock::time_point>(index);
}

ExportableEnumeration<IVariant> MessageWrapper::GetArgument_VariantVector(unsigned int index) const {
  return Get<ExportableEnumeration<IVariant>>(index);
}

std::list<std::string> MessageWrapper::GetArgument_StringList(unsigned int index) const {
  return Get<std::list<std::string>>(index);
}

std::vector<unsigned char> MessageWrapper::GetArgument_ByteVector(unsigned int index) const {
  return Get<std::vector<unsigned char>>(index);
}

}  // namespace Corvantis::Framework::Kernel
