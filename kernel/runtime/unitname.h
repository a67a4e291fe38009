#pragma once

// Unit and type names become file names in the system root ("<root>/<name>.so" and the
// like). They come from scheme descriptions, scripts, messages and the command line, so a
// name that could leave the system root or confuse the file system is refused.

#include <string_view>

namespace Corvantis::Framework::Kernel {

// False for an empty name and for one that holds "/", "\", "..", NUL or another control
// character.
bool IsSafeUnitName(std::string_view name);

}  // namespace Corvantis::Framework::Kernel
