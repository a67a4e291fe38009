#pragma once

// Early requests for cache lines that another CPU wrote last: the miss is taken while other
// work goes on, instead of when the line is used.

#include <cstddef>

namespace Corvantis::Framework::Kernel {

constexpr std::size_t CacheLineSize = 64;

// Asks for a line in the state that lets this CPU write it. A read prefetch of a line that
// another CPU wrote last leaves a later write to wait for that CPU once more.
inline void PrefetchForWrite(void const* address) {
#if defined(__x86_64__) || defined(__i386__)
  // Decoded as a no-op by processors without the instruction.
  asm volatile("prefetchw %0" : : "m"(*static_cast<char const*>(address)));
#else
  __builtin_prefetch(address, 1);
#endif
}

// PrefetchForWrite for every line of an object of size bytes.
inline void PrefetchObjectForWrite(void const* object, std::size_t size) {
  auto const* start = static_cast<char const*>(object);
  for (std::size_t offset = 0; offset < size; offset += CacheLineSize) PrefetchForWrite(start + offset);
  // The last byte's line, when the object does not begin on a line.
  PrefetchForWrite(start + size - 1);
}

}  // namespace Corvantis::Framework::Kernel
