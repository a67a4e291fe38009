#pragma once

// What an object's inbox takes messages by: the filter of the object's state and whether the
// state postpones the messages the filter refuses (keeps them waiting) or drops them. The two
// are one value, which the object's send handle holds (kernel/runtime/requestdispatcher.h)
// and the object's worker reads whole (Read).
//
// Setting it
// ----------
// A state is set flag first, filter second, and the flag goes with the filter set after it:
// the filter brings the flag set before it into force, and the pair is one change. So a worker
// that a change of state from another thread meets halfway never drops a message by the old
// filter because the new state drops what its filter refuses. A flag that keeps messages
// waiting is in force at once, whatever follows: keeping a message drops nothing, and a caller
// that sets the filter before the flag has its messages kept from the flag on. A flag that
// drops them waits for its filter.
//
// Changes
// -------
// Every change of the value is counted. Setting what the value already holds changes nothing:
// the worker's scan, and what its filter remembers, go on as they were. A worker that finds
// Changes() where it read the value last has the value in force; the count is raised after
// the value has changed, under the same lock as Read. Only a new filter wakes the workers
// that watch the value: a sleeping worker has nothing it may take, and a flag that keeps
// messages waiting gives it nothing more; it reads the flag at its next look.
//
// Threading
// ---------
// Every member may be called from any thread. The value has a small lock of its own, taken
// only by a change and by Read and GetFilter, and held while nothing else is called; the
// watchers have another, held while they are woken (the wake-up takes each one's wake lock).
// Setting what is held takes no lock.

#include <atomic>
#include <cstdint>
#include <vector>

#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"
#include "kernel/core/threadannotations.h"
#include "kernel/inbox/parking.h"
#include "kernel/messages/imessagefilter.h"

namespace Corvantis::Framework::Kernel {

class InboxFilter {
 public:
  InboxFilter() = default;
  InboxFilter(InboxFilter const&) = delete;
  InboxFilter& operator=(InboxFilter const&) = delete;

  // Whether the state postpones: in force at once when it does, with the next SetFilter when
  // it does not.
  void SetPostpone(bool postpone) CORVANTIS_EXCLUDES(lock);
  // The state's filter (held with a reference of its own; null: none, so that nothing is
  // taken), with the flag set last.
  void SetFilter(IMessageFilter* filter) CORVANTIS_EXCLUDES(lock, watchLock);
  // Lets go of the filter without a change: the object has left its bus, and its worker keeps
  // the filter it read until it ends. The next SetFilter is a change whatever it sets, since
  // the worker still holds the filter dropped.
  void Drop() CORVANTIS_EXCLUDES(lock);

  // The filter with one reference for the caller, or null.
  IMessageFilter* GetFilter() const CORVANTIS_EXCLUDES(lock);
  // The flag set last, whether or not its filter has come.
  bool GetPostpone() const { return nextPostpone.load(); }
  // How many changes the value has had.
  uint64_t Changes() const { return changes.load(); }
  // The value in force, and the count of changes it was read at.
  uint64_t Read(SmartPointer<IMessageFilter>& filter, bool& postpone) const CORVANTIS_EXCLUDES(lock);

  // The parking of a worker to wake at every new filter. Once Unwatch has returned, the
  // parking is not being woken and will not be.
  void Watch(Parking* parking) CORVANTIS_EXCLUDES(watchLock);
  void Unwatch(Parking* parking) CORVANTIS_EXCLUDES(watchLock);

 private:
  void Changed() CORVANTIS_EXCLUDES(watchLock);

  mutable Mutex lock;
  SmartPointer<IMessageFilter> filter CORVANTIS_GUARDED_BY(lock);
  // The value's fields below are written under lock and read without it only to find a set of
  // what is held (and by GetPostpone and Changes).
  // filter's pointer.
  std::atomic<IMessageFilter*> held{nullptr};
  // Set by Drop until the next SetFilter.
  std::atomic<bool> dropped{false};
  // The flag in force, and the flag set last, for the next filter.
  std::atomic<bool> postpone{false};
  std::atomic<bool> nextPostpone{false};
  std::atomic<uint64_t> changes{0};
  Mutex watchLock;
  std::vector<Parking*> watchers CORVANTIS_GUARDED_BY(watchLock);
};

}  // namespace Corvantis::Framework::Kernel
