#pragma once

// The bound of a stop: the time by which the waits of a stop must end, and the record of the
// objects whose workers had not left by then.
//
// The stop of a bus runs depth first on the thread that asks for it. Whoever must not wait
// for ever opens a StopBound on that thread (the application host does, around the stop of
// its top bus); the waits beneath it on the same thread, for inboxes to run empty and for
// workers to leave, find it as the current bound and end by it. The bound is one deadline for
// the whole stop: objects work off what was sent to them until the bound, workers told to stop
// are waited for until one grace after it, and past that no wait lasts, however many objects
// are stuck. A worker still inside its object then is let go, still running, and its object is
// recorded here: whoever opened the bound decides what must stay for it (the console host
// keeps the kernel and its modules loaded and ends the process without tearing them down).
// Outside a bound every wait lasts as long as it takes, as before.
//
// Threading: a bound belongs to the thread that opened it, and only that thread uses it.
// Bounds nest: the one opened last is the current one until it closes.

#include <chrono>
#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel {

class StopBound {
 public:
  using Clock = std::chrono::steady_clock;

  // An object whose worker had not left by the bound.
  struct Object {
    std::string type;
    std::string address;
  };

  // What the waits for workers told to stop get beyond the bound, in all: a worker leaves
  // within it unless its object holds it.
  static constexpr std::chrono::milliseconds Grace{500};

  // Opens a bound limit from now on this thread.
  explicit StopBound(Clock::duration limit);
  // Makes the bound that was current before this one current again.
  ~StopBound();
  StopBound(StopBound const&) = delete;
  StopBound& operator=(StopBound const&) = delete;

  // The bound open on this thread, or null.
  static StopBound* Current();

  // When a wait for objects to work off what was sent to them ends: the bound.
  Clock::time_point Deadline() const { return deadline; }
  // When a wait for a worker to leave ends: one grace after the bound. Past it a worker is
  // waited for only while it is outside its object, on its way out.
  Clock::time_point End() const { return deadline + Grace; }

  void RecordNotStopped(Object object);
  // In the order they were recorded.
  std::vector<Object> const& GetNotStopped() const { return notStopped; }

 private:
  Clock::time_point const deadline;
  StopBound* const outer;
  std::vector<Object> notStopped;
};

}  // namespace Corvantis::Framework::Kernel
