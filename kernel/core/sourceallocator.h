#pragma once

// A standard allocator over a source of raw blocks: a class with static Allocate(bytes) and
// Free(block) members, and BlockAlignment, the alignment its blocks have at least. The
// containers of a type that takes its memory from such a source use it for their own blocks.
//
// Threading: as the source's Allocate and Free.

#include <cstddef>

namespace Corvantis::Framework::Kernel {

template <class T, class Source>
struct SourceAllocator {
  static_assert(alignof(T) <= Source::BlockAlignment, "the source's blocks are not aligned for T");
  using value_type = T;
  SourceAllocator() = default;
  template <class U>
  SourceAllocator(SourceAllocator<U, Source> const&) noexcept {}
  T* allocate(std::size_t count) { return static_cast<T*>(Source::Allocate(count * sizeof(T))); }
  void deallocate(T* block, std::size_t) noexcept { Source::Free(block); }
  template <class U>
  bool operator==(SourceAllocator<U, Source> const&) const noexcept {
    return true;
  }
};

}  // namespace Corvantis::Framework::Kernel
