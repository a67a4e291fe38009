#include "platform/filecopy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "kernel/core/nonblockingopen.h"
#include "platform/moves.h"
#include "platform/paths.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd(fd) {}
  Descriptor(Descriptor const&) = delete;
  Descriptor& operator=(Descriptor const&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  int Get() const { return fd; }
  // Closes now: 0, or -1 with errno (a failed close can lose written data).
  int Close() {
    int const result = ::close(fd);
    fd = -1;
    return result;
  }

 private:
  int fd;
};

// Restores errno after cleanup that may change it.
class KeepErrno {
 public:
  KeepErrno() : saved(errno) {}
  ~KeepErrno() { errno = saved; }

 private:
  int saved;
};

bool CopyRange(int in, int out, off_t offset, off_t end) {
  std::vector<char> buffer(1 << 20);
  while (offset < end) {
    size_t const wanted =
        static_cast<size_t>(std::min<off_t>(end - offset, static_cast<off_t>(buffer.size())));
    ssize_t const read = ::pread(in, buffer.data(), wanted, offset);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return false;
    if (read == 0) {
      errno = EIO;  // the source became shorter while it was copied
      return false;
    }
    for (ssize_t written = 0; written < read;) {
      ssize_t const n =
          ::pwrite(out, buffer.data() + written, static_cast<size_t>(read - written), offset + written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = EIO;
        return false;
      }
      written += n;
    }
    offset += read;
  }
  return true;
}

// Copies the data ranges of in and gives out the same size, so holes stay holes.
bool CopyContents(int in, int out, off_t size) {
  off_t offset = 0;
  while (offset < size) {
    off_t const data = ::lseek(in, offset, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;                  // only a hole is left
    if (data < 0) return CopyRange(in, out, offset, size);  // no hole support: copy it all
    off_t hole = ::lseek(in, data, SEEK_HOLE);
    if (hole < 0 || hole > size) hole = size;
    if (!CopyRange(in, out, data, hole)) return false;
    offset = hole;
  }
  return ::ftruncate(out, size) == 0;
}

// A new file of its own in folder, named ".copy-" and six random characters.
int CreateTemporary(int folder, std::string& name) {
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = ".copy-";
    for (int i = 0; i < 6; ++i) name += Letters[random() % (sizeof Letters - 1)];
    int const descriptor =
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

// Opens name of folder to be copied: the descriptor, or -1 with errno.
int OpenCopySource(int folder, char const* name) {
  if (!name) {
    errno = EINVAL;
    return -1;
  }
  // Looked at before it is opened: the open of a pipe or a device could wait or act.
  struct stat st;
  if (::fstatat(folder, name, &st, 0) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  return OpenWithoutWaitingAt(folder, name, O_RDONLY | O_NOCTTY, 0, true);
}

// Copies the file open as source to name in folder.
bool CopyOpenFile(int source, int folder, std::string const& name, bool failIfExists) {
  struct stat from;
  if (::fstat(source, &from) != 0) return false;
  struct stat existing;
  if (::fstatat(folder, name.c_str(), &existing, 0) == 0) {
    if (failIfExists) {
      errno = EEXIST;
      return false;
    }
    if (existing.st_dev == from.st_dev && existing.st_ino == from.st_ino) {
      errno = EINVAL;  // a file copied onto itself would be lost
      return false;
    }
  }
  std::string temporary;
  Descriptor out(CreateTemporary(folder, temporary));
  if (out.Get() < 0) return false;
  // With failIfExists, a target that appeared meanwhile is refused instead of replaced.
  bool const done = ::fchmod(out.Get(), from.st_mode & 07777) == 0 &&
                    CopyContents(source, out.Get(), from.st_size) && out.Close() == 0 &&
                    RenameEntry(folder, temporary.c_str(), folder, name.c_str(),
                                failIfExists ? Existing::Keep : Existing::Replace) == 0;
  if (!done) {
    KeepErrno keep;
    ::unlinkat(folder, temporary.c_str(), 0);
  }
  return done;
}

}  // namespace

bool CopyFileAt(int fromFolder, char const* from, int toFolder, std::string const& to, bool failIfExists) {
  Descriptor in(OpenCopySource(fromFolder, from));
  return in.Get() >= 0 && CopyOpenFile(in.Get(), toFolder, to, failIfExists);
}

bool CopyWholeFile(char const* from, char const* to, bool failIfExists) {
  if (!from || !to || !*from || !*to) {
    errno = from && to ? ENOENT : EINVAL;
    return false;
  }
  struct stat existing;
  if (failIfExists && ::stat(to, &existing) == 0) {
    errno = EEXIST;
    return false;
  }
  std::string const target(to);
  std::string const name = target.substr(target.rfind('/') + 1);
  if (name.empty()) {
    errno = EISDIR;  // a folder's name, not a file's
    return false;
  }
  Descriptor in(OpenCopySource(AT_FDCWD, from));
  if (in.Get() < 0) return false;
  Descriptor folder(::open(Paths::FolderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return folder.Get() >= 0 && CopyOpenFile(in.Get(), folder.Get(), name, failIfExists);
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
