#include "kernel/runtime/hostsignal.h"

namespace Corvantis::Framework::Kernel {

std::mutex& g_mutex = *new std::mutex;
std::condition_variable& g_EventForHost = *new std::condition_variable;

namespace {

uint64_t g_HostSignals = 0;  // guarded by g_mutex

}  // namespace

void NotifyHost() {
  std::lock_guard<std::mutex> guard(g_mutex);
  ++g_HostSignals;
  g_EventForHost.notify_all();
}

uint64_t GetHostSignalCount() {
  std::lock_guard<std::mutex> guard(g_mutex);
  return g_HostSignals;
}

void WaitForHostSignal(uint64_t seen) {
  std::unique_lock<std::mutex> guard(g_mutex);
  g_EventForHost.wait(guard, [seen] { return g_HostSignals != seen; });
}

bool WaitForHostSignalUntil(uint64_t seen, std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> guard(g_mutex);
  return g_EventForHost.wait_until(guard, deadline, [seen] { return g_HostSignals != seen; });
}

}  // namespace Corvantis::Framework::Kernel
