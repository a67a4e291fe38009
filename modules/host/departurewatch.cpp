#include "modules/host/departurewatch.h"

namespace Corvantis::Framework::Kernel::Host {

void DepartureWatch::Start(IMqController* onBus, std::vector<std::string> watched,
                           std::function<void()> callback) {
  std::lock_guard<std::mutex> guard(lock);
  if (thread.joinable() || stopping || !onBus || watched.empty()) return;
  bus = onBus;
  addresses = std::move(watched);
  allGone = std::move(callback);
  thread = std::thread([this] { Run(); });
}

void DepartureWatch::Stop() {
  std::thread running;
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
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
  std::unique_lock<std::mutex> guard(lock);
  while (!wake.wait_for(guard, interval, [this] { return stopping; })) {
    guard.unlock();
    bool const gone = AllGone();
    guard.lock();
    if (gone && !stopping) {
      // Called under the lock, so that Stop cannot return while it runs.
      allGone();
      return;
    }
  }
}

}  // namespace Corvantis::Framework::Kernel::Host
