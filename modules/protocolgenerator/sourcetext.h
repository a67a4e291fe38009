#pragma once

// Pieces of generated source text that every section writer uses.
//
// Threading: constants and a pure function.

#include <string>

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

// A generated header is source code and, like every source of the repository, UTF-8: the
// generator's own lines are written from u8 literals, and the description's texts pass
// through unchanged.
inline std::string Utf8(char8_t const* text) {
  return reinterpret_cast<char const*>(text);
}

// The indentation step of a block, in blanks.
inline constexpr int IndentStep = 2;

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
