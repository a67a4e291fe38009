#pragma once

// Wakes many sleeping workers at once, the workers already woken helping. A broadcast to a
// hundred sleeping objects owes a hundred wake-ups, each a system call of several
// microseconds (tens on a virtual machine); made by the sender alone they come one after
// another, and the last object starts a hundred wake-ups late. A round lists the workers to
// wake, and whoever takes part takes the next one off the list and wakes it, handing it the
// round in turn: the sender, and every worker as soon as it is awake, before it serves its own
// inbox. The wake-ups spread over the CPUs, and the sender still wakes all of them itself when
// nobody else gets to run.
//
// Threading: Add is called by the thread that made the round, before Run; Run by that thread
// once; TakePart by any worker the round was handed to, at any time it holds no wake lock,
// since it takes each listed worker's in turn. Each worker on the list is woken exactly once,
// by whoever took it off the list, and Run returns once every one has been taken. A round
// holds each worker until it is woken; a woken worker holds the round until it has taken
// part, so the two never hold each other.

#include <atomic>
#include <cstddef>
#include <vector>

#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel {

class ReciverThread;

class WakeRound : public Exportable<IExportable> {
 public:
  // How many owed wake-ups make a round worth its making; fewer are made by the sender.
  static constexpr std::size_t Worthwhile = 4;

  // capacity: how many workers the round may list at most.
  explicit WakeRound(std::size_t capacity) { workers.reserve(capacity); }

  // A worker whose wake-up the caller owes (ReciverThread::EnterQuietly said so); never throws
  // while the round holds fewer than its capacity.
  void Add(ReciverThread* worker);
  // Takes part until every worker listed has been taken off the list.
  void Run() { TakePart(); }
  // Wakes listed workers, one at a time, until none is left to take.
  void TakePart();

 private:
  std::vector<ReciverThread*> workers;  // one reference each, released once woken
  std::atomic<std::size_t> next{0};
};

}  // namespace Corvantis::Framework::Kernel
