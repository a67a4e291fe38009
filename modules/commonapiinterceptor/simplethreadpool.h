#pragma once

// SimpleThreadPool: runs each task on a thread of its own, one task at a time. A task is
// refused while an earlier one is busy, so the caller (the interceptor's receiver thread)
// never waits for a task that may itself be waiting for that thread. A task is busy until it
// returns, or until it calls Finish to say that it will wait for nothing any more (it has
// only its report left to send): from then on the next RunAsync is taken, and joins the
// earlier thread, which has only that short way left. Earlier threads are joined at the next
// RunAsync and at Stop.
//
// Threading: RunAsync and Stop may be called from any thread but a task's own, Finish from
// the running task; one mutex guards the list of threads, the busy flag is atomic. A task
// must not throw (the thread would end the process); the caller catches at the task's edge.

#include <atomic>
#include <functional>
#include <list>
#include <thread>
#include <utility>

#include "kernel/core/mutex.h"

namespace Corvantis::Framework::Kernel::CommonApi {

template <class Task = std::function<void()>>
class SimpleThreadPool {
 public:
  SimpleThreadPool() = default;
  SimpleThreadPool(SimpleThreadPool const&) = delete;
  SimpleThreadPool& operator=(SimpleThreadPool const&) = delete;
  ~SimpleThreadPool() { Stop(); }

  // Starts task on a new thread; false, and nothing started, while an earlier task is busy.
  bool RunAsync(Task task) {
    MutexLock guard(lock);
    if (busy.load() != 0) return false;
    for (std::thread& worker : workers)
      if (worker.joinable()) worker.join();
    workers.clear();
    if (++lastNumber == 0) ++lastNumber;
    unsigned const number = lastNumber;
    busy.store(number);
    workers.emplace_back([this, number, task = std::move(task)] {
      Running() = number;
      task();
      Ended(number);
    });
    return true;
  }

  // Called by a running task: it waits for nothing any more, so the next task may start.
  // Nothing on any other thread.
  void Finish() { Ended(Running()); }
  // Waits for every thread to end.
  void Stop() {
    std::list<std::thread> ending;
    {
      MutexLock guard(lock);
      ending.swap(workers);
    }
    for (std::thread& worker : ending)
      if (worker.joinable()) worker.join();
  }

 private:
  // The number of the task that runs on this thread; 0 on a thread of no task.
  static unsigned& Running() {
    static thread_local unsigned number = 0;
    return number;
  }
  // Task number is busy no more; a later task that is busy stays so.
  void Ended(unsigned number) {
    if (number != 0) busy.compare_exchange_strong(number, 0);
  }

  Mutex lock;
  std::list<std::thread> workers CORVANTIS_GUARDED_BY(lock);
  unsigned lastNumber CORVANTIS_GUARDED_BY(lock) = 0;
  std::atomic<unsigned> busy{0};  // the number of the busy task; 0 while none is
};

}  // namespace Corvantis::Framework::Kernel::CommonApi
