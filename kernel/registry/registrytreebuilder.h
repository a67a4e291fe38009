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

#include <optional>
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
  static std::string const& Name(RegistryKey const& key) { return key.name; }

  // to, which has no children yet, shares the children of from that GetSubKeys lists (the
  // documentation child left out): the very objects, in their order, with a reference each.
  static void ShareVisibleChildren(RegistryKey const& from, RegistryKey& to) {
    for (auto child = from.FirstVisible(); child != from.children.end(); ++child) {
      to.children.emplace_hint(to.children.end(), child->first, child->second);
      child->second->AddRef();
    }
    ++to.childrenVersion;
  }

  // Where in parent's children a child of that name (up to its first zero byte, as
  // IsSubKeyExists takes it) goes, for AdoptChild; nothing when parent has one already.
  static std::optional<Children::iterator> NewChildPlace(RegistryKey& parent, std::string const& name) {
    std::string_view const key(name.c_str());
    auto const place = parent.children.lower_bound(key);
    if (place != parent.children.end() && place->first == key) return std::nullopt;
    return place;
  }

  // Adds child as AddChild does, under its name up to the first zero byte (the name GetName
  // gives), replacing and releasing a child of that name, but the parent takes over the
  // caller's reference to child: a reader that makes a key only to hang it under its parent
  // spares the count two atomic steps. Should the entry not be made, that reference is
  // released. Children that come in name order are appended after one comparison with the
  // last name; a child given the place that NewChildPlace found for its name, after two (any
  // place of parent's children is correct, the wrong one costs a search).
  static void AdoptChild(RegistryKey& parent, RegistryKey* child) {
    AdoptChild(parent, parent.children.end(), child);
  }
  static void AdoptChild(RegistryKey& parent, Children::iterator hint, RegistryKey* child) {
    auto& children = parent.children;
    std::size_t const before = children.size();
    Children::iterator place;
    try {
      place = children.emplace_hint(hint, std::string_view(child->name.c_str()), child);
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
