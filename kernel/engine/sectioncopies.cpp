// Copying registry sections, and the cache of the copies.

#include "kernel/engine/sectioncopies.h"

#include "kernel/registry/registrychanges.h"
#include "kernel/registry/registrykeywrapper.h"
#include "kernel/registry/registrylock.h"

namespace Corvantis::Framework::Kernel {

namespace {

// Copies a registry section with its whole subtree into plain memory and hands out the same shared
// copy until the registry's change count moves. Of and OfHandler compare that count first, and a
// changed one empties both maps before the lookup. OfHandler gets its copy through Of, so both
// maps share it. CopyKey recurses under the registry lock that Of takes once for the whole tree.
void CopyKey(IRegistryKey* key, SectionCopy& copy) CORVANTIS_REQUIRES(RegistryHeld) {
  copy.key = key;
  copy.name = key->GetName();
  SmartPointer<IVariant> value;
  value.Attach(key->PeekValue());
  copy.value = static_cast<IVariant const*>(value);
  copy.isText = copy.value.GetType() == VariantType::String;
  if (copy.isText) copy.text = copy.value.ConvertTo<std::string>();
  copy.children.reserve(key->GetSubKeysCount());
  for (RegistryKeyWrapper& child : RegistryKeyWrapper(key))
    CopyKey(child.Get(), copy.children.emplace_back());
}

}  // namespace

SectionCopy const* SectionCopy::Child(std::string_view childName) const {
  for (SectionCopy const& child : children)
    if (child.name == childName) return &child;
  return nullptr;
}

void SectionCopies::DropWhenStale() {
  uint64_t const now = RegistryChangeCount();
  if (now == madeAt) return;
  Clear();
  madeAt = now;
}

SectionCopies::Copy SectionCopies::Of(IRegistryKey* section) {
  if (!section) return nullptr;
  DropWhenStale();
  // A new section gets a null slot here. If copying throws, the slot stays null and the next call
  // tries again.
  Copy& slot = bySection[section];
  if (!slot) {
    auto made = std::make_shared<SectionCopy>();
    {
      RegistryLock lock;
      CopyKey(section, *made);
      made->receive.Attach(section->GetSubKey("Receive"));
    }
    slot = std::move(made);
  }
  return slot;
}

SectionCopies::Copy SectionCopies::OfHandler(IStateMachineHandler* handler, char const* name) {
  if (!handler) return nullptr;
  DropWhenStale();
  auto found = byHandler.find(HandlerSection{handler, name});
  if (found != byHandler.end()) return found->second.copy;
  SmartPointer<IRegistryKey> section;
  section.Attach(handler->GetSubKey(name));
  Copy copy = Of(section);
  // A null copy is stored too, so a handler without the section is not asked again until the maps
  // are cleared.
  byHandler.emplace(HandlerSection{handler, name},
                    HeldSection{SmartPointer<IStateMachineHandler>(handler), copy});
  return copy;
}

void SectionCopies::Clear() {
  bySection.clear();
  byHandler.clear();
}

}  // namespace Corvantis::Framework::Kernel
