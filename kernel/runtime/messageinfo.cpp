/*
 * Answers questions about a message kind generation by generation and builds messages already
 * filled with default values. MessageInfo finds a generation by number and hands the name on to
 * GenerationInfo, which looks it up in its argument map. Query methods that return a descriptor
 * add a reference for the caller; Peek methods don't. Nothing here locks, so fill a descriptor
 * before threads share it.
 */
#include "kernel/runtime/messageinfo.h"

#include <chrono>
#include <cstring>
#include <optional>

#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel {

ArgumentInfo::ArgumentInfo(int argumentIndex) : index(argumentIndex) {}

ArgumentInfo::~ArgumentInfo() {
  if (defaultValue) defaultValue->Release();
}

IVariant* ArgumentInfo::GetDefaultValue() {
  if (defaultValue) defaultValue->AddRef();
  return defaultValue;
}

// The new value gains its reference before the old one loses its own, and the field already holds
// the new value when Release runs, so code reached from there never meets the old default.
void ArgumentInfo::SetDefaultValue(IVariant* value) {
  if (value == defaultValue) return;
  if (value) value->AddRef();
  IVariant* old = defaultValue;
  defaultValue = value;
  if (old) old->Release();
}

IArgumentInfo* GenerationInfo::QueryArgument(char const* name) {
  IArgumentInfo* argument = PeekArgument(name);
  if (argument) argument->AddRef();
  return argument;
}

IArgumentInfo* GenerationInfo::PeekArgument(char const* name) {
  if (!name) return nullptr;
  auto found = arguments.find(std::string_view(name));
  return found == arguments.end() ? nullptr : static_cast<IArgumentInfo*>(found->second);
}

int GenerationInfo::QueryArgumentIndex(char const* name) {
  IArgumentInfo* argument = PeekArgument(name);
  return argument ? argument->GetIndex() : CheckSystemParamId(name);
}

// The first argument of a name stays and a later one is dropped. The map key is a copy of the
// name, so the name must be set before this call.
void GenerationInfo::AddArgument(IArgumentInfo* argument) {
  if (!argument) return;
  arguments.try_emplace(argument->GetName(), argument);
}

// Empty doesn't prove the name unknown, since a described argument may itself have the type Empty.
VariantType GenerationInfo::QueryArgumentType(char const* name) {
  IArgumentInfo* argument = PeekArgument(name);
  return argument ? argument->GetType() : VariantType::Empty;
}

namespace {

// A TimePoint argument whose default is the text "Now" gets the creation time of each message.
bool IsNowPlaceholder(IVariant* value) {
  return value && value->GetType() == VariantType::String && Variant::ConvertTo<std::string>(value) == "Now";
}

}  // namespace

IMessage* GenerationInfo::MakeMessage(unsigned int code, int generation) {
  // Every entry has a slot, aliases included; slots that no index reaches stay Empty.
  SmartPointer<IMessage> message;
  // With arguments 0 and 1 and an alias of 1, the message gets three slots and slot 2 stays Empty.
  message.Attach(new Message(static_cast<int>(code), generation, static_cast<int>(arguments.size())));
  // Every "now" placeholder of one message gets the same time, read when the first is met.
  std::optional<std::chrono::system_clock::time_point> now;
  for (auto const& [name, argument] : arguments) {
    SmartPointer<IVariant> value;
    value.Attach(argument->GetDefaultValue());
    if (argument->GetType() == VariantType::TimePoint && IsNowPlaceholder(value)) {
      if (!now) now = std::chrono::system_clock::now();
      // A fresh variant leaves the stored "Now" as it is, so the next message gets its own time.
      value.Attach(new Variant(*now));
    }
    message->SetArgument(static_cast<unsigned int>(argument->GetIndex()), value);
  }
  return message.Detach();
}

IGenerationInfo* MessageInfo::Find(unsigned int generation) const {
  return generation < generations.size() ? static_cast<IGenerationInfo*>(generations[generation]) : nullptr;
}

// Adding generation 3 to an empty list makes four entries, with 0 to 2 null, which Find reports as
// not described. A number added again replaces the earlier descriptor.
void MessageInfo::AddGeneration(unsigned int generation, IGenerationInfo* info) {
  if (generation > MaxMessageGeneration) return;
  if (generation >= generations.size()) generations.resize(generation + 1);
  generations[generation] = info;
}

IGenerationInfo* MessageInfo::QueryGeneration(unsigned int generation) {
  IGenerationInfo* info = Find(generation);
  if (info) info->AddRef();
  return info;
}

bool MessageInfo::HasGeneration(unsigned int generation) {
  return Find(generation) != nullptr;
}

int MessageInfo::QueryArgumentIndex(unsigned int generation, char const* name) {
  IGenerationInfo* info = Find(generation);
  return info ? info->QueryArgumentIndex(name) : CheckSystemParamId(name);
}

VariantType MessageInfo::QueryArgumentType(unsigned int generation, char const* name) {
  IGenerationInfo* info = Find(generation);
  return info ? info->QueryArgumentType(name) : VariantType::Empty;
}

// argumentCount matters only for a generation that isn't described; otherwise the descriptor's own
// entries decide the slots. The priority is set here for both cases, as MakeMessage is given only
// the code and generation.
IMessage* MessageInfo::CreateMessage(unsigned int generation, int argumentCount) {
  SmartPointer<IMessage> message;
  if (IGenerationInfo* info = Find(generation))
    message.Attach(info->MakeMessage(code, static_cast<int>(generation)));
  else
    message.Attach(new Message(static_cast<int>(code), static_cast<int>(generation), argumentCount));
  message->SetPriority(priority);
  return message.Detach();
}

IArgumentInfo* MessageInfo::QueryArgument(unsigned int generation, char const* name) {
  IGenerationInfo* info = Find(generation);
  return info ? info->QueryArgument(name) : nullptr;
}

IArgumentInfo* MessageInfo::PeekArgument(unsigned int generation, char const* name) {
  IGenerationInfo* info = Find(generation);
  return info ? info->PeekArgument(name) : nullptr;
}

}  // namespace Corvantis::Framework::Kernel
