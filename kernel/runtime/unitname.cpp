/*
 * Screens a name byte by byte before it becomes part of a path.
 */
#include "kernel/runtime/unitname.h"

namespace Corvantis::Framework::Kernel {

bool IsSafeUnitName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    // Where char is signed, UTF-8 bytes would be negative without this cast and be refused as
    // control characters.
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}

}  // namespace Corvantis::Framework::Kernel
