#pragma once

// The one lock of the registry tree. Keys are shared between trees (a hive and the registry
// hold the very same key objects), so a lock per key or per tree would not keep two threads
// apart; every key operation and every registry operation takes this one recursive mutex.
//
// The mutex is one per process: it lives in the kernel library (registrylock.cpp), and the
// code of every unit that works on keys takes that one (kernel/core/visibility.h).

#include <mutex>

#include "kernel/core/threadannotations.h"
#include "kernel/core/visibility.h"

namespace Corvantis::Framework::Kernel {

// The registry's mutex, never destroyed: keys held by static objects may be released after
// every other static object of the process is gone.
CORVANTIS_PROCESS_WIDE std::recursive_mutex& RegistryMutex();

// The name under which the lock-contract analysis (kernel/core/threadannotations.h) knows the
// registry mutex: a function that needs the mutex held says CORVANTIS_REQUIRES(RegistryHeld).
// It is a name only; RegistryLock takes the mutex itself.
struct CORVANTIS_CAPABILITY("mutex") RegistryCapability {};
inline RegistryCapability RegistryHeld;

// Holds the registry mutex for one scope. Code that reads a value obtained with PeekValue
// while other threads may write the key takes it around the read. The mutex is recursive, but
// the analysis counts one RegistryLock per function: a function that needs it held from its
// caller says so with CORVANTIS_REQUIRES(RegistryHeld) rather than taking it again.
class CORVANTIS_SCOPED_CAPABILITY RegistryLock {
 public:
  RegistryLock() CORVANTIS_ACQUIRE(RegistryHeld) : guard(RegistryMutex()) {}
  ~RegistryLock() CORVANTIS_RELEASE() {}
  RegistryLock(RegistryLock const&) = delete;
  RegistryLock& operator=(RegistryLock const&) = delete;

 private:
  std::lock_guard<std::recursive_mutex> guard;
};

}  // namespace Corvantis::Framework::Kernel
