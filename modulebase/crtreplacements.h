#pragma once

// Stand-ins for the Microsoft C-library functions that module code calls, with their
// argument orders and results.

#include <cstddef>
#include <ctime>

namespace Corvantis::Framework::Kernel {

// The local calendar time of *when into *out, safe from several threads at once. 0 on
// success; -1 (nothing written) for a null pointer or a time that cannot be converted.
int localtime_s(std::tm* out, std::time_t const* when);

// Copies src with its terminating zero when both fit into size bytes and returns 0. Otherwise
// stores the empty text (when size is above 0) and returns ERANGE, or EINVAL for a null
// pointer.
int strcpy_s(char* dst, std::size_t size, char const* src);

}  // namespace Corvantis::Framework::Kernel
