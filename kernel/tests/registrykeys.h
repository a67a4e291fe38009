#pragma once

// Building the key trees that registry tests read.
//
// Threading: free functions; the key is built on the test's thread.

#include "kernel/core/variant.h"
#include "kernel/registry/iregistrykey.h"

namespace Corvantis::Framework::Kernel::Testing {

// Creates the key at path below key (and the keys on the way) with an Int32 value.
inline void CreateIntKey(IRegistryKey* key, char const* path, int value) {
  Variant v(value);
  key->CreateKey(path, &v);
}

}  // namespace Corvantis::Framework::Kernel::Testing
