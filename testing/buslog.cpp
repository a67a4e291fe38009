/*
 * Add appends under the mutex and wakes every waiter, and WaitFor then counts the lines equal to
 * its text again.
 */
#include "testing/buslog.h"

#include <algorithm>

#include "testing/basics.h"

namespace Corvantis::Framework::Kernel::Testing {

void BusLog::Add(std::string const& entry) {
  {
    std::lock_guard<std::mutex> guard(lock);
    entries.push_back(entry);
  }
  // Notifies after the guard is released, so a woken waiter need not block on it.
  changed.notify_all();
}

std::vector<std::string> BusLog::Entries() {
  std::lock_guard<std::mutex> guard(lock);
  return entries;
}

bool BusLog::WaitFor(std::string const& text, size_t count) {
  std::unique_lock<std::mutex> guard(lock);
  // Lines added before the call count too.
  return changed.wait_for(guard, HangGuard, [&] {
    return static_cast<size_t>(std::count(entries.begin(), entries.end(), text)) >= count;
  });
}

size_t BusLog::CountOf(std::string const& text) {
  std::lock_guard<std::mutex> guard(lock);
  return static_cast<size_t>(std::count(entries.begin(), entries.end(), text));
}

}  // namespace Corvantis::Framework::Kernel::Testing
