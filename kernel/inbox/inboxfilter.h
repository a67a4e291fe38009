#pragma once

// What an object's inbox takes messages by: the filter of the object's state and whether the
// state postpones the messages the filter refuses (keeps them waiting) or drops them. The two
// are one value, which the object's send handle holds (kernel/runtime/requestdispatcher.h)
// and the object's worker reads whole.
//
// Changes
// -------
// Every change of the value is counted, and the workers that watch it are woken if they sleep.
// Setting what the value already holds changes nothing: the worker's scan, and what its filter
// remembers, go on as they were. A worker that finds Changes() where it read the value last
// has the value in force; the count is raised after the value has changed, under the same
// lock as Read.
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

  // Set what the state postpones, and its filter (held with a reference of its own; null: none,
  // so that nothing is taken).
  void SetPostpone(bool postpone) CORVANTIS_EXCLUDES(lock, watchLock);
  void SetFilter(IMessageFilter* filter) CORVANTIS_EXCLUDES(lock, watchLock);
  // Lets go of the filter without a change: the object has left its bus, and its worker keeps
  // the filter it read until it ends. The next SetFilter is a change whatever it sets, since
  // the worker still holds the filter dropped.
  void Drop() CORVANTIS_EXCLUDES(lock);

  // The filter with one reference for the caller, or null.
  IMessageFilter* GetFilter() const CORVANTIS_EXCLUDES(lock);
  bool GetPostpone() const { return postpone.load(); }
  // How many changes the value has had.
  uint64_t Changes() const { return changes.load(); }
  // The value, and the count of changes it was read at.
  uint64_t Read(SmartPointer<IMessageFilter>& filter, bool& postpone) const CORVANTIS_EXCLUDES(lock);

  // The parking of a worker to wake at every change. Once Unwatch has returned, the parking is
  // not being woken and will not be.
  void Watch(Parking* parking) CORVANTIS_EXCLUDES(watchLock);
  void Unwatch(Parking* parking) CORVANTIS_EXCLUDES(watchLock);

 private:
  void Changed() CORVANTIS_EXCLUDES(watchLock);

  mutable Mutex lock;
  SmartPointer<IMessageFilter> filter CORVANTIS_GUARDED_BY(lock);
  // filter, read without the lock only to find a set of what is held.
  std::atomic<IMessageFilter*> held{nullptr};
  // Set by Drop until the next SetFilter.
  std::atomic<bool> dropped{false};
  std::atomic<bool> postpone{false};
  std::atomic<uint64_t> changes{0};
  Mutex watchLock;
  std::vector<Parking*> watchers CORVANTIS_GUARDED_BY(watchLock);
};

}  // namespace Corvantis::Framework::Kernel
