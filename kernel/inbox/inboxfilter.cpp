#include "kernel/inbox/inboxfilter.h"

#include <algorithm>

namespace Corvantis::Framework::Kernel {

void InboxFilter::SetPostpone(bool value) {
  if (postpone.load() == value) return;
  {
    MutexLock guard(lock);
    if (postpone.load() == value) return;
    postpone.store(value);
    changes.fetch_add(1);
  }
  Changed();
}

void InboxFilter::SetFilter(IMessageFilter* value) {
  if (held.load() == value && !dropped.load()) return;
  {
    SmartPointer<IMessageFilter> old;
    MutexLock guard(lock);
    if (filter == value && !dropped.load()) return;
    dropped.store(false);
    old = filter;
    filter = value;
    held.store(value);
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
  watchers.erase(std::remove(watchers.begin(), watchers.end(), parking), watchers.end());
}

void InboxFilter::Changed() {
  MutexLock guard(watchLock);
  for (Parking* parking : watchers) parking->WakeIfSleeping();
}

}  // namespace Corvantis::Framework::Kernel
