/*
 * Copies keys of the script tree and moves steps under prefixed names, so that a body can become
 * part of the running script. Clone builds new keys level by level; MoveSubKeys adds such clones
 * to the target and only then empties the source. Because adding under a used name replaces what
 * is there, a caller first asks TakenName and, when it gets a name back, reports it with
 * TakenStepName.
 */
#include "modules/tester/scripttree.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/registry/registrykey.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char LastName[] = "zzzzzzzz9999999";

}  // namespace

RegistryKeyWrapper Clone(RegistryKeyWrapper const& key, std::string const& name) {
  auto copyOf = [](IRegistryKey* source, char const* copyName) {
    SmartPointer<IVariant> value;
    value.Attach(source->GetValue());
    return RegistryKeyWrapper::Adopt(new RegistryKey(copyName, value));
  };
  RegistryKeyWrapper const root = copyOf(key.Get(), name.c_str());
  // A key that several parents share (as TreeText links make them) is copied once and shared
  // by the copies of those parents: the copy is as large as the text, not as the tree that
  // the links stand for. A loop, not a recursion, walks the levels.
  std::unordered_map<IRegistryKey*, RegistryKeyWrapper> copies{{key.Get(), root}};
  std::vector<std::pair<RegistryKeyWrapper, RegistryKeyWrapper>> pending{{key, root}};
  while (!pending.empty()) {
    auto const [source, copy] = std::move(pending.back());
    pending.pop_back();
    for (RegistryKeyWrapper child : source) {
      // The entry starts with an empty wrapper and is filled only when the key is new. A second
      // parent therefore finds the finished copy, and the child is neither copied nor queued
      // again. Adding the children in this one pass keeps their order, whatever order pending is
      // worked off in.
      auto [found, added] = copies.try_emplace(child.Get());
      if (added) {
        found->second = copyOf(child.Get(), child->GetName());
        pending.emplace_back(child, found->second);
      }
      copy->AddChild(found->second.Get());
    }
  }
  return root;
}

void MoveSubKeys(RegistryKeyWrapper const& from, RegistryKeyWrapper const& into, std::string const& prefix) {
  std::vector<RegistryKeyWrapper> children;
  for (RegistryKeyWrapper child : from) children.push_back(child);
  for (RegistryKeyWrapper const& child : children)
    into->AddChild(Clone(child, prefix + child->GetName()).Get());
  from->Clear();
}

std::string TakenName(std::vector<RegistryKeyWrapper> const& steps, RegistryKeyWrapper const& into,
                      std::string const& prefix) {
  for (RegistryKeyWrapper const& step : steps) {
    std::string name = prefix + step->GetName();
    if (into->IsSubKeyExists(name.c_str())) return name;
  }
  return {};
}

std::string TakenName(RegistryKeyWrapper const& from, RegistryKeyWrapper const& into,
                      std::string const& prefix) {
  std::vector<RegistryKeyWrapper> steps;
  for (RegistryKeyWrapper child : from) steps.push_back(child);
  return TakenName(steps, into, prefix);
}

Failure TakenStepName(std::string const& name, std::string const& origin) {
  return {TesterErrors::MalformedStep,
          "Step " + name + " made by " + origin + " would replace a step of that name in the script!"};
}

std::string GetLastProcedureKeyName(RegistryKeyWrapper const& key) {
  std::vector<char const*> const names = key.GetSubkeyNames();
  if (names.empty()) return "00";
  std::string name = names.back();
  if (name.empty()) return LastName;
  // Only the first character changes: "S_1" becomes "T_1" and "9a" becomes "Aa". A name starting
  // with "z" or with a sign such as "_" has no successor here and gives LastName.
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
