#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel {

namespace {

// The child at a position of key's iteration order with one reference, or null.
IRegistryKey* ChildAt(IRegistryKey* key, unsigned int index) {
  SmartPointer<IRegistryKeyIterator> position;
  position.Attach(key->Begin());
  for (unsigned int i = 0; i < index; ++i) {
    // The key's own iterator stops at the end; stepping on from there changes nothing.
    SmartPointer<IRegistryKey> current;
    current.Attach(position->GetValue());
    if (!current) return nullptr;
    position->MoveNext();
  }
  return position->GetValue();
}

}  // namespace

RegistryKeyWrapper RegistryKeyWrapper::operator[](int index) const {
  if (index < 0) return RegistryKeyWrapper();
  return Adopt(ChildAt(key, static_cast<unsigned int>(index)));
}

IRegistryKey* RegistryKeyWrapper::FindSubkeyWith(std::string const& path, IRegistryKey** found) const {
  if (found) *found = nullptr;
  IRegistryKey* result = nullptr;
  VisitChildren([&](RegistryKeyWrapper const& child) {
    if (result) return;
    IRegistryKey* below = child->GetKey(path.c_str());
    if (!below) return;
    if (found)
      *found = below;
    else
      below->Release();
    result = child.key.Copy();
  });
  return result;
}

std::string RegistryKeyWrapper::GetChildName(unsigned int index) const {
  RegistryKeyWrapper child = Adopt(ChildAt(key, index));
  return child ? std::string(child->GetName()) : std::string();
}

std::vector<char const*> RegistryKeyWrapper::GetSubkeyNames() const {
  std::vector<char const*> names;
  VisitChildren([&](RegistryKeyWrapper const& child) { names.push_back(child->GetName()); });
  return names;
}

VariantType RegistryKeyWrapper::GetSubKeyValueType(char const* name) const {
  RegistryLock lock;
  SmartPointer<IVariant> value;
  value.Attach(key->PeekSubKeyValue(name));
  return value ? value->GetType() : VariantType::Empty;
}

void RegistryKeyWrapper::RenameSubKey(char const* oldName, char const* newName) {
  RegistryLock lock;
  if (key->IsSubKeyExists(newName)) throw KeyAlreadyExistsException(newName);
  SmartPointer<IRegistryKey> child;
  child.Attach(key->GetSubKey(oldName));
  if (!child) throw KeyNotFoundException(oldName);

  // References now: this key's, ours, and the probe's own. Any more belong to other owners,
  // which may be parents whose child order rests on the old name.
  int32_t count = child->AddRef();
  child->Release();
  bool shared = count > 3;

  SmartPointer<IRegistryKey> renamed;
  if (shared) {
    SmartPointer<IVariant> value;
    value.Attach(child->PeekValue());
    renamed.Attach(new RegistryKey(newName, value));
    // The documentation child is passed over by GetSubKeys when it is first; take it too.
    SmartPointer<IRegistryKey> documentation;
    documentation.Attach(child->GetSubKey(DocumentationKeyName));
    renamed->AddChild(documentation);
    SmartPointer<IEnumeration<IRegistryKey*>> grandchildren;
    grandchildren.Attach(child->GetSubKeys());
    for (int32_t i = 0; grandchildren && i < grandchildren->GetCount(); ++i) {
      SmartPointer<IRegistryKey> grandchild;
      grandchild.Attach(grandchildren->GetItem(i));
      renamed->AddChild(grandchild);
    }
  }

  key->RemoveSubKey(oldName);
  if (shared) {
    key->AddChild(renamed);
  } else {
    child->SetName(newName);
    key->AddChild(child);
  }
}

}  // namespace Corvantis::Framework::Kernel
