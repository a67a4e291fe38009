#pragma once

// The pace of a run against the objects that take what its steps write: the console, which
// takes every line, and the host ("master"), which takes the console's report of each. Steps
// that complete at once (Set, If, Repeat, ...) follow each other faster than those two take
// their messages, and nothing else holds them back: a long loop of such steps would pile its
// lines up in their inboxes, and the memory with them, for as long as it runs. So before each
// step the interpreter waits while more than High messages wait for one of them, until no more
// than Low do. It only waits: every message still arrives, in the order it was sent.
//
// Threading: used on the tester's receiver thread; the inboxes gauged belong to other threads,
// which go on taking their messages meanwhile.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "kernel/api/irequestdispatcher.h"

namespace Corvantis::Framework::Kernel::Tester {

class OutputPace {
 public:
  static constexpr size_t High = 1024;
  static constexpr size_t Low = 256;

  // The addresses of the receivers gauged, on the bus of the handle that gauges them.
  explicit OutputPace(std::vector<std::string> receivers) : receivers(std::move(receivers)) {}

  // Returns once no receiver has more than High messages waiting, after a wait until none has
  // more than Low. A handle that cannot gauge (null, or not the kernel's) never waits.
  void Keep(IRequestDispatcher* handle) const;

 private:
  size_t MostWaiting(IInboxGauge& gauge) const;

  std::vector<std::string> const receivers;
};

}  // namespace Corvantis::Framework::Kernel::Tester
