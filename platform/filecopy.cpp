#include "platform/filecopy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "kernel/core/nonblockingopen.h"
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

}  // namespace

bool CopyWholeFile(char const* from, char const* to, bool failIfExists) {
  if (!from || !to || !*from || !*to) {
    errno = from && to ? ENOENT : EINVAL;
    return false;
  }
  struct stat existing;
  bool const targetExists = ::stat(to, &existing) == 0;
  if (targetExists && failIfExists) {
    errno = EEXIST;
    return false;
  }
  // A pipe or a device as the source is refused at once, never waited for.
  Descriptor in(OpenWithoutWaiting(from, O_RDONLY, 0, true));
  if (in.Get() < 0) return false;
  struct stat source;
  if (::fstat(in.Get(), &source) != 0) return false;
  if (targetExists && existing.st_dev == source.st_dev && existing.st_ino == source.st_ino) {
    errno = EINVAL;  // a file copied onto itself would be lost
    return false;
  }

  std::string temporary = Paths::FolderOf(to) + "/.copy-XXXXXX";
  Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
  if (out.Get() < 0) return false;
  bool done = ::fchmod(out.Get(), source.st_mode & 07777) == 0 &&
              CopyContents(in.Get(), out.Get(), source.st_size) && out.Close() == 0;
  if (done) {
    if (failIfExists) {
      // Refuses a target that appeared meanwhile instead of replacing it.
      done = ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, to, RENAME_NOREPLACE) == 0;
      if (!done && errno == EINVAL) {  // a file system that cannot refuse by itself
        if (::access(to, F_OK) == 0)
          errno = EEXIST;
        else
          done = ::rename(temporary.c_str(), to) == 0;
      }
    } else {
      done = ::rename(temporary.c_str(), to) == 0;
    }
  }
  if (!done) {
    KeepErrno keep;
    ::unlink(temporary.c_str());
  }
  return done;
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
