#include "platform/filereplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>

#include "kernel/core/nonblockingopen.h"
#include "platform/streamtransfers.h"

namespace Corvantis::Framework::Kernel::FileSystem {

namespace {

// How often a name that comes and goes between the two opens below is tried again.
constexpr int OpenAttempts = 8;

// Opens path for writing without emptying it, creating a missing file. The descriptor, or -1
// with errno.
int OpenForReplacing(std::string const& path) {
  for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
    int descriptor = OpenWithoutWaiting(path.c_str(), O_WRONLY, 0, false);
    if (descriptor >= 0 || errno != ENOENT) return descriptor;
    struct stat link;
    if (::lstat(path.c_str(), &link) == 0) {
      errno = ENOENT;  // a link that leads nowhere
      return -1;
    }
    // O_EXCL never follows a link, so a link that appears meanwhile is not written through.
    descriptor = OpenWithoutWaiting(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666, false);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  errno = EAGAIN;
  return -1;
}

// Reserves the first size bytes of the open regular file on the disk, so that writing them
// cannot run out of space; its length stays. 0, also where the file system cannot reserve, or
// the error number, the content being as it was.
int Reserve(int descriptor, off_t size, struct stat const& before) {
  if (size == 0) return 0;
  // Not posix_fallocate: where the file system cannot reserve, the C library's stand-in
  // reads the file, which a descriptor open for writing alone does not allow.
  if (::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return 0;
  int const error = errno;
  if (error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) return 0;
  // Blocks reserved before the disk ran full stay behind the end until the file is cut.
  struct stat after;
  if (::fstat(descriptor, &after) == 0 && after.st_blocks > before.st_blocks)
    (void)::ftruncate(descriptor, before.st_size);
  return error;
}

}  // namespace

int ReplaceFileContent(IPlatformApi& files, std::string const& path, void const* data, std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<off_t>::max())) return EFBIG;
  int const descriptor = OpenForReplacing(path);
  if (descriptor < 0) return LastFailure();
  struct stat st;
  bool const examined = ::fstat(descriptor, &st) == 0;
  int failure = examined ? 0 : LastFailure();
  // A pipe or a device takes the bytes as they come: nothing to reserve, cut or flush.
  bool const regular = examined && S_ISREG(st.st_mode);
  if (failure == 0 && regular) failure = Reserve(descriptor, static_cast<off_t>(size), st);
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
  errno = 0;
  if (files.fclose(file) != 0 && failure == 0) failure = LastFailure();
  return failure;
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
