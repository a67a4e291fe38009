/*
 * Keeps one process-wide table that maps handle numbers to events and file descriptors, and a
 * separate set of search addresses. The public functions look a handle up under the table's lock,
 * release it, and then work on what they found, so that lock and g_EventLock are not held
 * together. Event flags are read and changed under g_EventLock: SetEvent changes a flag and wakes
 * the waits, which test their flags again. A file's descriptor belongs to the table until
 * CloseFile takes it out.
 */
#include "platform/handletable.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <variant>

#include "kernel/core/mutex.h"

namespace Corvantis::Framework::Kernel::PlatformHandles {
namespace {

// Far above the numbers of CreateHandle, which count from 1.
constexpr uintptr_t FirstHandle = 0x40000000u;

// Guards the flags of every event; the table's eventsChanged is notified whenever one changes.
// Constant-initialised, so it serves from the first call on, whenever that comes.
Mutex g_EventLock;

// Held by shared pointer, so the table and each running wait own it together. manualReset is const
// and may be read without the lock.
struct Event {
  Event(bool manualReset, bool signalled) : signalled(signalled), manualReset(manualReset) {}
  bool signalled CORVANTIS_GUARDED_BY(g_EventLock);
  bool const manualReset;
};

struct File {
  int descriptor;
};

using Entry = std::variant<std::shared_ptr<Event>, File>;

class Table {
 public:
  ~Table() {
    // The process is ending: descriptors still open would leak with it.
    for (auto& [handle, entry] : entries)
      if (auto* file = std::get_if<File>(&entry)) ::close(file->descriptor);
  }

  // Numbers count upward: the first entry gets 0x40000000 and the next 0x40000001. A removed
  // entry's number is not given out again at once, so an old handle finds nothing instead of a
  // newer object.
  void* Add(Entry entry) {
    MutexLock guard(lock);
    uintptr_t value = next;
    while (entries.count(value)) ++value;
    next = value + 1;
    entries.emplace(value, std::move(entry));
    return reinterpret_cast<void*>(value);
  }

  std::shared_ptr<Event> FindEvent(void* handle) {
    MutexLock guard(lock);
    auto found = entries.find(reinterpret_cast<uintptr_t>(handle));
    if (found == entries.end()) return nullptr;
    auto* event = std::get_if<std::shared_ptr<Event>>(&found->second);
    // The caller gets a share of its own, which keeps the event alive when another thread removes
    // the handle after the lock is released.
    return event ? *event : nullptr;
  }

  bool RemoveEvent(void* handle) {
    MutexLock guard(lock);
    auto found = entries.find(reinterpret_cast<uintptr_t>(handle));
    if (found == entries.end() || !std::holds_alternative<std::shared_ptr<Event>>(found->second))
      return false;
    entries.erase(found);
    return true;
  }

  int FileDescriptor(void* handle) {
    MutexLock guard(lock);
    auto found = entries.find(reinterpret_cast<uintptr_t>(handle));
    if (found == entries.end()) return -1;
    auto* file = std::get_if<File>(&found->second);
    // The table still owns the descriptor: the caller must not close it, and may use it only until
    // CloseFile takes the handle.
    return file ? file->descriptor : -1;
  }

  // The descriptor of a file handle taken out of the table, or -1.
  int TakeFile(void* handle) {
    MutexLock guard(lock);
    auto found = entries.find(reinterpret_cast<uintptr_t>(handle));
    if (found == entries.end() || !std::holds_alternative<File>(found->second)) return -1;
    int descriptor = std::get<File>(found->second).descriptor;
    // Found and erased under one lock, so of two threads closing the same handle just one gets the
    // descriptor.
    entries.erase(found);
    return descriptor;
  }

  // Notified whenever the flag of an event changes (under g_EventLock).
  std::condition_variable eventsChanged;

 private:
  Mutex lock;
  std::map<uintptr_t, Entry> entries CORVANTIS_GUARDED_BY(lock);
  uintptr_t next CORVANTIS_GUARDED_BY(lock) = FirstHandle;
};

// Built on the first call, so other static objects may add handles while they are being
// initialised.
Table& Handles() {
  static Table table;
  return table;
}

}  // namespace

void* AddEvent(bool manualReset, bool signalled) {
  return Handles().Add(std::make_shared<Event>(manualReset, signalled));
}

bool RemoveEvent(void* handle) {
  if (Handles().RemoveEvent(handle)) return true;
  errno = EBADF;
  return false;
}

bool SetEvent(void* handle, bool signalled) {
  Table& table = Handles();
  std::shared_ptr<Event> event = table.FindEvent(handle);
  if (!event) {
    errno = EBADF;
    return false;
  }
  {
    MutexLock guard(g_EventLock);
    event->signalled = signalled;
  }
  // Only a set flag can end a wait, so clearing one wakes nobody. All waiters share one condition
  // and must all wake to see whether the change concerns them.
  if (signalled) table.eventsChanged.notify_all();
  return true;
}

// Every handle is resolved before the first test, so one bad handle fails the call with no flag
// consumed. With no handles, a wait for all succeeds at once with index 0, while a wait for one
// lasts until the deadline.
WaitResult Wait(std::vector<void*> const& handles, bool all,
                std::chrono::steady_clock::time_point const* deadline, unsigned& index) {
  Table& table = Handles();
  std::vector<std::shared_ptr<Event>> events;
  events.reserve(handles.size());
  for (void* handle : handles) {
    events.push_back(table.FindEvent(handle));
    if (!events.back()) {
      errno = EBADF;
      return WaitResult::Failed;
    }
  }
  MutexLock guard(g_EventLock);
  // Whether the wait is over; sets index. Called with g_EventLock held.
  auto ready = [&]() CORVANTIS_REQUIRES(g_EventLock) {
    // With flags 0, 1, 1 a wait for one stops at i = 1 and sets index 1; a wait for all gives up
    // at i = 0.
    for (unsigned i = 0; i < events.size(); ++i) {
      if (events[i]->signalled && !all) {
        index = i;
        return true;
      }
      if (!events[i]->signalled && all) return false;
    }
    // The loop runs to its end either when one was wanted and none is set, or when all were wanted
    // and all are set, so the value of all is the answer.
    index = 0;
    return all;
  };
  bool done = true;
  while (!ready()) {
    if (!deadline) {
      guard.Wait(table.eventsChanged);
    } else if (!guard.WaitUntil(table.eventsChanged, *deadline)) {
      // A flag may have been set just as the time ran out, so the flags decide, not the clock.
      done = ready();
      break;
    }
  }
  // The lock is held from the successful test through the clearing below. Although notify_all
  // wakes every waiter, one setting of an automatic event therefore ends at most one wait.
  if (!done) return WaitResult::TimedOut;
  // The wait consumes what it took of automatic events.
  for (unsigned i = 0; i < events.size(); ++i)
    if ((all || i == index) && !events[i]->manualReset) events[i]->signalled = false;
  return WaitResult::Signalled;
}

void* AddFile(int descriptor) {
  return Handles().Add(File{descriptor});
}

int FileDescriptor(void* handle) {
  int descriptor = Handles().FileDescriptor(handle);
  if (descriptor < 0) errno = EBADF;
  return descriptor;
}

int CloseFile(void* handle) {
  int descriptor = Handles().TakeFile(handle);
  if (descriptor < 0) {
    errno = EBADF;
    return -1;
  }
  // The entry has already left the table, so the handle is gone even when close fails, and no
  // entry can point at a descriptor number the system has reused.
  return ::close(descriptor);
}

namespace {
Mutex g_SearchesLock;
// Holds bare addresses that are compared and never followed, so any value may be asked about.
std::set<void*>& OpenSearches() CORVANTIS_REQUIRES(g_SearchesLock) {
  static std::set<void*> searches;
  return searches;
}
}  // namespace

void AddSearch(void* search) {
  MutexLock guard(g_SearchesLock);
  OpenSearches().insert(search);
}

bool IsSearch(void* handle) {
  MutexLock guard(g_SearchesLock);
  return OpenSearches().count(handle) != 0;
}

bool RemoveSearch(void* handle) {
  MutexLock guard(g_SearchesLock);
  return OpenSearches().erase(handle) != 0;
}

}  // namespace Corvantis::Framework::Kernel::PlatformHandles
