#include "kernel/runtime/protocolreflection.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "kernel/core/utils.h"
#include "kernel/formats/treetextvalues.h"
#include "kernel/registry/registry.h"
#include "kernel/registry/registrychanges.h"
#include "kernel/registry/registrykeywrapper.h"
#include "kernel/registry/registrylock.h"
#include "kernel/runtime/argumenttypes.h"
#include "kernel/runtime/messageinfo.h"

namespace Corvantis::Framework::Kernel {

namespace {

constexpr char ProtocolsPath[] = "Kernel/Protocols";
constexpr char DefaultSuffix[] = ".Default";

// Splits a dotted name at its last dot; false for a name without a dot.
bool SplitAtLastDot(std::string_view text, std::string& head, std::string& tail) {
  std::size_t const dot = text.rfind('.');
  if (dot == std::string_view::npos) return false;
  head.assign(text.substr(0, dot));
  tail.assign(text.substr(dot + 1));
  return true;
}

SmartPointer<IRegistryKey> SubKey(IRegistryKey* key, char const* name) {
  return key ? Adopt(key->GetSubKey(name)) : SmartPointer<IRegistryKey>();
}

// The value of a key read as T; Empty reads as T's zero.
template <class T>
T ValueOf(IRegistryKey* key) {
  SmartPointer<IVariant> value;
  value.Attach(key->PeekValue());
  return value ? Variant::ConvertTo<T>(value) : T();
}

// The protocol number shifted left 16 (in 32 bits).
unsigned int ProtocolCodeOf(IRegistryKey* protocol) {
  return ValueOf<unsigned int>(protocol) << 16;
}

// The message key of a protocol, or null.
SmartPointer<IRegistryKey> MessageKey(IRegistryKey* protocol, char const* message) {
  return SubKey(SubKey(protocol, "Messages"), message);
}

// The first protocol, in name order, that describes the message; its message key in found.
SmartPointer<IRegistryKey> FindProtocolOfMessage(RegistryKeyWrapper const& protocols, char const* message,
                                                 SmartPointer<IRegistryKey>& found) {
  for (RegistryKeyWrapper const& protocol : protocols) {
    found = MessageKey(protocol.Get(), message);
    if (found) return protocol.Get();
  }
  return {};
}

// A generation key's name read as strtol with a 32-bit long reads it: leading white space,
// an optional sign, digits; no digits give 0.
long long GenerationNumber(char const* name) {
  long long const number = std::strtoll(name, nullptr, 10);
  return std::clamp<long long>(number, INT32_MIN, INT32_MAX);
}

SmartPointer<IVariant> Shared(IVariant* adopted) {
  SmartPointer<IVariant> held;
  held.Attach(adopted);
  return held;
}

// Numbers the items of one generation: number gives each position's number, and after each
// item advance moves it on.
template <class Advance>
void NumberItems(RegistryKeyWrapper const& generation, uint32_t number, Advance advance) {
  for (RegistryKeyWrapper item : generation) {
    SmartPointer<IVariant> value;
    value.Attach(item.Get()->PeekValue());
    VariantType const type = value ? value->GetType() : VariantType::Empty;
    if (type == VariantType::Empty || type == VariantType::String)
      item.SetValue<int>(static_cast<int>(number));
    else if (type != VariantType::Int32)
      item.SetValue<int>(Variant::ConvertTo<int>(value));
    number = advance(number);
  }
}

// What the arguments of one generation of a message are read against.
struct GenerationSource {
  ProtocolReflection& reflection;
  IRegistryKey* protocol;
  std::string const& protocolName;
  int generation;
};

struct ArgumentShape {
  VariantType type = VariantType::Empty;
  SmartPointer<IVariant> value;
};

// The type and default value of an argument of the kind of its type name: the default given,
// else the zero of that kind. An enumeration's or flag set's argument is an Int32, and its
// given default, an item's name, reads as the item's code.
ArgumentShape ShapeOf(GenerationSource const& source, std::string const& typeName, Types kind,
                      SmartPointer<IVariant> const& given) {
  ArgumentShape shape{VariantType::Empty, given};
  SmartPointer<IVariant>& value = shape.value;
  switch (kind) {
    case Types::String:
      if (!value) value = Shared(Variant_EmptyString());
      break;
    case Types::Int:
      shape.type = VariantType::Int32;
      if (!value) value = Shared(Variant_Zero());
      break;
    case Types::Byte:
      if (!value) value = Shared(Variant_Zero());
      break;
    case Types::Bool:
      shape.type = VariantType::Boolean;
      if (!value) value = Shared(Variant_False());
      break;
    case Types::TimeStamp:
      shape.type = VariantType::TimePoint;
      if (!value) value = Shared(new Variant(std::chrono::system_clock::time_point()));
      break;
    case Types::Other:
      if (source.protocol->IsKeyExists(("Enumerations/" + typeName).c_str()) ||
          source.protocol->IsKeyExists(("Flags/" + typeName).c_str())) {
        shape.type = VariantType::Int32;
        int item = 0;
        if (given && source.reflection.QueryEnumValueCode(source.protocolName.c_str(),
                                                          Variant::ConvertTo<std::string>(given).c_str(),
                                                          source.generation, item))
          value = Shared(new Variant(item));
      }
      if (!value) value = Shared(Variant_Empty());
      break;
    case Types::None:
      if (!value) value = Shared(Variant_Empty());
      break;
  }
  return shape;
}

// An alias takes the index, type and default value of the argument it names, if that exists.
// In the order met, so an alias may name an alias resolved before it.
void AddAliases(IGenerationInfo* generation,
                std::vector<std::pair<std::string, std::string>> const& aliases) {
  for (auto const& [aliasName, targetName] : aliases) {
    IArgumentInfo* const target = generation->PeekArgument(targetName.c_str());
    if (!target) continue;
    SmartPointer<ArgumentInfo> alias;
    alias.Attach(new ArgumentInfo(target->GetIndex()));
    alias->SetType(target->GetType());
    SmartPointer<IVariant> shared = Shared(target->GetDefaultValue());
    alias->SetDefaultValue(shared);
    alias->SetName(aliasName.c_str());
    generation->AddArgument(alias);
  }
}

// The arguments of a generation, numbered in the order met, then its aliases: the arguments
// of no type that have an "Alias" child.
void ReadArguments(GenerationSource const& source, RegistryKeyWrapper const& generationKey,
                   IGenerationInfo* generation) {
  int index = 0;
  std::vector<std::pair<std::string, std::string>> aliases;
  for (RegistryKeyWrapper const& argumentKey : generationKey) {
    IRegistryKey* const argument = argumentKey.Get();
    std::string const typeName = ValueOf<std::string>(argument);
    SmartPointer<IRegistryKey> defaultKey = SubKey(argument, "Default");
    SmartPointer<IVariant> given;
    if (defaultKey) given.Attach(defaultKey->GetValue());
    Types const kind = RecognizeArgumentType(typeName);
    if (kind == Types::None) {
      if (SmartPointer<IRegistryKey> alias = SubKey(argument, "Alias")) {
        aliases.emplace_back(argument->GetName(), ValueOf<std::string>(alias));
        continue;
      }
    }
    ArgumentShape const shape = ShapeOf(source, typeName, kind, given);
    SmartPointer<ArgumentInfo> described;
    described.Attach(new ArgumentInfo(index++));
    described->SetType(shape.type);
    described->SetDefaultValue(shape.value);
    described->SetName(argument->GetName());
    generation->AddArgument(described);
  }
  AddAliases(generation, aliases);
}

}  // namespace

void FixEnum(RegistryKeyWrapper const& generation) {
  // The item in position n gets n, whatever the items before it held.
  NumberItems(generation, 1u, [](uint32_t number) { return number + 1; });
}

void FixFlag(RegistryKeyWrapper const& generation) {
  // 1, 2, 4 ... by position; from the 33rd item on the bit has left the 32 bits and is 0.
  NumberItems(generation, 1u, [](uint32_t bit) { return bit << 1; });
}

struct ProtocolReflection::IndexEntry {
  // A message goes into both maps; a ".Default" name into the name map only.
  bool message;
  unsigned int code;
  std::string name;
};

ProtocolReflection::ProtocolReflection() = default;
ProtocolReflection::~ProtocolReflection() = default;

ProtocolReflection::Connection ProtocolReflection::Connect() const {
  ReaderLock guard(lock);
  return Connection{registry, epoch};
}

SmartPointer<IRegistryKey> ProtocolReflection::OpenProtocols(Connection const& connection) {
  if (!connection.registry) return {};
  return Adopt(connection.registry->Open(ProtocolsPath, false));
}

void ProtocolReflection::RegisterName(uint64_t connectionEpoch, std::string const& name, unsigned int code) {
  WriterLock guard(lock);
  if (connectionEpoch != epoch) return;
  codes.try_emplace(code, name);
  names.try_emplace(name, code);
}

void ProtocolReflection::RememberValue(std::string const& key, int value) {
  WriterLock guard(lock);
  values.try_emplace(key, value);
}

bool ProtocolReflection::FindValue(std::string_view key, int& result) const {
  ReaderLock guard(lock);
  auto const found = values.find(key);
  if (found == values.end()) return false;
  result = found->second;
  return true;
}

void ProtocolReflection::Load(IRegistry* newRegistry) {
  SmartPointer<IRegistry> old;
  {
    WriterLock guard(lock);
    if (newRegistry != registry) {
      old.Swap(registry);
      registry = newRegistry;
      ++epoch;
      // Descriptors that readers keep (section copies) may now be answered otherwise.
      NoteRegistryChange();
    }
    if (!newRegistry) return;
    names.try_emplace("Default", 0u);
  }
  LoadIndex();
}

void ProtocolReflection::LoadIndex() {
  Connection const connection = Connect();
  if (!connection.registry) return;
  std::vector<IndexEntry> entries;
  // What was registered before a failing conversion stays registered.
  auto publish = [&] {
    WriterLock guard(lock);
    if (connection.epoch != epoch) return;
    for (IndexEntry const& entry : entries) {
      if (entry.message) codes.try_emplace(entry.code, entry.name);
      names.try_emplace(entry.name, entry.code);
    }
  };
  try {
    RegistryLock registryLock;
    SmartPointer<IRegistryKey> protocols = OpenProtocols(connection);
    if (!protocols) return;
    for (RegistryKeyWrapper const& protocol : RegistryKeyWrapper(protocols)) LoadProtocol(protocol, entries);
  } catch (...) {
    publish();
    throw;
  }
  publish();
}

void ProtocolReflection::LoadProtocol(RegistryKeyWrapper const& protocol, std::vector<IndexEntry>& entries) {
  unsigned int const protocolCode = ProtocolCodeOf(protocol.Get());
  std::string const protocolName = protocol.Get()->GetName();
  for (RegistryKeyWrapper const& message : protocol.QuerySubKey("Messages"))
    RegisterMessage(message, protocolName, protocolCode, entries);
  entries.push_back(IndexEntry{false, protocolCode, protocolName + DefaultSuffix});
  // Every generation of every enumeration and flag set.
  protocol.QuerySubKey("Enumerations").ForEachForEach<&FixEnum>();
  protocol.QuerySubKey("Flags").ForEachForEach<&FixFlag>();
}

void ProtocolReflection::RegisterMessage(RegistryKeyWrapper const& message, std::string const& protocolName,
                                         unsigned int protocolCode, std::vector<IndexEntry>& entries) {
  // Added, not or-ed: a message number of 65536 or more carries into the protocol part.
  unsigned int const code = ValueOf<unsigned int>(message.Get()) + protocolCode;
  entries.push_back(IndexEntry{true, code, protocolName + "." + message.Get()->GetName()});
}

unsigned int ProtocolReflection::QueryMessageCode(char const* name) {
  if (!name) return UnknownMessageCode;
  {
    ReaderLock guard(lock);
    auto const found = names.find(std::string_view(name));
    if (found != names.end()) return found->second;
  }
  Connection const connection = Connect();
  RegistryLock registryLock;
  SmartPointer<IRegistryKey> protocols = OpenProtocols(connection);
  if (!protocols) return UnknownMessageCode;
  std::string protocolName, messageName;
  if (SplitAtLastDot(name, protocolName, messageName)) {
    SmartPointer<IRegistryKey> protocol = SubKey(protocols, protocolName.c_str());
    if (!protocol) return UnknownMessageCode;
    // A message the protocol does not describe has number 0: the protocol's own code.
    SmartPointer<IRegistryKey> message = MessageKey(protocol, messageName.c_str());
    unsigned int const code = ProtocolCodeOf(protocol) + (message ? ValueOf<unsigned int>(message) : 0u);
    RegisterName(connection.epoch, name, code);
    return code;
  }
  SmartPointer<IRegistryKey> message;
  SmartPointer<IRegistryKey> protocol = FindProtocolOfMessage(RegistryKeyWrapper(protocols), name, message);
  if (!protocol) return UnknownMessageCode;
  return ProtocolCodeOf(protocol) + ValueOf<unsigned int>(message);
}

unsigned int ProtocolReflection::QueryProtocolCode(char const* name) {
  if (!name) return UnknownMessageCode;
  Connection const connection = Connect();
  RegistryLock registryLock;
  SmartPointer<IRegistryKey> protocol = SubKey(OpenProtocols(connection), name);
  return protocol ? ProtocolCodeOf(protocol) : UnknownMessageCode;
}

std::string ProtocolReflection::QueryMessageName(unsigned int code) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    {
      ReaderLock guard(lock);
      auto const found = codes.find(code);
      if (found != codes.end()) return found->second;
    }
    // Protocols merged since the last scan are registered now.
    if (attempt == 0) LoadIndex();
  }
  return {};
}

std::string ProtocolReflection::QueryMessageArgumentName(char const* message, int generation, int index) {
  std::string protocolName, messageName;
  if (!message || !SplitAtLastDot(message, protocolName, messageName) || index < 0) return {};
  Connection const connection = Connect();
  RegistryLock registryLock;
  SmartPointer<IRegistryKey> protocol = SubKey(OpenProtocols(connection), protocolName.c_str());
  SmartPointer<IRegistryKey> generationKey =
      SubKey(MessageKey(protocol, messageName.c_str()), std::to_string(generation).c_str());
  if (!generationKey) return {};
  return RegistryKeyWrapper(generationKey).GetChildName(static_cast<unsigned int>(index));
}

bool ProtocolReflection::QueryEnumValueCode(char const* protocolName, char const* value, int generation,
                                            int& result) {
  if (!protocolName || !value) return false;
  std::string const cacheKey = protocolName + std::to_string(generation) + value;
  if (FindValue(cacheKey, result)) return true;
  std::string enumeration, item;
  if (!SplitAtLastDot(value, enumeration, item)) return false;
  Connection const connection = Connect();
  RegistryLock registryLock;
  SmartPointer<IRegistryKey> protocols = OpenProtocols(connection);
  if (!protocols) return false;
  std::string const gen = std::to_string(generation);
  SmartPointer<IRegistryKey> found;
  // Enumerations before flag sets, the asked generation before generation 1.
  if (SmartPointer<IRegistryKey> protocol = SubKey(protocols, protocolName)) {
    std::string const generations = generation == 1 ? gen : "*{" + gen + "|1}";
    found = Adopt(protocol->SelectFirst(
        ("*{Enumerations|Flags}/" + enumeration + "/" + generations + "/" + item).c_str()));
  }
  // Then every protocol in name order, taking the asked generation where it is described.
  if (!found)
    found = Adopt(
        protocols->SelectFirst(("*/*{Enumerations|Flags}/" + enumeration + "/>" + gen + "/" + item).c_str()));
  if (!found) return false;
  result = ValueOf<int>(found);
  RememberValue(cacheKey, result);
  return true;
}

bool ProtocolReflection::QueryEnumValueCode(char const* value, int generation, int& result) {
  if (!value) return false;
  // Remembered by the text alone: a value once found answers every generation.
  if (FindValue(value, result)) return true;
  std::string enumeration, item;
  if (!SplitAtLastDot(value, enumeration, item)) return false;
  Connection const connection = Connect();
  RegistryLock registryLock;
  SmartPointer<IRegistryKey> protocols = OpenProtocols(connection);
  if (!protocols) return false;
  SmartPointer<IRegistryKey> found = Adopt(protocols->SelectFirst(
      ("*/*{Enumerations|Flags}/" + enumeration + "/" + std::to_string(generation) + "/" + item).c_str()));
  if (!found) return false;
  result = ValueOf<int>(found);
  RememberValue(value, result);
  return true;
}

bool ProtocolReflection::IsEnumExists(char const* value) {
  std::string enumeration, item;
  if (!value || !SplitAtLastDot(value, enumeration, item)) return false;
  Connection const connection = Connect();
  RegistryLock registryLock;
  SmartPointer<IRegistryKey> protocols = OpenProtocols(connection);
  return protocols && Adopt(protocols->SelectFirst(("*/Enumerations/" + enumeration + "/*/" + item).c_str()));
}

bool ProtocolReflection::IsFlagExists(char const* name) {
  if (!name) return false;
  Connection const connection = Connect();
  RegistryLock registryLock;
  SmartPointer<IRegistryKey> protocols = OpenProtocols(connection);
  if (!protocols) return false;
  std::string flags, item;
  std::string const pattern =
      SplitAtLastDot(name, flags, item) ? "*/Flags/" + flags + "/*/" + item : std::string("*/Flags/") + name;
  return Adopt(protocols->SelectFirst(pattern.c_str()));
}

bool ProtocolReflection::EvalFlagMask(char const* text, unsigned int nameLength, int generation,
                                      int& result) {
  if (!text) return false;
  if (FindValue(text, result)) return true;
  // The caller's length is not trusted: the name and the separator stay inside the text.
  std::size_t const length = std::strlen(text);
  std::size_t const nameEnd = std::min<std::size_t>(nameLength, length);
  std::string const flagSetName(text, nameEnd);
  std::string const items = nameEnd < length ? std::string(text + nameEnd + 1) : std::string();
  Connection const connection = Connect();
  RegistryLock registryLock;
  SmartPointer<IRegistryKey> protocols = OpenProtocols(connection);
  if (!protocols) return false;
  SmartPointer<IRegistryKey> flagSet = Adopt(protocols->SelectFirst(("*/Flags/" + flagSetName).c_str()));
  if (!flagSet) return false;
  std::string const gen = std::to_string(generation) + "/";
  result = 0;
  for (std::string const& itemName : Utils::ParseInstructions(items)) {
    SmartPointer<IRegistryKey> item = Adopt(flagSet->GetKey((gen + itemName).c_str()));
    if (!item) return false;
    result |= ValueOf<int>(item);
  }
  RememberValue(text, result);
  return true;
}

void ProtocolReflection::Clear() {
  // Released after the lock is given up: a registry or a descriptor may go with them.
  SmartPointer<IRegistry> oldRegistry;
  std::map<std::string, SmartPointer<IMessageInfo>, std::less<>> oldByName;
  std::map<unsigned int, SmartPointer<IMessageInfo>> oldByCode;
  WriterLock guard(lock);
  ++epoch;
  NoteRegistryChange();
  oldRegistry.Swap(registry);
  codes.clear();
  names.clear();
  oldByName.swap(descriptorsByName);
  oldByCode.swap(descriptorsByCode);
}

bool ProtocolReflection::IsConnected() const {
  ReaderLock guard(lock);
  return registry != nullptr;
}

IMessageInfo* ProtocolReflection::QueryMessageDescriptor(char const* name) {
  if (!name) return nullptr;
  {
    ReaderLock guard(lock);
    auto const found = descriptorsByName.find(std::string_view(name));
    if (found != descriptorsByName.end()) return found->second.Copy();
  }
  Connection const connection = Connect();
  SmartPointer<MessageInfo> info;
  info.Attach(new MessageInfo());
  {
    RegistryLock registryLock;
    SmartPointer<IRegistryKey> protocols = OpenProtocols(connection);
    if (!protocols) return nullptr;
    std::string protocolName, messageName;
    if (SplitAtLastDot(name, protocolName, messageName)) {
      info->SetProtocol(protocolName.c_str());
      info->SetName(messageName.c_str());
      SmartPointer<IRegistryKey> protocol = SubKey(protocols, protocolName.c_str());
      if (!protocol) return nullptr;
      if (messageName == "Default") {
        unsigned int const code = ProtocolCodeOf(protocol);
        RegisterName(connection.epoch, name, code);
        info->SetKind(code);
      } else {
        SmartPointer<IRegistryKey> message = MessageKey(protocol, messageName.c_str());
        if (!message) return nullptr;
        unsigned int const code = ProtocolCodeOf(protocol) + ValueOf<unsigned int>(message);
        RegisterName(connection.epoch, name, code);
        info->SetKind(code);
        LoadMessageInfo(RegistryKeyWrapper(protocol), RegistryKeyWrapper(message), info, protocolName);
      }
    } else {
      SmartPointer<IRegistryKey> message;
      SmartPointer<IRegistryKey> protocol =
          FindProtocolOfMessage(RegistryKeyWrapper(protocols), name, message);
      if (!protocol) return nullptr;
      std::string const ownerName = protocol->GetName();
      info->SetProtocol(ownerName.c_str());
      info->SetName(name);
      info->SetKind(ProtocolCodeOf(protocol) + ValueOf<unsigned int>(message));
      LoadMessageInfo(RegistryKeyWrapper(protocol), RegistryKeyWrapper(message), info, ownerName);
    }
  }
  WriterLock guard(lock);
  if (connection.epoch != epoch) return info.Detach();
  // Two threads may have built the same descriptor at once; both callers get the first.
  auto const [byName, inserted] = descriptorsByName.try_emplace(name, static_cast<IMessageInfo*>(info));
  if (!inserted) return byName->second.Copy();
  descriptorsByCode.try_emplace(info->GetKind(), static_cast<IMessageInfo*>(info));
  return info.Detach();
}

IMessageInfo* ProtocolReflection::QueryMessageDescriptor(unsigned int code) {
  {
    ReaderLock guard(lock);
    auto const found = descriptorsByCode.find(code);
    if (found != descriptorsByCode.end()) return found->second.Copy();
  }
  std::string const name = QueryMessageName(code);
  return name.empty() ? nullptr : QueryMessageDescriptor(name.c_str());
}

IVariant* ProtocolReflection::QueryKey(char const* path) {
  if (!path) return nullptr;
  SmartPointer<IRegistryKey> key = Adopt(OpenKey(path));
  return key ? key->GetValue() : nullptr;
}

IRegistryKey* ProtocolReflection::OpenKey(char const* path) {
  if (!path) return nullptr;
  Connection const connection = Connect();
  return connection.registry ? connection.registry->Open(path, false) : nullptr;
}

void ProtocolReflection::LoadMessageInfo(RegistryKeyWrapper const& protocol,
                                         RegistryKeyWrapper const& message, MessageInfo* info,
                                         std::string const& protocolName) {
  RegistryLock registryLock;
  SmartPointer<IRegistryKey> priority = SubKey(message.Get(), "Priority");
  info->SetPriority(priority ? ValueOf<int>(priority) : 0);
  // Every child is a generation, "Priority" included (as the empty generation 0).
  for (RegistryKeyWrapper const& generationKey : message) {
    long long const number = GenerationNumber(generationKey.Get()->GetName());
    // Generations index a vector: names outside 0 .. MaxMessageGeneration are skipped.
    if (number < 0 || number > static_cast<long long>(MaxMessageGeneration)) continue;
    int const generationNumber = static_cast<int>(number);
    SmartPointer<IGenerationInfo> generation;
    generation.Attach(new GenerationInfo());
    info->AddGeneration(static_cast<unsigned int>(generationNumber), generation);
    ReadArguments({*this, protocol.Get(), protocolName, generationNumber}, generationKey, generation);
  }
}

}  // namespace Corvantis::Framework::Kernel
