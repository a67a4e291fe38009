/*
 * Opens through a single openat call, then checks the descriptor and returns it to blocking mode
 * before the caller gets it. The stream function turns its mode text into open flags first and
 * wraps the resulting descriptor with fdopen last. A descriptor that fails a later step is closed,
 * and the error of that step is what the caller receives.
 */
#include "kernel/core/nonblockingopen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Corvantis::Framework::Kernel {

namespace {

// Closes the descriptor and gives -1 with error in errno.
int Refuse(int descriptor, int error) {
  ::close(descriptor);
  // Set after close, which may itself change errno.
  errno = error;
  return -1;
}

}  // namespace

int OpenWithoutWaiting(char const* path, int flags, mode_t mode, bool regularOnly) {
  return OpenWithoutWaitingAt(AT_FDCWD, path, flags, mode, regularOnly);
}

int OpenWithoutWaitingAt(int folder, char const* name, int flags, mode_t mode, bool regularOnly) {
  if (!name) {
    errno = EINVAL;
    return -1;
  }
  int const descriptor = ::openat(folder, name, flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (descriptor < 0) return -1;
  struct stat st;
  if (::fstat(descriptor, &st) != 0) return Refuse(descriptor, errno);
  if (regularOnly && !S_ISREG(st.st_mode)) return Refuse(descriptor, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  int const status = ::fcntl(descriptor, F_GETFL);
  // Clears one bit of the current status flags, so others such as O_APPEND survive.
  if (status < 0 || ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) != 0) return Refuse(descriptor, errno);
  return descriptor;
}

int OpenStreamWithoutWaiting(FILE** file, char const* path, char const* mode) {
  if (!file) return EINVAL;
  *file = nullptr;
  if (!path || !mode) return EINVAL;
  int flags = 0;
  // Holds only the letter and an optional '+' for fdopen; the rest acts through flags. "wbx+"
  // opens with O_CREAT, O_TRUNC, O_EXCL and O_RDWR, and passes "w+".
  char streamMode[3] = {mode[0], '\0', '\0'};
  switch (mode[0]) {
    case 'r':
      break;
    case 'w':
      flags = O_CREAT | O_TRUNC;
      break;
    case 'a':
      flags = O_CREAT | O_APPEND;
      break;
    default:
      return EINVAL;
  }
  bool both = false;
  for (char const* c = mode + 1; *c; ++c) {
    if (*c == '+')
      both = true;
    else if (*c == 'x')
      flags |= O_EXCL;
    else if (!std::strchr("btce", *c))
      return EINVAL;
  }
  if (both) streamMode[1] = '+';
  flags |= both ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
  int const descriptor = OpenWithoutWaiting(path, flags, 0666, mode[0] == 'r');
  if (descriptor < 0) return errno;
  *file = ::fdopen(descriptor, streamMode);
  if (*file) return 0;
  int const error = errno;
  ::close(descriptor);
  return error;
}

}  // namespace Corvantis::Framework::Kernel
