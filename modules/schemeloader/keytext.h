#pragma once

// How the loader reads a text value of a scheme's or an image's key: the one shorthand that
// every part of it uses, so that all agree on what a missing value reads as.
//
// Threading: reads the key only; used on the loader's thread.

#include <string>
#include <utility>

#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {

// The value `name` under the key as text; fallback (empty by default) where there is none.
inline std::string TextOf(RegistryKeyWrapper const& key, char const* name,
                          std::string fallback = std::string()) {
  return key.GetSubKeyValue<std::string>(name, std::move(fallback));
}

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
