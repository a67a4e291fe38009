#pragma once

// The units that are not ready yet and the objects that wait for them. A unit is pending from
// its creation until it has been activated or started; WaitUnit from another object for a
// pending unit is answered once the unit is ready, or when the scheme is up (or an embedded
// scheme begins), whichever comes first; for any other unit at once.
//
// Threading: UnitWaits belongs to one loader and is used on its receiver thread only; it has
// no lock.

#include <map>
#include <set>
#include <string>

namespace Corvantis::Framework::Kernel::SchemeLoader {

class UnitWaits {
 public:
  using Requesters = std::set<std::string>;
  // Requesters by the unit they wait for.
  using Waiters = std::map<std::string, Requesters>;

  void Expect(std::string const& unit) { pending.insert(unit); }
  bool IsPending(std::string const& unit) const { return pending.count(unit) > 0; }
  bool AllReady() const { return pending.empty(); }
  // Pending units in byte order.
  std::set<std::string> const& Pending() const { return pending; }
  // The unit is no longer pending; those waiting for it are told with everyone else's
  // (ReleaseAll).
  void StopExpecting(std::string const& unit) { pending.erase(unit); }
  // Nothing is pending any more, and no waiter is told.
  void ForgetPending() { pending.clear(); }

  // Notes that requester waits for unit; false, noting nothing, when unit is not pending.
  bool Wait(std::string const& unit, std::string const& requester);
  // The unit is ready: those that waited for it, who wait no longer.
  Requesters Ready(std::string const& unit);
  // Every waiter, who waits no longer; the units stay pending.
  Waiters ReleaseAll();
  Waiters const& Waiting() const { return waiters; }

 private:
  std::set<std::string> pending;
  Waiters waiters;
};

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
