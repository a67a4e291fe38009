#pragma once

// A count of the changes made to registry keys, for readers that keep a copy of what they
// read and must know when the copy may no longer match the registry.
//
// Every operation of RegistryKey that changes a key's name, value or children raises the
// count while it holds the registry mutex. Trees that the metadata readers build before
// anyone else can reach them are not counted: no copy of them can exist yet. The protocol
// reflection, whose answers come from the registry, raises it when it takes another
// registry or drops what it read.
//
// Threading: the count may be read from any thread without the registry mutex. A reader that
// sees the count it saw when it made its copy may use the copy: every change that happened
// before the read (in the sense of the memory model, for instance a change made before a
// message that the reader is now handling was sent) has raised the count it reads.
//
// The count is one per process, like the registry mutex: it lives in the kernel library
// (registrychanges.cpp), and every unit raises and reads that one.

#include <atomic>
#include <cstdint>

#include "kernel/core/visibility.h"

namespace Corvantis::Framework::Kernel {

// Never destroyed, like the registry mutex: keys may change during static destruction.
CORVANTIS_PROCESS_WIDE std::atomic<uint64_t>& RegistryChanges();

// The count now.
inline uint64_t RegistryChangeCount() {
  return RegistryChanges().load(std::memory_order_acquire);
}

// Called by the key operations, with the registry mutex held, after they changed a key.
inline void NoteRegistryChange() {
  RegistryChanges().fetch_add(1, std::memory_order_release);
}

}  // namespace Corvantis::Framework::Kernel
