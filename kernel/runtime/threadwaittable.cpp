#include "kernel/runtime/threadwaittable.h"

#include <mutex>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace Corvantis::Framework::Kernel {

namespace {

#if defined(__linux__)
// From the system's prctl interface; the C library's headers may not name them yet.
constexpr int FutexHash = 78;         // PR_FUTEX_HASH
constexpr int FutexHashSetSlots = 1;  // PR_FUTEX_HASH_SET_SLOTS; 0 slots: the system-wide table
#endif

}  // namespace

void UseSystemWideThreadWaitTable() {
#if defined(__linux__)
  static std::once_flag once;
  // A system without the choice refuses the call, and its one table is the system-wide one.
  std::call_once(once, [] { (void)prctl(FutexHash, FutexHashSetSlots, 0, 0, 0); });
#endif
}

}  // namespace Corvantis::Framework::Kernel
