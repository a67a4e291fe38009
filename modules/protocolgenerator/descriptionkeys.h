#pragma once

// How the generator reads the keys of a protocol description: names, texts, documentation,
// generation keys. Shared by the section writers and the description check.
//
// Threading: no state of its own; the registry's lock guards each read.

#include <cstdlib>
#include <string>

#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

inline constexpr char DocumentationKey[] = "!Documentation";

inline std::string NameOf(RegistryKeyWrapper const& key) {
  char const* name = key->GetName();
  return name ? name : "";
}

// The key's own value as text; empty when it has none.
inline std::string TextOf(RegistryKeyWrapper const& key) {
  return key.GetValue<std::string>();
}

// The documentation text of the key; empty when it has none.
inline std::string DocumentationOf(RegistryKeyWrapper const& key) {
  return key.GetSubKeyValue<std::string>(DocumentationKey, std::string());
}

// The generation that a generation key's name reads as: the C library's atoi, so a name
// without leading digits is generation 0, which no block writes.
inline int GenerationOf(RegistryKeyWrapper const& key) {
  return std::atoi(NameOf(key).c_str());
}

// The type of the key's own value (Empty when it has none).
inline VariantType ValueTypeOf(RegistryKeyWrapper const& key) {
  SmartPointer<IVariant> value;
  value.Attach(key->PeekValue());
  return value ? value->GetType() : VariantType::Empty;
}

// The number of visible children (the documentation child does not count).
inline unsigned int ChildCount(RegistryKeyWrapper const& key) {
  return key ? key->GetSubKeysCount() : 0;
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
