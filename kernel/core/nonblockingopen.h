#pragma once

// Opening files so that the open itself never waits. An open of a named pipe that has no
// writer (or, for writing, no reader), or of some devices, blocks until another process
// acts: a module blocked there never answers its request and keeps its process from ending.
// So every file the system reads whole, copies or writes is opened with O_NONBLOCK, examined
// with fstat on the open descriptor (nothing can be swapped in between looking and opening),
// and switched back to ordinary blocking transfers.
//
// What is read or copied must be a regular file: anything else is refused at once, EISDIR
// for a folder and EINVAL for a pipe, a socket or a device. A file opened for writing may be
// a device or a pipe that has a reader (a pipe without one fails with ENXIO instead of
// waiting for it).
//
//   FILE* file = nullptr;
//   if (int const error = OpenStreamWithoutWaiting(&file, path, "rb")) return error;
//
// Threading: no state; any thread.

#include <sys/types.h>

#include <cstdio>

namespace Corvantis::Framework::Kernel {

// open(path, flags, mode) without waiting, close-on-exec, blocking again once open; with
// regularOnly anything but a regular file is closed again and refused. The descriptor, or -1
// with errno.
int OpenWithoutWaiting(char const* path, int flags, mode_t mode, bool regularOnly);
// The same for name in the folder open as folder (openat; AT_FDCWD for the working folder).
int OpenWithoutWaitingAt(int folder, char const* name, int flags, mode_t mode, bool regularOnly);

// fopen(path, mode) on such a descriptor. A mode starting with "r" reads regular files alone;
// "w" and "a" create a missing file (mode 0666 under the umask), "w" empties one; "+" opens
// for both ways, "x" refuses an existing file, "b", "t", "c" and "e" change nothing. 0 and
// *file, or the error number (EINVAL for a mode of another form) and a null *file.
int OpenStreamWithoutWaiting(FILE** file, char const* path, char const* mode);

}  // namespace Corvantis::Framework::Kernel
