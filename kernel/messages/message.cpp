/*
 * Keeps a message as a header plus an array of counted IVariant pointers, where null marks an
 * empty slot. Both argument setters check the index and then go through one store step, while
 * shrinking the array drops the references of the slots it removes. Reading an argument hands out
 * a reference of the caller's own, so the value can outlive the message. Cloning reads its
 * original only through the IMessage interface.
 */
#include "kernel/messages/message.h"

#include "kernel/core/exceptions.h"

namespace Corvantis::Framework::Kernel {

namespace {

constexpr char IndexOutOfRange[] = "Индекс выходит за границы массива";

}  // namespace

Message::Message(int kind, int generation) : Message(kind, generation, 0) {}

Message::Message(int kind, int generation, int count)
    : arguments(static_cast<std::size_t>(count), nullptr),
      generation(generation),
      kind(static_cast<uint32_t>(kind)),
      sendTime(std::chrono::system_clock::now()) {}

namespace {

char const* Checked(char const* id) {
  if (!id) throw NullReferenceException("id");
  return id;
}

}  // namespace

// The null check runs inside the initializer list because a std::string must not be constructed
// from a null pointer.
Message::Message(int kind, int generation, int priority, char const* source, char const* target)
    : priority(priority),
      sourceId(Checked(source)),
      targetId(Checked(target)),
      generation(generation),
      kind(static_cast<uint32_t>(kind)),
      sendTime(std::chrono::system_clock::now()) {}

Message::~Message() {
  for (IVariant* argument : arguments)
    if (argument) argument->Release();
}

int Message::GetGeneration() const {
  return generation;
}
unsigned int Message::GetKind() const {
  return kind;
}
int Message::GetPriority() const {
  return priority;
}

// The header setters skip a write that changes nothing, so stamping a delivered message with
// the value it already has never races with its readers.
void Message::SetPriority(int const& value) {
  if (priority != value) priority = value;
}

unsigned int Message::GetArgumentsCount() const {
  return static_cast<unsigned int>(arguments.size());
}

void Message::SetArgumentsCount(unsigned int const& count) {
  std::size_t const newCount = count;
  if (newCount < arguments.size()) {
    for (std::size_t i = newCount; i < arguments.size(); ++i) {
      // The slot is emptied before its reference is dropped, so a release that reaches back into
      // this message finds null. Going from 5 slots to 3 releases slots 3 and 4.
      IVariant* old = arguments[i];
      arguments[i] = nullptr;
      if (old) old->Release();
    }
  }
  arguments.resize(newCount, nullptr);
}

char const* Message::GetSourceId() const {
  return sourceId.c_str();
}

void Message::SetSourceId(char const* id) {
  if (!id) throw NullReferenceException("id");
  if (sourceId != id) sourceId = id;
}

char const* Message::GetTargetId() const {
  return targetId.c_str();
}

void Message::SetTargetId(char const* id) {
  if (!id) throw NullReferenceException("id");
  if (targetId != id) targetId = id;
}

std::chrono::system_clock::time_point Message::GetSendTime() const {
  return sendTime;
}

void Message::SetSendTime(std::chrono::system_clock::time_point const& time) {
  if (sendTime != time) sendTime = time;
}

void Message::Reduce(unsigned int start, unsigned int) {
  // SetArgumentsCount releases through to the last slot, so the end position is not needed: with 6
  // slots, a start of 2 and an end of 4, slots 2 to 5 go. The guard keeps a larger start from
  // growing the array.
  if (start < arguments.size()) SetArgumentsCount(start);
}

void Message::Clear() {
  SetArgumentsCount(0);
}

IVariant* Message::GetArgument(unsigned int index) {
  if (index < arguments.size()) {
    IVariant* argument = arguments[index];
    if (!argument) return new Variant();  // the slot itself stays empty
    argument->AddRef();
    return argument;
  }
  // Real slots are tried first, so a pseudo-index such as -2, which is 4294967294 unsigned,
  // matches only beyond the slot count.
  switch (index) {
    case MessageField::SourceId:
      return new Variant(sourceId);
    case MessageField::TargetId:
      return new Variant(targetId);
    case MessageField::Generation:
      return new Variant(static_cast<int>(generation));
    case MessageField::Kind:
      return new Variant(static_cast<unsigned int>(kind));
    case MessageField::ArgumentsCount:
      return new Variant(static_cast<int>(arguments.size()));
    case MessageField::Priority:
      return new Variant(static_cast<int>(priority));
    case MessageField::SendTime:
      return new Variant(sendTime);
    default:
      return nullptr;
  }
}

void Message::CheckSlot(unsigned int index) const {
  if (index >= arguments.size()) throw OutOfRangeException(IndexOutOfRange);
}

// The new occupant is in place before the old one is released, so a release that reaches
// back into this message never sees a dangling slot.
void Message::Store(unsigned int index, IVariant* adopted) noexcept {
  IVariant* old = arguments[index];
  arguments[index] = adopted;
  if (old) old->Release();
}

void Message::SetArgument(unsigned int index, IVariant* value) {
  CheckSlot(index);
  // The copy is complete before Store releases the old occupant, so value may be the object
  // already in this slot, and a throwing copy leaves the slot unchanged.
  Store(index, new Variant(value));
}

void Message::SetArgumentTo(unsigned int index, IVariant* value) {
  CheckSlot(index);
  // The reference is taken before Store releases the old occupant; otherwise storing an object
  // into its own slot again could destroy it.
  if (value)
    value->AddRef();
  else
    value = new Variant();
  Store(index, value);
}

IMessage* CloneMessage(IMessage* message) {
  if (!message) return nullptr;
  unsigned int const count = message->GetArgumentsCount();
  SmartPointer<IMessage> copy;
  copy.Attach(
      new Message(static_cast<int>(message->GetKind()), message->GetGeneration(), static_cast<int>(count)));
  copy->SetTargetId(message->GetTargetId());
  copy->SetSourceId(message->GetSourceId());
  copy->SetPriority(message->GetPriority());
  copy->SetSendTime(message->GetSendTime());
  for (unsigned int i = 0; i < count; ++i) {
    SmartPointer<IVariant> argument;
    argument.Attach(message->GetArgument(i));
    // An empty slot was read as a new Empty value, so the copy holds a Variant where the original
    // holds null.
    copy->SetArgument(i, argument);
  }
  return copy.Detach();
}

}  // namespace Corvantis::Framework::Kernel
