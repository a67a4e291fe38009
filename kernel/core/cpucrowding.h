#pragma once

// Whether the machine has more runnable threads than CPUs. A thread that yields its CPU then
// hands it to another thread with work for the rest of that thread's time slice, milliseconds,
// instead of getting it back at once: on a crowded machine a waiting thread must not yield.
//
// The runnable count comes from the kernel's load figures, read at most once every few
// milliseconds for the whole process; a waiter that finds it was held off the CPU while it
// spun reports that too (NoteCpuCrowded), which stands until the next reading.
//
// One verdict serves the whole process (the inbox's waiting workers and the module bases'
// yields before their reports): both functions live in the kernel library alone.
//
// Threading: both may be called from any thread, at any rate; a reading is made by one
// caller while the others keep the last verdict.

#include <chrono>

#include "kernel/core/visibility.h"

namespace Corvantis::Framework::Kernel {

// now: the caller's clock reading, so that the common case costs no clock read of its own.
CORVANTIS_PROCESS_WIDE bool IsCpuCrowded(std::chrono::steady_clock::time_point now);
CORVANTIS_PROCESS_WIDE void NoteCpuCrowded(std::chrono::steady_clock::time_point now);

}  // namespace Corvantis::Framework::Kernel
