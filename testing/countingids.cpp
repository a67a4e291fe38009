/*
 * Each call stores a new text under the mutex, counted or repeated, and returns a pointer into it.
 */
#include "testing/countingids.h"

namespace Corvantis::Framework::Kernel::Testing {

char const* CountingIds::GetUnicalId() {
  std::lock_guard<std::mutex> guard(lock);
  // Repeating leaves next alone, so counting resumes where it stopped.
  texts.push_back(repeated.empty() ? prefix + std::to_string(++next) : repeated);
  return texts.back().c_str();
}

void CountingIds::Repeat(std::string text) {
  std::lock_guard<std::mutex> guard(lock);
  repeated = std::move(text);
}

}  // namespace Corvantis::Framework::Kernel::Testing
