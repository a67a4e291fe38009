#pragma once

// The table in which the operating system files the threads that wait on a lock or a
// condition. Since Linux 6.16 a process gets a table of its own, sized for a few threads per
// CPU: with thousands of parked receiver threads (one per object) every wake-up then searches
// a long chain, and waking one object costs more the more objects exist. The system-wide table, the one every
// process had before, is sized for the whole machine and keeps a wake-up's cost the same whatever the number
// of threads.
//
// Threading: safe to call from any thread, any number of times; it changes the process once.

namespace Corvantis::Framework::Kernel {

// Files this process's waiting threads in the system-wide table where the system offers a
// choice; elsewhere it does nothing.
void UseSystemWideThreadWaitTable();

}  // namespace Corvantis::Framework::Kernel
