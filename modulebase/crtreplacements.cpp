/*
 * Stateless C-library wrappers that check pointers first and report failure through the return
 * value.
 */
#include "modulebase/crtreplacements.h"

#include <cerrno>
#include <cstring>

namespace Corvantis::Framework::Kernel {

int localtime_s(std::tm* out, std::time_t const* when) {
  if (!out || !when) return -1;
  std::tm converted{};
  // Fills a local, so a failed conversion leaves *out untouched.
  if (!localtime_r(when, &converted)) return -1;
  *out = converted;
  return 0;
}

int strcpy_s(char* dst, std::size_t size, char const* src) {
  if (!dst) return EINVAL;
  if (!src) {
    if (size > 0) dst[0] = '\0';
    return EINVAL;
  }
  std::size_t const length = std::strlen(src);
  // The terminator counts: with size 4, "abc" fits and "abcd" gives ERANGE.
  if (length + 1 > size) {
    if (size > 0) dst[0] = '\0';
    return ERANGE;
  }
  // memcpy requires that src and dst don't overlap.
  std::memcpy(dst, src, length + 1);
  return 0;
}

}  // namespace Corvantis::Framework::Kernel
