#pragma once

// The bytes that one thread asks of operator new while a tally of it is open: including this
// header replaces the program's global operator new and delete with ones that add each
// request to the tally open on the calling thread, if any, and pass it on to malloc and free
// (testing/allocationhook.h).
// Include it in exactly one source file of a program.
//
// Threading: a tally counts the allocations of the thread that opened it, and is read there.

#include <cstddef>
#include <cstdlib>
#include <new>

#include "testing/allocationhook.h"

namespace Corvantis::Framework::Kernel::Tester::Testing {

class AllocationTally {
 public:
  AllocationTally() : outer(open) { open = this; }
  ~AllocationTally() { open = outer; }
  AllocationTally(AllocationTally const&) = delete;
  AllocationTally& operator=(AllocationTally const&) = delete;

  // Bytes asked for since the tally was opened, by this thread.
  size_t Bytes() const { return bytes; }

  static void Note(size_t size) noexcept {
    for (AllocationTally* tally = open; tally; tally = tally->outer) tally->bytes += size;
  }

 private:
  // Constant-initialised, so that operator new may read it at any point of a thread's life.
  static inline thread_local AllocationTally* open = nullptr;
  AllocationTally* const outer;
  size_t bytes = 0;
};

}  // namespace Corvantis::Framework::Kernel::Tester::Testing

// Every request added to the tallies open on the calling thread, defined here for the program's
// one source that includes this header.
void Corvantis::Framework::Kernel::Testing::NoteAllocation(std::size_t size) noexcept {
  Corvantis::Framework::Kernel::Tester::Testing::AllocationTally::Note(size);
}
