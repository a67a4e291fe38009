#pragma once

// The tester's named timers. StartTimer starts them; CheckTimer reads how long each has run
// and judges that time against the Pass and Fail intervals of the timer's directives. A
// timer keeps its start until a passed check with a Kill directive removes it or the run
// ends: starting it again is refused rather than restarting it.
//
// A timer key of CheckTimer holds interval directives and optionally a Kill key. When the key
// has a child named Pass or Fail, each child's name is its mode; otherwise each child's value
// is. A directive's children are its conditions ("<", ">", "<=", ">=" with a limit in
// milliseconds), all of which must hold; one held directive of a mode holds the mode. The
// time passes when Pass holds and Fail does not, or when there is no Pass directive and Fail
// does not hold; Pass and Fail holding, or both failing, contradict each other.
//
// Threading: a TimerTable belongs to one tester and is used on its receiver thread only; it has no
// lock. JudgeTimer is a plain function over the caller's data.

#include <chrono>
#include <optional>
#include <string>
#include <unordered_map>

#include "kernel/registry/registrykeywrapper.h"
#include "modules/tester/evaluator.h"
#include "modules/tester/failure.h"

namespace Corvantis::Framework::Kernel::Tester {

class TimerTable {
 public:
  using Clock = std::chrono::system_clock;

  // Starts the timer at now; false, leaving the running one as it is, when the name is taken.
  bool Start(std::string const& name, Clock::time_point now);
  bool IsRunning(std::string const& name) const { return started.count(name) > 0; }
  // Whole milliseconds the timer has run at now; none for a name no timer has.
  std::optional<long long> Elapsed(std::string const& name, Clock::time_point now) const;
  void Kill(std::string const& name) { started.erase(name); }
  void Clear() { started.clear(); }

 private:
  std::unordered_map<std::string, Clock::time_point> started;
};

// What CheckTimer makes of one timer key: the failure, or none when the elapsed time lies
// where the directives want it; kill when the key asks for the timer to go once it passed.
struct TimerVerdict {
  std::optional<Failure> failure;
  bool kill = false;
};

// Judges elapsed milliseconds against the directives of timer, whose name is the timer's.
// Limits are read by values.EvalTimeOut; a malformed directive, condition or limit fails with
// its own code before any interval is judged.
TimerVerdict JudgeTimer(RegistryKeyWrapper const& timer, long long elapsed, Evaluator& values);

}  // namespace Corvantis::Framework::Kernel::Tester
