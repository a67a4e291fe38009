#pragma once

// Fixed-width little-endian integers for the binary metadata formats. Bytes are composed
// and taken apart one by one, so the result does not depend on the host's byte order or on
// the width of long.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Corvantis::Framework::Kernel::LittleEndian {

// Appends the sizeof(T) bytes of value, lowest byte first.
template <class T>
void Append(std::vector<unsigned char>& out, T value) {
  static_assert(std::is_integral_v<T>, "only integers have a byte image");
  using U = std::make_unsigned_t<T>;
  U bits = static_cast<U>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    out.push_back(static_cast<unsigned char>(bits & 0xFFu));
    if constexpr (sizeof(T) > 1) bits = static_cast<U>(bits >> 8);
  }
}

// The integer whose sizeof(T) bytes start at bytes, lowest byte first. The caller has
// checked that the bytes are there.
template <class T>
T Read(unsigned char const* bytes) {
  static_assert(std::is_integral_v<T>, "only integers have a byte image");
  using U = std::make_unsigned_t<T>;
  U bits = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) {
    if constexpr (sizeof(T) > 1) bits = static_cast<U>(bits << 8);
    bits = static_cast<U>(bits | bytes[i]);
  }
  return static_cast<T>(bits);
}

}  // namespace Corvantis::Framework::Kernel::LittleEndian
