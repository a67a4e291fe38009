#pragma once

// Building a key tree that no other thread can reach yet: the readers of the metadata
// formats make every key of a hive here before the hive is handed out. The keys are made with
// their name and value in place and linked to their parents without the registry mutex, since
// nothing else holds them; the children stay ordered and replaced by name exactly as
// RegistryKey::AddChild orders and replaces them.
//
// Threading: every operation requires that the keys it touches are reachable only from the
// calling thread (made here or by the caller, and not yet given to a hive, a registry or
// another thread). Once a key has been handed out, use its IRegistryKey operations.

#include <string>
#include <string_view>

#include "kernel/core/variant.h"
#include "kernel/registry/registrykey.h"

namespace Corvantis::Framework::Kernel {

class RegistryTreeBuilder {
  using Children = RegistryKey::Children;

 public:
  // A new key with the Empty value, with one reference for the caller.
  static RegistryKey* NewKey(std::string&& name) { return new RegistryKey(std::move(name)); }

  // The key's own value, to be set in place.
  static Variant& Value(RegistryKey& key) { return key.value; }

  // Whether parent has a child of that name, up to its first zero byte as IsSubKeyExists
  // takes it.
  static bool HasChild(RegistryKey const& parent, std::string const& name) {
    return parent.children.find(std::string_view(name.c_str())) != parent.children.end();
  }

  // Adds child as AddChild does, under its name up to the first zero byte (the name GetName
  // gives), replacing and releasing a child of that name, but the parent takes over the
  // caller's reference to child: a reader that makes a key only to hang it under its parent
  // spares the count two atomic steps. Should the entry not be made, that reference is
  // released. Children that come in name order are appended after one comparison with the
  // last name.
  static void AdoptChild(RegistryKey& parent, RegistryKey* child) {
    auto& children = parent.children;
    std::size_t const before = children.size();
    Children::iterator place;
    try {
      place = children.emplace_hint(children.end(), std::string_view(child->name.c_str()), child);
    } catch (...) {
      child->Release();
      throw;
    }
    if (children.size() == before) {
      IRegistryKey* replaced = place->second;
      place->second = child;
      replaced->Release();
    }
    ++parent.childrenVersion;
  }
};

}  // namespace Corvantis::Framework::Kernel
