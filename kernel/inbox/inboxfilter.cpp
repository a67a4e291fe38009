/*
 * Setters compare against the atomics first and lock only for what looks like a change, raising
 * the count last. Read copies filter, flag and count under that same lock, so they match.
 * SetFilter wakes watchers after releasing it.
 */
#include "kernel/inbox/inboxfilter.h"

#include <algorithm>

namespace Corvantis::Framework::Kernel {

void InboxFilter::SetPostpone(bool value) {
  if (nextPostpone.load() == value && (!value || postpone.load())) return;
  MutexLock guard(lock);
  nextPostpone.store(value);
  // Keeping messages waiting drops none, so it need not wait for a filter; and a worker that
  // sleeps has nothing it may take, so it is not woken for it.
  if (value && !postpone.load()) {
    postpone.store(true);
    changes.fetch_add(1);
  }
}

void InboxFilter::SetFilter(IMessageFilter* value) {
  // With postpone true and nextPostpone false, even the same filter passes this check, and the
  // flag drops to false as one counted change.
  if (held.load() == value && !dropped.load() && postpone.load() == nextPostpone.load()) return;
  {
    // Declared before the guard, so destroyed after the unlock: a filter's last release never runs
    // under the lock.
    SmartPointer<IMessageFilter> old;
    MutexLock guard(lock);
    bool const next = nextPostpone.load();
    // Another thread may have set the same value before the lock was taken.
    if (filter == value && !dropped.load() && postpone.load() == next) return;
    dropped.store(false);
    old = filter;
    filter = value;
    held.store(value);
    postpone.store(next);
    changes.fetch_add(1);
  }
  Changed();
}

void InboxFilter::Drop() {
  SmartPointer<IMessageFilter> released;
  MutexLock guard(lock);
  released.Swap(filter);
  held.store(nullptr);
  dropped.store(true);
}

IMessageFilter* InboxFilter::GetFilter() const {
  MutexLock guard(lock);
  return filter.Copy();
}

uint64_t InboxFilter::Read(SmartPointer<IMessageFilter>& into, bool& postponing) const {
  MutexLock guard(lock);
  into = filter;
  postponing = postpone.load();
  return changes.load();
}

void InboxFilter::Watch(Parking* parking) {
  MutexLock guard(watchLock);
  watchers.push_back(parking);
}

void InboxFilter::Unwatch(Parking* parking) {
  MutexLock guard(watchLock);
  // Removes every entry for this parking, duplicates included.
  watchers.erase(std::remove(watchers.begin(), watchers.end(), parking), watchers.end());
}

void InboxFilter::Changed() {
  MutexLock guard(watchLock);
  for (Parking* parking : watchers) parking->WakeIfSleeping();
}

}  // namespace Corvantis::Framework::Kernel
