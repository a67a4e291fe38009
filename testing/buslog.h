#pragma once

// BusLog: the lines that objects on a bus write as they work ("rec got 5 from A", "A Idle ->
// Busy on 700001"), in the order written, for a test to wait on and compare.
//
// Threading: every member may be called from any thread; entries are guarded by one mutex and
// waiters wake on every new entry.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::Testing {

class BusLog {
 public:
  void Add(std::string const& entry);
  // Every entry so far, in order.
  std::vector<std::string> Entries();
  // Waits until count entries equal to text were added; false when they do not come within
  // HangGuard.
  bool WaitFor(std::string const& text, size_t count = 1);
  size_t CountOf(std::string const& text);

  // The objects writing to this log that are alive, for fakes that count themselves.
  std::atomic<int> alive{0};

 private:
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> entries;
};

}  // namespace Corvantis::Framework::Kernel::Testing
