#pragma once

// Whole blocks through the C streams of a file-system platform object, whose counts are
// 32-bit: a block of any size goes in as many calls as it needs. And the error number of a
// failed call, which is never 0: a replacement platform object may leave errno alone.
//
// Threading: no state; each function runs on the calling thread, which holds a reference to
// the platform object for the length of the call.

#include <cstddef>
#include <cstdio>

#include "platform/ifilesystemplatformapi.h"

namespace Corvantis::Framework::Kernel::FileSystem {

// errno when it names a failure, else EIO.
int LastFailure();

// Writes size bytes at data to file: 0, or the error number of the first short write.
int WriteAll(IPlatformApi& files, void const* data, std::size_t size, FILE* file);

// Reads up to size bytes from file into data: the number read, which is short only at the
// end of the file or after a read error (errno then says which).
std::size_t ReadAll(IPlatformApi& files, void* data, std::size_t size, FILE* file);

}  // namespace Corvantis::Framework::Kernel::FileSystem
