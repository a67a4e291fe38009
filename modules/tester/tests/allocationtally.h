#pragma once

// The bytes that one thread asks of operator new while a tally of it is open: including this
// header replaces the program's global operator new and delete with ones that add each
// request to the tally open on the calling thread, if any, and pass it on to malloc and free.
// Include it in exactly one source file of a program.
//
// Threading: a tally counts the allocations of the thread that opened it, and is read there.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace Corvantis::Framework::Kernel::Tester::Testing {

class AllocationTally {
 public:
  AllocationTally() : outer(open) { open = this; }
  ~AllocationTally() { open = outer; }
  AllocationTally(AllocationTally const&) = delete;
  AllocationTally& operator=(AllocationTally const&) = delete;

  // Bytes asked for since the tally was opened, by this thread.
  size_t Bytes() const { return bytes; }

  static void Note(size_t size) {
    for (AllocationTally* tally = open; tally; tally = tally->outer) tally->bytes += size;
  }

 private:
  // Constant-initialised, so that operator new may read it at any point of a thread's life.
  static inline thread_local AllocationTally* open = nullptr;
  AllocationTally* const outer;
  size_t bytes = 0;
};

}  // namespace Corvantis::Framework::Kernel::Tester::Testing

// The replacements pass blocks of operator new to free, which is what they were made with;
// after inlining, the compiler would see only the free of a new'ed pointer. Every form that
// allocates or frees through the plain ones is replaced, so that no block made by malloc here
// is freed by a sanitizer's own operator delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  Corvantis::Framework::Kernel::Tester::Testing::AllocationTally::Note(size);
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept {
  Corvantis::Framework::Kernel::Tester::Testing::AllocationTally::Note(size);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, std::nothrow_t const& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::nothrow_t const&) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::nothrow_t const&) noexcept {
  std::free(block);
}

#pragma GCC diagnostic pop
