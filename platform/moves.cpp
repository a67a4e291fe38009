#include "platform/moves.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/filecopy.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

// Undoes a step without changing errno.
void UndoKeepingErrno(int folder, char const* name, int flags) {
  int const saved = errno;
  ::unlinkat(folder, name, flags);
  errno = saved;
}

}  // namespace

int RenameKeepingByHand(int fromFolder, char const* from, int toFolder, char const* to) {
  struct stat st;
  if (::fstatat(fromFolder, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (S_ISDIR(st.st_mode)) {
    // Made here, the empty folder is taken by nobody else, and a rename may replace it.
    if (::mkdirat(toFolder, to, 0700) != 0) return -1;
    if (::renameat(fromFolder, from, toFolder, to) == 0) return 0;
    UndoKeepingErrno(toFolder, to, AT_REMOVEDIR);
    return -1;
  }
  if (::linkat(fromFolder, from, toFolder, to, 0) != 0) return -1;  // EEXIST when taken
  if (::unlinkat(fromFolder, from, 0) == 0) return 0;
  UndoKeepingErrno(toFolder, to, 0);
  return -1;
}

int RenameEntry(int fromFolder, char const* from, int toFolder, char const* to, Existing existing) {
  if (!from || !to) {
    errno = EINVAL;
    return -1;
  }
  if (existing == Existing::Replace) return ::renameat(fromFolder, from, toFolder, to);
  if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  return RenameKeepingByHand(fromFolder, from, toFolder, to);
}

bool MoveEntry(char const* from, char const* to, Existing existing) {
  if (RenameEntry(AT_FDCWD, from, AT_FDCWD, to, existing) == 0) return true;
  if (errno != EXDEV) return false;
  struct stat st;
  if (::lstat(from, &st) != 0 || !S_ISREG(st.st_mode)) {
    errno = EXDEV;
    return false;
  }
  // What has the new name is replaced as the rename would replace it, never written through.
  if (!CopyWholeFile(from, to, existing == Existing::Keep)) return false;
  return ::unlink(from) == 0;
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
