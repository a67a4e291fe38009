#pragma once

// CountingIds: the source of bus addresses that a test hands to a message bus or to the
// kernel's StartApplication in place of the console host's. It gives "<prefix>1",
// "<prefix>2", ... so that a test knows which address the n-th new object gets; Repeat makes
// it give one text over and over, to test how a bus deals with an address already taken.
//
// Threading: GetUnicalId and Repeat may be called from any thread (one mutex guards the
// count). Every text handed out is kept for the generator's life, so a caller copying its
// text never races another thread's call.

#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "kernel/api/ikernelapi.h"
#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel::Testing {

class CountingIds : public Exportable<IUnicalIdGenerator> {
 public:
  explicit CountingIds(std::string prefix = "") : prefix(std::move(prefix)) {}

  char const* GetUnicalId() override;
  // From now on every call gives text; an empty text goes back to counting.
  void Repeat(std::string text);

 private:
  std::mutex lock;
  std::string const prefix;
  int next = 0;
  std::string repeated;
  std::deque<std::string> texts;  // a deque never moves the texts it already holds
};

}  // namespace Corvantis::Framework::Kernel::Testing
