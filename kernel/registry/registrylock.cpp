// The registry's one mutex, in the kernel library.
#include "kernel/registry/registrylock.h"

namespace Corvantis::Framework::Kernel {

std::recursive_mutex& RegistryMutex() {
  static std::recursive_mutex* const mutex = new std::recursive_mutex;
  return *mutex;
}

}  // namespace Corvantis::Framework::Kernel
