/*
 * Keeps one key tree and merges the top-level keys of parsed hives into it. AddSource passes a
 * loaded list to AddHives, which opens a hive's root path and shares the hive's own key objects
 * there. The registry mutex is taken again in nested calls, so it must be recursive.
 */
#include "kernel/registry/registry.h"

#include "kernel/registry/registrylock.h"

namespace Corvantis::Framework::Kernel {

Registry::Registry() {
  root.Attach(new RegistryKey(""));
}

Registry::~Registry() = default;

IRegistryKey* Registry::Open(char const* path, bool create) {
  RegistryLock guard;
  // GetKey would look up an empty path as a child named "".
  if (path[0] == '\0') return root.Copy();
  IRegistryKey* key = root->GetKey(path);
  if (!key && create) {
    root->CreateKey(path, nullptr);
    key = root->GetKey(path);
  }
  return key;
}

void Registry::AddSource(IRegistryDataSource* source) {
  // Loading may read files; only the merge needs the lock.
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load());
  AddHives(hives);
}

void Registry::AddHives(IEnumeration<IRegistryHive*>* hives) {
  if (!hives) return;
  RegistryLock guard;
  for (int32_t i = 0; i < hives->GetCount(); ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    if (!hive || hive->GetParseResult() != TreeTextParserErrors::NoError) continue;
    SmartPointer<IRegistryKey> target;
    target.Attach(Open(hive->GetRoot(), true));
    SmartPointer<IRegistryKey> data;
    data.Attach(hive->GetData());
    if (!target || !data) continue;
    SmartPointer<IRegistryKeyIterator> position;
    position.Attach(data->Begin());
    SmartPointer<IRegistryKeyIterator> last;
    last.Attach(data->End());
    for (; !position->IsEqualTo(last); position->MoveNext()) {
      SmartPointer<IRegistryKey> child;
      child.Attach(position->GetValue());
      // A child of the same name is replaced with its whole subtree: after hives holding A/x and
      // then A/y under one root, only A/y remains.
      target->AddChild(child);
    }
  }
}

void Registry::Clear() {
  RegistryLock guard;
  // The root object stays, so holders of it see the emptied tree.
  root->Clear();
}

IRegistryKey* Registry::SelectFirst(char const* pattern) {
  RegistryLock guard;
  return root->SelectFirst(pattern);
}

bool Registry::NotEmpty(char const* pattern) {
  RegistryLock guard;
  SmartPointer<IRegistryKey> found;
  found.Attach(root->SelectFirst(pattern));
  // A matching key counts even without value or children.
  return !!found;
}

}  // namespace Corvantis::Framework::Kernel
