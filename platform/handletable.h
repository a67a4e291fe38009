#pragma once

// The handles that the default platform objects hand out for events (CreateEvent) and open
// files (CreateFileA): small numbers, the same for both kinds, looked up in one table of the
// deliverable, so that a handle of the wrong kind, an old handle or an arbitrary value is
// refused (EBADF) instead of being taken for an object. The values fit 32 bits and never
// meet 0, -1 or the numbers of CreateHandle.
//
// Events: a set flag, guarded by one event lock of the deliverable, with one condition that
// every change of a flag wakes. A wait holds its own share of the event, so an event released
// during a wait is freed when the wait ends.
//
// Threading: every function may be called from any thread.

#include <chrono>
#include <vector>

namespace Corvantis::Framework::Kernel::PlatformHandles {

void* AddEvent(bool manualReset, bool signalled);
// False for a handle that is no event.
bool RemoveEvent(void* handle);
bool SetEvent(void* handle, bool signalled);

// The outcome of a wait on events.
enum class WaitResult { Signalled, TimedOut, Failed };

// Waits until one (or, with all, every) event of handles is signalled, up to the deadline
// (none: for ever); an automatic event that ends the wait is cleared. index gets the position
// of the first signalled event. Failed (EBADF) when a handle is no event.
WaitResult Wait(std::vector<void*> const& handles, bool all,
                std::chrono::steady_clock::time_point const* deadline, unsigned& index);

// A file descriptor that the table owns from now on.
void* AddFile(int descriptor);
// The descriptor of a file handle, or -1 (EBADF).
int FileDescriptor(void* handle);
// Closes and forgets a file handle: 0, or -1 with errno (EBADF for a handle that is no file).
int CloseFile(void* handle);

}  // namespace Corvantis::Framework::Kernel::PlatformHandles
