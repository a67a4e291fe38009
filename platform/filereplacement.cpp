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

// Fills target from the descriptor just opened: 0, or the error number (the descriptor closed).
int Adopt(int descriptor, bool created, RewriteTarget& target) {
  if (::fstat(descriptor, &target.before) != 0) {
    int const error = LastFailure();
    ::close(descriptor);
    return error;
  }
  target.descriptor = descriptor;
  target.created = created;
  return 0;
}

// The type of what has the name (S_IFMT bits, 0 for nothing), looked at before it is opened:
// the open of a pipe or a device could wait or act.
mode_t TypeOf(int folder, char const* name, bool follow) {
  struct stat st;
  return ::fstatat(folder, name, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0 ? st.st_mode & S_IFMT : 0;
}

}  // namespace

int OpenForRewriting(int folder, char const* name, RewriteOptions const& options, RewriteTarget& target) {
  target = RewriteTarget{};
  if (!name) return EINVAL;
  bool const follow = options.links == LinkAtName::Follow;
  for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
    if (!options.mustCreate) {
      mode_t const type = options.replaceIrregular ? TypeOf(folder, name, follow) : 0;
      if (S_ISCHR(type) || S_ISBLK(type)) return EINVAL;  // a device is neither written nor removed
      if (S_ISFIFO(type) || S_ISSOCK(type)) {
        // Nothing to keep, and never opened: the name goes, and a file of its own takes it below.
        if (::unlinkat(folder, name, 0) != 0 && errno != ENOENT) return LastFailure();
      } else {
        int const descriptor = OpenWithoutWaitingAt(folder, name, O_WRONLY | (follow ? 0 : O_NOFOLLOW), 0,
                                                    options.replaceIrregular);
        if (descriptor >= 0) return Adopt(descriptor, false, target);
        int const error = errno;
        struct stat link;
        if (error == EINVAL && options.replaceIrregular) {
          continue;  // no regular file since it was looked at: looked at again
        } else if (!follow && error == ELOOP) {
          // The link goes, and a file of its own takes its name below.
          if (::unlinkat(folder, name, 0) != 0 && errno != ENOENT) return LastFailure();
        } else if (error != ENOENT) {
          return error;
        } else if (follow && ::fstatat(folder, name, &link, AT_SYMLINK_NOFOLLOW) == 0) {
          return ENOENT;  // a link that leads nowhere: no file is made where it points
        }
      }
    }
    // O_EXCL never follows a link, so a link that appears meanwhile is not written through.
    int const descriptor =
        OpenWithoutWaitingAt(folder, name, O_WRONLY | O_CREAT | O_EXCL, options.createMode, false);
    if (descriptor >= 0) return Adopt(descriptor, true, target);
    if (errno != EEXIST || options.mustCreate) return LastFailure();
  }
  return EAGAIN;
}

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

void CutToItsLength(int descriptor) {
  int const saved = errno;
  struct stat st;
  if (::fstat(descriptor, &st) == 0 && S_ISREG(st.st_mode)) (void)::ftruncate(descriptor, st.st_size);
  errno = saved;
}

int ReplaceFileContent(IPlatformApi& files, std::string const& path, void const* data, std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<off_t>::max())) return EFBIG;
  RewriteTarget target;
  if (int const error = OpenForRewriting(AT_FDCWD, path.c_str(), RewriteOptions{}, target)) return error;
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
