#pragma once

// SimpleThreadPool: runs each task on a thread of its own, one task at a time. A task is
// refused while an earlier one still runs, so the caller (the interceptor's receiver thread)
// never waits for a task that may itself be waiting for that thread; finished threads are
// joined at the next RunAsync and at Stop.
//
// Threading: RunAsync and Stop may be called from any thread but a task's own; one mutex
// guards the list of threads. A task must not throw (the thread would end the process); the
// caller catches at the task's edge.

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace Corvantis::Framework::Kernel::CommonApi {

template <class Task = std::function<void()>>
class SimpleThreadPool {
 public:
  SimpleThreadPool() = default;
  SimpleThreadPool(SimpleThreadPool const&) = delete;
  SimpleThreadPool& operator=(SimpleThreadPool const&) = delete;
  ~SimpleThreadPool() { Stop(); }

  // Starts task on a new thread; false, and nothing started, while an earlier task runs.
  bool RunAsync(Task task) {
    std::lock_guard<std::mutex> guard(lock);
    for (auto worker = workers.begin(); worker != workers.end();) {
      if (!worker->done->load()) return false;
      if (worker->thread.joinable()) worker->thread.join();
      worker = workers.erase(worker);
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers.push_back(Worker{std::thread([task = std::move(task), done] {
                               task();
                               done->store(true);
                             }),
                             done});
    return true;
  }

  // Waits for every thread to end.
  void Stop() {
    std::list<Worker> ending;
    {
      std::lock_guard<std::mutex> guard(lock);
      ending.swap(workers);
    }
    for (Worker& worker : ending)
      if (worker.thread.joinable()) worker.thread.join();
  }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  std::mutex lock;
  std::list<Worker> workers;  // guarded by lock
};

}  // namespace Corvantis::Framework::Kernel::CommonApi
