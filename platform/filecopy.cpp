#include "platform/filecopy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/core/nonblockingopen.h"
#include "platform/filereplacement.h"
#include "platform/paths.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

// The size of the blocks the data goes in.
constexpr size_t BlockSize = 1 << 20;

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
  // Closes now: 0, or the error number (a failed close can lose written data).
  int Close() {
    int const result = ::close(fd);
    fd = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd;
};

bool SameFile(struct stat const& one, struct stat const& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The process's umask. The system tells it only by setting it, so it is read from the
// process's status where the system shows that; elsewhere it is set to a mask that leaves the
// owner's bits alone and put back at once, so that a file another thread makes in that moment
// is made private to its owner rather than open.
mode_t ProcessUmask() {
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status))
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  mode_t const mask = ::umask(077);
  ::umask(mask);
  return mask;
}

// Calls visit(from, to, data) for the ranges of the open file in up to size in order, data
// true for a range of data, false for a hole: 0, or the first error visit gave.
template <class Visit>
int ForEachRange(int in, off_t size, Visit const& visit) {
  for (off_t offset = 0; offset < size;) {
    off_t data = ::lseek(in, offset, SEEK_DATA);
    if (data < 0) data = errno == ENXIO ? size : offset;  // only a hole is left, or no holes are told
    data = std::min(data, size);
    if (data > offset)
      if (int const error = visit(offset, data, false)) return error;
    if (data == size) break;
    off_t hole = ::lseek(in, data, SEEK_HOLE);
    if (hole <= data || hole > size) hole = size;
    if (int const error = visit(data, hole, true)) return error;
    offset = hole;
  }
  return 0;
}

// Writes length bytes at data to out at offset: 0 or the error number.
int WriteAt(int out, char const* data, size_t length, off_t offset) {
  for (size_t written = 0; written < length;) {
    ssize_t const n = ::pwrite(out, data + written, length - written, offset + static_cast<off_t>(written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0 ? EIO : errno;
    written += static_cast<size_t>(n);
  }
  return 0;
}

int CopyRange(int in, int out, off_t offset, off_t end, std::vector<char>& buffer) {
  while (offset < end) {
    size_t const wanted =
        static_cast<size_t>(std::min<off_t>(end - offset, static_cast<off_t>(buffer.size())));
    ssize_t const read = ::pread(in, buffer.data(), wanted, offset);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return errno;
    if (read == 0) return EIO;  // the source became shorter while it was copied
    if (int const error = WriteAt(out, buffer.data(), static_cast<size_t>(read), offset)) return error;
    offset += read;
  }
  return 0;
}

// Makes the bytes from offset to end of out zeros: a hole where the file system can punch one
// (which needs no room), else written zeros.
int ClearRange(int out, off_t offset, off_t end, std::vector<char>& buffer) {
  if (offset >= end) return 0;
  if (::fallocate(out, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, offset, end - offset) == 0) return 0;
  std::fill(buffer.begin(), buffer.end(), '\0');
  while (offset < end) {
    size_t const length =
        static_cast<size_t>(std::min<off_t>(end - offset, static_cast<off_t>(buffer.size())));
    if (int const error = WriteAt(out, buffer.data(), length, offset)) return error;
    offset += static_cast<off_t>(length);
  }
  return 0;
}

// Reserves the room that the data ranges of in take, in out: 0 or the error number.
int ReserveData(int in, int out, off_t size, struct stat const& before) {
  return ForEachRange(in, size, [&](off_t from, off_t to, bool data) {
    return data ? ReserveRange(out, from, to - from, before) : 0;
  });
}

// Makes out, which held oldSize bytes, hold what the first size bytes of in hold: the data
// ranges written, the holes left holes or cleared where old bytes lie. 0 or the error number.
int CopyContents(int in, int out, off_t size, off_t oldSize) {
  std::vector<char> buffer(BlockSize);
  int const error = ForEachRange(in, size, [&](off_t from, off_t to, bool data) {
    if (data) return CopyRange(in, out, from, to, buffer);
    // A hole of a file of its own reads as zeros; old bytes there must go.
    return ClearRange(out, from, std::min(to, oldSize), buffer);
  });
  if (error != 0) return error;
  return ::ftruncate(out, size) == 0 ? 0 : errno;
}

// Gives out the permission bits mode: 0, also where the process may not change the file's
// mode (another user's file keeps its own), or the error number.
int SetPermissions(int out, mode_t mode) {
  if (::fchmod(out, mode) == 0 || errno == EPERM) return 0;
  return errno;
}

// Writes the content and the permission bits of the source in, described by from, into the
// target open as target: 0, or the error number, with the room reserved beyond the target's
// end given back.
int WriteCopy(int in, struct stat const& from, RewriteTarget const& target) {
  int const out = target.descriptor;
  // A target the copy made has the source's permission bits under the umask already; its
  // set-user-ID, set-group-ID and sticky bits come with the rest, once the data is whole.
  mode_t const wanted = target.created ? (from.st_mode & 07000) | (target.before.st_mode & 0777)
                                       : from.st_mode & 07777 & ~ProcessUmask();
  mode_t const now = target.before.st_mode & 07777;
  int error = ReserveData(in, out, from.st_size, target.before);
  if (error == 0 && (now & ~wanted) != 0) error = SetPermissions(out, now & wanted);
  if (error == 0) error = CopyContents(in, out, from.st_size, target.before.st_size);
  // Last, since a write by another user than root drops a set-user-ID bit.
  if (error == 0) error = SetPermissions(out, wanted);
  if (error == 0 && ::fsync(out) != 0) error = errno;
  if (error != 0) CutToItsLength(out);
  return error;
}

// Removes name of folder when it is still the file made as made.
void RemoveMadeFile(int folder, char const* name, struct stat const& made) {
  struct stat now;
  if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, made))
    ::unlinkat(folder, name, 0);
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
bool CopyOpenFile(int source, int folder, char const* name, bool failIfExists, LinkAtName links) {
  struct stat from;
  if (::fstat(source, &from) != 0) return false;
  // Made without the special bits, so that no half-written copy carries them.
  RewriteOptions const options{from.st_mode & 0777, failIfExists, links, true};
  RewriteTarget target;
  if (int const error = OpenForRewriting(folder, name, options, target)) {
    errno = error;
    return false;
  }
  Descriptor out(target.descriptor);
  if (SameFile(target.before, from)) {
    errno = EINVAL;  // a file copied onto itself would be lost
    return false;
  }
  int error = WriteCopy(source, from, target);
  int const closed = out.Close();
  if (error == 0) error = closed;
  if (error == 0) return true;
  if (target.created) RemoveMadeFile(folder, name, target.before);
  errno = error;
  return false;
}

}  // namespace

bool CopyFileAt(int fromFolder, char const* from, int toFolder, std::string const& to, bool failIfExists) {
  Descriptor in(OpenCopySource(fromFolder, from));
  return in.Get() >= 0 && CopyOpenFile(in.Get(), toFolder, to.c_str(), failIfExists, LinkAtName::Replace);
}

bool CopyWholeFile(char const* from, char const* to, bool failIfExists, LinkAtName links) {
  if (!from || !to || !*from || !*to) {
    errno = from && to ? ENOENT : EINVAL;
    return false;
  }
  struct stat existing;
  int const found = links == LinkAtName::Follow ? ::stat(to, &existing) : ::lstat(to, &existing);
  if (failIfExists && found == 0) {
    errno = EEXIST;
    return false;
  }
  std::string const target(to);
  std::string const name = target.substr(target.rfind('/') + 1);
  if (name.empty() || name == "." || name == "..") {
    errno = EISDIR;  // a folder's name, not a file's
    return false;
  }
  Descriptor in(OpenCopySource(AT_FDCWD, from));
  if (in.Get() < 0) return false;
  Descriptor folder(::open(Paths::FolderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return folder.Get() >= 0 && CopyOpenFile(in.Get(), folder.Get(), name.c_str(), failIfExists, links);
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
