/*
 * Counts host signals under one mutex and lets callers sleep until the count moves away from a
 * value they read earlier; a signal given before the wait starts ends it at once.
 */
#include "kernel/runtime/hostsignal.h"

namespace Corvantis::Framework::Kernel {

Mutex& g_mutex = *new Mutex;
std::condition_variable& g_EventForHost = *new std::condition_variable;

namespace {

uint64_t g_HostSignals CORVANTIS_GUARDED_BY(g_mutex) = 0;

}  // namespace

void NotifyHost() {
  MutexLock guard(g_mutex);
  ++g_HostSignals;
  g_EventForHost.notify_all();
}

uint64_t GetHostSignalCount() {
  MutexLock guard(g_mutex);
  return g_HostSignals;
}

void WaitForHostSignal(uint64_t seen) {
  MutexLock guard(g_mutex);
  while (g_HostSignals == seen) guard.Wait(g_EventForHost);
}

bool WaitForHostSignalUntil(uint64_t seen, std::chrono::steady_clock::time_point deadline) {
  MutexLock guard(g_mutex);
  // After a time-out the count decides, so a signal counted just before it still returns true.
  while (g_HostSignals == seen)
    if (!guard.WaitUntil(g_EventForHost, deadline)) return g_HostSignals != seen;
  return true;
}

}  // namespace Corvantis::Framework::Kernel
