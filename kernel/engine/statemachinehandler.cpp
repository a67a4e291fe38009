/*
 * Wraps the registry key of a declarative handler and works out from its sections how many reply
 * stages the handler needs. The wrapper owns one reference on the key for its whole life. The
 * stage count comes from two functions that call one another, going one Receive section deeper at
 * each round and keeping the largest depth found among sibling alternatives.
 */
#include "kernel/engine/statemachinehandler.h"

#include "kernel/core/variant.h"
#include "kernel/registry/registrykey.h"
#include "kernel/registry/registrykeywrapper.h"
#include "kernel/registry/registrylock.h"

namespace Corvantis::Framework::Kernel {

namespace {

// A Receive section below a Send section, else below a Raise section.
constexpr char NestedReceive[] = "*{Send|Raise}/Receive";

}  // namespace

// The size 7 is repeated in the header's extern declaration, so a new name means changing both.
std::pair<char const*, SectionType> const g_SectionTypes[7] = {
    {"Set", SectionType::Set},         {"Send", SectionType::Send},     {"Store", SectionType::Store},
    {"Default", SectionType::Default}, {"Ignore", SectionType::Ignore}, {"Raise", SectionType::Raise},
    {"Continue", SectionType::Set},
};

IdentifierParser<SectionType, SectionType::Message> const g_SectionTypeParser(g_SectionTypes);

SectionType GetSectionType(char const* name) {
  return g_SectionTypeParser[name];
}

StateMachineHandler::StateMachineHandler(IRegistryKey* key) : descriptor(key) {
  if (descriptor) descriptor->AddRef();
}

StateMachineHandler::~StateMachineHandler() {
  if (descriptor) descriptor->Release();
}

IRegistryKey* StateMachineHandler::GetDescriptor() {
  if (descriptor) descriptor->AddRef();
  return descriptor;
}

IRegistryKey* StateMachineHandler::GetSubKey(char const* name) {
  if (!descriptor || !name) return nullptr;
  return descriptor->GetSubKey(name);
}

// Answers false in one case: the key's value is an Int32 other than 1. A missing key, a missing
// value or a value of another type counts as an activator.
bool StateMachineHandler::IsActivator() const {
  if (!descriptor) return true;
  RegistryLock lock;
  IVariant* value = descriptor->PeekValue();
  if (!value) return true;
  bool result = true;
  if (value->GetType() == VariantType::Int32) result = Variant::ConvertTo<int>(value) == 1;
  value->Release();
  return result;
}

// An alternative whose Send holds a Receive without further nesting gives 0 + 1 = 1, so depth
// rises from 0 to 1; a later alternative without a Receive leaves it at 1.
void CheckSection(RegistryKeyWrapper const& alternative, unsigned char& depth) {
  if (!alternative) return;
  RegistryKeyWrapper receive = RegistryKeyWrapper::Adopt(alternative->SelectFirst(NestedReceive));
  if (!receive) return;
  unsigned char const nested = static_cast<unsigned char>(CountReceiveSections(receive) + 1);
  if (nested > depth) depth = nested;
}

unsigned char CountReceiveSections(RegistryKeyWrapper const& section) {
  unsigned char depth = 0;
  section.ForEach<unsigned char>(&CheckSection, depth);
  return depth;
}

// Without a Verify section the handler key itself takes the part of an alternative, hence the same
// + 1 as in CheckSection.
unsigned char StateMachineHandler::CountReceiveStages() const {
  if (!descriptor) return 0;
  RegistryKeyWrapper key(descriptor);
  RegistryKeyWrapper verify = key.QuerySubKey("Verify");
  if (verify) return CountReceiveSections(verify);
  RegistryKeyWrapper receive = RegistryKeyWrapper::Adopt(descriptor->SelectFirst(NestedReceive));
  if (!receive) return 0;
  return static_cast<unsigned char>(CountReceiveSections(receive) + 1);
}

}  // namespace Corvantis::Framework::Kernel
