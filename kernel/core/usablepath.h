#pragma once

// Whether a text can name a file at all. The system's file calls take zero-terminated names,
// so a path holding a zero byte would reach them cut short and name another file than the
// one asked for ("data.txt\0x" would be "data.txt"). Every module refuses such a path, with
// the request's own failure answer, through this one check before any file call.
//
// Threading: a pure function.

#include <string_view>

namespace Corvantis::Framework::Kernel {

inline bool IsUsablePath(std::string_view path) {
  return path.find('\0') == std::string_view::npos;
}

}  // namespace Corvantis::Framework::Kernel
