/*
 * Files requesters under a pending unit and hands them back once, for one unit or for all,
 * removing them as it does.
 */
#include "modules/schemeloader/unitwaits.h"

#include <utility>

namespace Corvantis::Framework::Kernel::SchemeLoader {

bool UnitWaits::Wait(std::string const& unit, std::string const& requester) {
  if (!IsPending(unit)) return false;
  waiters[unit].insert(requester);
  return true;
}

UnitWaits::Requesters UnitWaits::Ready(std::string const& unit) {
  pending.erase(unit);
  auto const found = waiters.find(unit);
  if (found == waiters.end()) return {};
  Requesters released = std::move(found->second);
  waiters.erase(found);
  return released;
}

UnitWaits::Waiters UnitWaits::ReleaseAll() {
  Waiters released = std::move(waiters);
  // A moved-from map is valid but its contents are unspecified, so only clear makes sure that no
  // waiter remains.
  waiters.clear();
  return released;
}

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
