#pragma once

// Notices when a set of objects has left a bus. Nothing on a bus tells the owner that an
// object left, so a thread of the watch's own looks at the bus's addresses at an interval.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kernel/api/imqcontroller.h"
#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"

namespace Corvantis::Framework::Kernel::Host {

class DepartureWatch {
 public:
  explicit DepartureWatch(std::chrono::milliseconds interval) : interval(interval) {}
  ~DepartureWatch() { Stop(); }
  DepartureWatch(DepartureWatch const&) = delete;
  DepartureWatch& operator=(DepartureWatch const&) = delete;

  // Watches the addresses on bus and calls allGone once, on the watch's thread, when none of
  // them is held any more. An empty list, or a second Start, does nothing.
  void Start(IMqController* bus, std::vector<std::string> addresses, std::function<void()> allGone);

  // Ends the watch: once it returns, allGone is not running and will not be called. Must not
  // be called from allGone.
  void Stop();

 private:
  void Run();
  bool AllGone() const;

  std::chrono::milliseconds const interval;
  // Set by Start before the thread starts, and only read by it; Stop lets go of the bus once
  // the thread has ended.
  SmartPointer<IMqController> bus;
  std::vector<std::string> addresses;
  std::function<void()> allGone;

  Mutex lock;
  std::condition_variable wake;
  bool stopping CORVANTIS_GUARDED_BY(lock) = false;
  std::thread thread CORVANTIS_GUARDED_BY(lock);
};

}  // namespace Corvantis::Framework::Kernel::Host
