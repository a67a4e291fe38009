#pragma once

// Instants that tests write as counts from the epoch.
//
// Threading: free functions without shared state.

#include <chrono>

namespace Corvantis::Framework::Kernel::Testing {

// The instant the given count of nanoseconds after the epoch, at the clock's resolution.
inline std::chrono::system_clock::time_point AtNanoseconds(long long nanoseconds) {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(nanoseconds)));
}

}  // namespace Corvantis::Framework::Kernel::Testing
