#pragma once

// The host-wait signal: the application host waits on it for its main object to leave the
// bus; receiver threads that end and dispatchers that remove an address raise it.
//
// Every signal is counted under g_mutex, so a waiter that read the count before it looked at
// the bus cannot miss a signal given between that look and its wait.

#include <chrono>
#include <condition_variable>
#include <cstdint>

#include "kernel/core/mutex.h"

namespace Corvantis::Framework::Kernel {

// Both live until the process is gone: a receiver thread that ends on its own may still raise
// the signal while the process runs its exit destructors.
extern Mutex& g_mutex;
extern std::condition_variable& g_EventForHost;

// Counts one signal and wakes every waiter.
void NotifyHost() CORVANTIS_EXCLUDES(g_mutex);

// The number of signals given so far.
uint64_t GetHostSignalCount() CORVANTIS_EXCLUDES(g_mutex);

// Blocks until the count differs from seen.
void WaitForHostSignal(uint64_t seen) CORVANTIS_EXCLUDES(g_mutex);

// As WaitForHostSignal, giving up at the deadline; true when a signal came.
bool WaitForHostSignalUntil(uint64_t seen, std::chrono::steady_clock::time_point deadline)
    CORVANTIS_EXCLUDES(g_mutex);

}  // namespace Corvantis::Framework::Kernel
