/*
 * Polls a bus from a thread of its own until none of the watched addresses is left, then runs the
 * callback. Stop is final: stopping is not reset, so a later Start does nothing.
 */
#include "modules/host/departurewatch.h"

namespace Corvantis::Framework::Kernel::Host {

void DepartureWatch::Start(IMqController* onBus, std::vector<std::string> watched,
                           std::function<void()> callback) {
  MutexLock guard(lock);
  if (thread.joinable() || stopping || !onBus || watched.empty()) return;
  bus = onBus;
  addresses = std::move(watched);
  allGone = std::move(callback);
  thread = std::thread([this] { Run(); });
}

void DepartureWatch::Stop() {
  std::thread running;
  {
    MutexLock guard(lock);
    stopping = true;
    // Moved out under the lock but joined after its release, because Run must take the lock again
    // to see stopping and return.
    running.swap(thread);
  }
  wake.notify_all();
  if (running.joinable()) running.join();
  bus.Release();
}

bool DepartureWatch::AllGone() const {
  for (std::string const& address : addresses)
    if (bus->HasAddress(address.c_str())) return false;
  return true;
}

void DepartureWatch::Run() {
  MutexLock guard(lock);
  for (;;) {
    // One interval, or less when Stop wakes the watch.
    auto const due = std::chrono::steady_clock::now() + interval;
    while (!stopping)
      if (!guard.WaitUntil(wake, due)) break;
    if (stopping) return;
    // Released while the bus is queried, so Stop can set stopping meanwhile; hence the second test
    // of it below.
    guard.Unlock();
    bool const gone = AllGone();
    guard.Lock();
    if (gone && !stopping) {
      // Called under the lock, so that Stop cannot return while it runs.
      allGone();
      return;
    }
  }
}

}  // namespace Corvantis::Framework::Kernel::Host
