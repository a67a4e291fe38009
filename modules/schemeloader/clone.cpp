/*
 * Builds detached copies of registry keys and puts them into a scheme's working tree, with Clone
 * copying a key and its whole subtree depth first.
 */
#include "modules/schemeloader/clone.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {

RegistryKeyWrapper Clone(RegistryKeyWrapper const& key) {
  // An empty wrapper gives an empty wrapper, so the result must be tested before use.
  if (!key) return {};
  SmartPointer<IVariant> value;
  value.Attach(key->GetValue());
  RegistryKeyWrapper copy = RegistryKeyWrapper::Adopt(new RegistryKey(key->GetName(), value.p));
  key.VisitChildren([&](RegistryKeyWrapper const& child) {
    RegistryKeyWrapper const childCopy = Clone(child);
    copy->AddChild(childCopy.Get());
  });
  return copy;
}

RegistryKeyWrapper SubKey(RegistryKeyWrapper const& parent, char const* name) {
  if (!parent->IsSubKeyExists(name)) {
    Variant empty;
    parent->CreateSubKey(name, &empty);
  }
  return parent.QuerySubKey(name);
}

void AddRenamed(RegistryKeyWrapper const& parent, RegistryKeyWrapper const& child, std::string const& name) {
  // The child itself is renamed, not a copy, so callers pass a fresh clone.
  child->SetName(name.c_str());
  parent->AddChild(child.Get());
}

std::string TextIfString(RegistryKeyWrapper const& key) {
  if (!key) return "";
  SmartPointer<IVariant> value;
  value.Attach(key->GetValue());
  // Checked before conversion, because converting would also turn a number into text.
  if (!value || value->GetType() != VariantType::String) return "";
  return Variant::ConvertTo<std::string>(value);
}

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
