#include "platform/handletable.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <variant>

namespace Corvantis::Framework::Kernel::PlatformHandles {
namespace {

// Far above the numbers of CreateHandle, which count from 1.
constexpr uintptr_t FirstHandle = 0x40000000u;

struct File {
  int descriptor;
};

using Entry = std::variant<std::shared_ptr<Event>, File>;

class Table {
 public:
  ~Table() {
    // The deliverable is unloading: descriptors still open would leak with it.
    for (auto& [handle, entry] : entries)
      if (auto* file = std::get_if<File>(&entry)) ::close(file->descriptor);
  }

  void* Add(Entry entry) {
    std::lock_guard<std::mutex> guard(lock);
    uintptr_t value = next;
    while (entries.count(value)) ++value;
    next = value + 1;
    entries.emplace(value, std::move(entry));
    return reinterpret_cast<void*>(value);
  }

  std::shared_ptr<Event> FindEvent(void* handle) {
    std::lock_guard<std::mutex> guard(lock);
    auto found = entries.find(reinterpret_cast<uintptr_t>(handle));
    if (found == entries.end()) return nullptr;
    auto* event = std::get_if<std::shared_ptr<Event>>(&found->second);
    return event ? *event : nullptr;
  }

  bool RemoveEvent(void* handle) {
    std::lock_guard<std::mutex> guard(lock);
    auto found = entries.find(reinterpret_cast<uintptr_t>(handle));
    if (found == entries.end() || !std::holds_alternative<std::shared_ptr<Event>>(found->second)) return false;
    entries.erase(found);
    return true;
  }

  int FileDescriptor(void* handle) {
    std::lock_guard<std::mutex> guard(lock);
    auto found = entries.find(reinterpret_cast<uintptr_t>(handle));
    if (found == entries.end()) return -1;
    auto* file = std::get_if<File>(&found->second);
    return file ? file->descriptor : -1;
  }

  // The descriptor of a file handle taken out of the table, or -1.
  int TakeFile(void* handle) {
    std::lock_guard<std::mutex> guard(lock);
    auto found = entries.find(reinterpret_cast<uintptr_t>(handle));
    if (found == entries.end() || !std::holds_alternative<File>(found->second)) return -1;
    int descriptor = std::get<File>(found->second).descriptor;
    entries.erase(found);
    return descriptor;
  }

  // Guards the flags of every event; eventsChanged is notified whenever one changes.
  std::mutex eventLock;
  std::condition_variable eventsChanged;

 private:
  std::mutex lock;  // guards entries and next
  std::map<uintptr_t, Entry> entries;
  uintptr_t next = FirstHandle;
};

Table& Handles() {
  static Table table;
  return table;
}

}  // namespace

void* AddEvent(bool manualReset, bool signalled) {
  auto event = std::make_shared<Event>();
  event->manualReset = manualReset;
  event->signalled = signalled;
  return Handles().Add(std::move(event));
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
    std::lock_guard<std::mutex> guard(table.eventLock);
    event->signalled = signalled;
  }
  if (signalled) table.eventsChanged.notify_all();
  return true;
}

WaitResult Wait(std::vector<void*> const& handles, bool all, std::chrono::steady_clock::time_point const* deadline,
                unsigned& index) {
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
  std::unique_lock<std::mutex> guard(table.eventLock);
  auto ready = [&] {
    for (unsigned i = 0; i < events.size(); ++i) {
      if (events[i]->signalled && !all) {
        index = i;
        return true;
      }
      if (!events[i]->signalled && all) return false;
    }
    index = 0;
    return all;
  };
  bool done = deadline ? table.eventsChanged.wait_until(guard, *deadline, ready)
                       : (table.eventsChanged.wait(guard, ready), true);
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
  return ::close(descriptor);
}

}  // namespace Corvantis::Framework::Kernel::PlatformHandles
