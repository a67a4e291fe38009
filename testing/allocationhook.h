#pragma once

// Replaces the global operator new and delete of the program that includes it with ones that
// tell NoteAllocation of each request and pass it on to malloc and free: the one way a test or
// a benchmark sees what the code it runs allocates. Include it in exactly one source file of a
// program, one that defines NoteAllocation (bench/allocationcounter.h and
// modules/tester/tests/allocationtally.h do).
//
// Threading: NoteAllocation runs on the allocating thread, at any point of its life, also
// before main and after it; it may touch only state that is constant-initialised.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace Corvantis::Framework::Kernel::Testing {

// Told of every request of operator new, with its size; defined by the including program.
void NoteAllocation(std::size_t size) noexcept;

}  // namespace Corvantis::Framework::Kernel::Testing

// The replacements pass blocks of operator new to free, which is what they were made with;
// after inlining, the compiler would see only the free of a new'ed pointer. Every form that
// allocates or frees through the plain ones is replaced, so that no block made by malloc here
// is freed by a sanitizer's own operator delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  Corvantis::Framework::Kernel::Testing::NoteAllocation(size);
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept {
  Corvantis::Framework::Kernel::Testing::NoteAllocation(size);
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
