#include "platform/filereplacement.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>

#include "kernel/core/nonblockingopen.h"
#include "platform/streamtransfers.h"

namespace Corvantis::Framework::Kernel::FileSystem {

namespace {

// How often a name that comes and goes between the opens below is tried again.
constexpr int OpenAttempts = 8;

// A file open for rewriting.
struct RewriteTarget {
  int descriptor = -1;
  struct stat before {};  // as it was once open
};

// Fills target from the descriptor just opened: 0, or the error number (the descriptor closed).
int Adopt(int descriptor, RewriteTarget& target) {
  if (::fstat(descriptor, &target.before) != 0) {
    int const error = LastFailure();
    ::close(descriptor);
    return error;
  }
  target.descriptor = descriptor;
  return 0;
}

// Opens the file at path for writing without emptying it and without waiting, through a
// symbolic link, making a missing file with mode 0666 under the umask; a link that leads
// nowhere is refused (ENOENT), and so is a folder (EISDIR). 0 and target, or the error number.
int OpenForRewriting(char const* path, RewriteTarget& target) {
  for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
    int descriptor = OpenWithoutWaiting(path, O_WRONLY, 0, false);
    if (descriptor >= 0) return Adopt(descriptor, target);
    int const error = errno;
    struct stat link;
    if (error != ENOENT) return error;
    if (::lstat(path, &link) == 0)
      return ENOENT;  // a link that leads nowhere: no file is made where it points
    // O_EXCL never follows a link, so a link that appears meanwhile is not written through.
    descriptor = OpenWithoutWaiting(path, O_WRONLY | O_CREAT | O_EXCL, 0666, false);
    if (descriptor >= 0) return Adopt(descriptor, target);
    if (errno != EEXIST) return LastFailure();
  }
  return EAGAIN;
}

// After a rewrite that failed part-way: gives back the room reserved beyond the file's end by
// cutting the file to the length it has. errno is kept.
void CutToItsLength(int descriptor) {
  int const saved = errno;
  struct stat st;
  if (::fstat(descriptor, &st) == 0 && S_ISREG(st.st_mode)) (void)::ftruncate(descriptor, st.st_size);
  errno = saved;
}

}  // namespace

int ReserveRange(int descriptor, off_t offset, off_t length, struct stat const& before) {
  if (length <= 0) return 0;
  // Not posix_fallocate: where the file system cannot reserve, the C library's stand-in
  // reads the file, which a descriptor open for writing alone does not allow.
  if (::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, offset, length) == 0) return 0;
  int const error = errno;
  if (error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) return 0;
  // Blocks reserved before the disk ran full stay behind the end until the file is cut.
  struct stat after;
  if (::fstat(descriptor, &after) == 0 && after.st_blocks > before.st_blocks) CutToItsLength(descriptor);
  return error;
}

int ReplaceFileContent(IPlatformApi& files, std::string const& path, void const* data, std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<off_t>::max())) return EFBIG;
  RewriteTarget target;
  if (int const error = OpenForRewriting(path.c_str(), target)) return error;
  int const descriptor = target.descriptor;
  // A pipe or a device takes the bytes as they come: nothing to reserve, cut or flush.
  bool const regular = S_ISREG(target.before.st_mode);
  int failure = regular ? ReserveRange(descriptor, 0, static_cast<off_t>(size), target.before) : 0;
  FILE* const file = failure == 0 ? ::fdopen(descriptor, "wb") : nullptr;
  if (!file) {
    if (failure == 0) failure = LastFailure();
    ::close(descriptor);
    return failure;
  }

  failure = WriteAll(files, data, size, file);
  errno = 0;
  if (failure == 0 && files.fflush(file) != 0) failure = LastFailure();
  // Cut to the new length and on the disk before the caller hears of success.
  errno = 0;
  if (failure == 0 && regular && ::ftruncate(descriptor, static_cast<off_t>(size)) != 0)
    failure = LastFailure();
  if (failure == 0 && regular && ::fsync(descriptor) != 0) failure = LastFailure();
  if (failure != 0 && regular) {
    // What the stream took reaches the file if it can; what it still holds then would land
    // after the cut, which gives the reserved room back.
    (void)files.fflush(file);
    ::__fpurge(file);
    CutToItsLength(descriptor);
  }
  errno = 0;
  if (files.fclose(file) != 0 && failure == 0) failure = LastFailure();
  return failure;
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
