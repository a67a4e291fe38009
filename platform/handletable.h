#pragma once

// The handles that the default platform objects hand out for events (CreateEvent) and open
// files (CreateFileA): small numbers, the same for both kinds, looked up in one table of the
// process, so that a handle of the wrong kind, an old handle or an arbitrary value is refused
// (EBADF) instead of being taken for an object, and a handle that one unit made serves every
// other. The values fit 32 bits and never meet 0, -1 or the numbers of CreateHandle. The
// searches of FindFirstFileA, whose handles are their objects' addresses, are known in the same
// way. The table lives in the kernel library (kernel/core/visibility.h).
//
// Events: a set flag, guarded by one event lock, with one condition that every change of a
// flag wakes. A wait holds its own share of the event, so an event released during a wait is
// freed when the wait ends.
//
// Threading: every function may be called from any thread.

#include <chrono>
#include <vector>

#include "kernel/core/visibility.h"

namespace Corvantis::Framework::Kernel::PlatformHandles {

CORVANTIS_PROCESS_WIDE void* AddEvent(bool manualReset, bool signalled);
// False for a handle that is no event.
CORVANTIS_PROCESS_WIDE bool RemoveEvent(void* handle);
CORVANTIS_PROCESS_WIDE bool SetEvent(void* handle, bool signalled);

// The outcome of a wait on events.
enum class WaitResult { Signalled, TimedOut, Failed };

// Waits until one (or, with all, every) event of handles is signalled, up to the deadline
// (none: for ever); an automatic event that ends the wait is cleared. index gets the position
// of the first signalled event. Failed (EBADF) when a handle is no event.
CORVANTIS_PROCESS_WIDE WaitResult Wait(std::vector<void*> const& handles, bool all,
                                       std::chrono::steady_clock::time_point const* deadline,
                                       unsigned& index);

// A file descriptor that the table owns from now on.
CORVANTIS_PROCESS_WIDE void* AddFile(int descriptor);
// The descriptor of a file handle, or -1 (EBADF).
CORVANTIS_PROCESS_WIDE int FileDescriptor(void* handle);
// Closes and forgets a file handle: 0, or -1 with errno (EBADF for a handle that is no file).
CORVANTIS_PROCESS_WIDE int CloseFile(void* handle);

// An open search, known by its object's address, which stays its caller's to free.
CORVANTIS_PROCESS_WIDE void AddSearch(void* search);
CORVANTIS_PROCESS_WIDE bool IsSearch(void* handle);
// Forgets a search: false for a handle that is none.
CORVANTIS_PROCESS_WIDE bool RemoveSearch(void* handle);

}  // namespace Corvantis::Framework::Kernel::PlatformHandles
