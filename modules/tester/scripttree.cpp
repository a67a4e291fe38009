#include "modules/tester/scripttree.h"

#include <vector>

#include "kernel/registry/registrykey.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char LastName[] = "zzzzzzzz9999999";

}  // namespace

RegistryKeyWrapper Clone(RegistryKeyWrapper const& key, std::string const& name) {
  SmartPointer<IVariant> value;
  value.Attach(key->GetValue());
  RegistryKeyWrapper copy = RegistryKeyWrapper::Adopt(new RegistryKey(name.c_str(), value));
  for (RegistryKeyWrapper child : key) copy->AddChild(Clone(child).Get());
  return copy;
}

void MoveSubKeys(RegistryKeyWrapper const& from, RegistryKeyWrapper const& into, std::string const& prefix) {
  std::vector<RegistryKeyWrapper> children;
  for (RegistryKeyWrapper child : from) children.push_back(child);
  for (RegistryKeyWrapper const& child : children)
    into->AddChild(Clone(child, prefix + child->GetName()).Get());
  from->Clear();
}

std::string GetLastProcedureKeyName(RegistryKeyWrapper const& key) {
  std::vector<char const*> const names = key.GetSubkeyNames();
  if (names.empty()) return "00";
  std::string name = names.back();
  if (name.empty()) return LastName;
  char& first = name[0];
  if ((first >= '0' && first <= '8') || (first >= 'A' && first <= 'Y') || (first >= 'a' && first <= 'y'))
    ++first;
  else if (first == '9')
    first = 'A';
  else if (first == 'Z')
    first = 'a';
  else
    return LastName;
  return name;
}

}  // namespace Corvantis::Framework::Kernel::Tester
