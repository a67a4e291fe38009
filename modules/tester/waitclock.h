#pragma once

// The time of the wait in WaitEvent. A Receive, ReceiveAsync or Skip step begins a wait with
// WaitEvent's own time-out or with the step's; a message passed over (skipped, filtered,
// dispatched) starts the same wait's time again; a message compared ends it. The kernel's
// timers may deliver the time-out of a wait that a message already ended after the next wait
// has begun: such a time-out comes before the current wait's deadline and is not the current
// wait's.
//
// Threading: WaitClock belongs to one tester and is used on its receiver thread only; it has
// no lock.

#include <chrono>

namespace Corvantis::Framework::Kernel::Tester {

class WaitClock {
 public:
  using Clock = std::chrono::steady_clock;
  // WaitEvent's own time-out in milliseconds, for a step that gives none.
  static constexpr int StateTimeOut = 20000;

  // A new wait begins at now, with WaitEvent's own time-out until Limit gives the step's.
  void Begin(Clock::time_point now) {
    stepTimeOut = -1;
    Restart(now);
  }
  void Limit(int milliseconds) { stepTimeOut = milliseconds; }
  // The wait goes on from now with the time-out it has.
  void Restart(Clock::time_point now) {
    waiting = true;
    entered = now;
  }
  void End() { waiting = false; }

  // The step's time-out in milliseconds; negative when the wait has WaitEvent's own.
  int StepTimeOut() const { return stepTimeOut; }
  Clock::time_point Deadline() const {
    return entered + std::chrono::milliseconds(stepTimeOut > 0 ? stepTimeOut : StateTimeOut);
  }
  // Whether a time-out that arrives at now belongs to an earlier wait.
  bool IsEarly(Clock::time_point now) const { return waiting && now < Deadline(); }

 private:
  bool waiting = false;
  Clock::time_point entered;
  int stepTimeOut = 0;
};

}  // namespace Corvantis::Framework::Kernel::Tester
