// The registry's one count of changes, in the kernel library.
#include "kernel/registry/registrychanges.h"

namespace Corvantis::Framework::Kernel {

std::atomic<uint64_t>& RegistryChanges() {
  static std::atomic<uint64_t>* const count = new std::atomic<uint64_t>(0);
  return *count;
}

}  // namespace Corvantis::Framework::Kernel
