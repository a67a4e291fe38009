#include "platform/filecopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "kernel/core/nonblockingopen.h"
#include "platform/filereplacement.h"
#include "platform/openfolder.h"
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

 private:
  int fd;
};

bool SameFile(struct stat const& one, struct stat const& other) {
  return IdentityOf(one) == IdentityOf(other);
}

bool Fail(int error) {
  errno = error;
  return false;
}
int FailedDescriptor(int error) {
  errno = error;
  return -1;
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

// Fills the new, empty file out with the first size bytes of in: room for its data ranges
// reserved first, then the data written, the holes left holes. 0 or the error number.
int FillNewFile(int in, int out, off_t size) {
  struct stat made;
  if (::fstat(out, &made) != 0) return errno;
  if (int const error = ForEachRange(in, size, [&](off_t from, off_t to, bool data) {
        return data ? ReserveRange(out, from, to - from, made) : 0;
      }))
    return error;
  std::vector<char> buffer(BlockSize);
  if (int const error = ForEachRange(in, size, [&](off_t from, off_t to, bool data) {
        return data ? CopyRange(in, out, from, to, buffer) : 0;
      }))
    return error;
  return ::ftruncate(out, size) == 0 ? 0 : errno;
}

// Opens name of folder to be copied, for reading: the descriptor and its status, or -1 with
// errno. Judged before it is opened, on a descriptor that opens nothing (see filecopy.h).
int OpenCopySource(int folder, char const* name, struct stat& st) {
  Descriptor const held(::openat(folder, name, O_PATH | O_CLOEXEC));
  if (held.Get() < 0 || ::fstat(held.Get(), &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) return FailedDescriptor(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  std::string const self = "/proc/self/fd/" + std::to_string(held.Get());
  int source = OpenWithoutWaitingAt(AT_FDCWD, self.c_str(), O_RDONLY | O_NOCTTY, 0, true);
  // No /proc: the name again, which must lead to a regular file still.
  if (source < 0 && errno == ENOENT)
    source = OpenWithoutWaitingAt(folder, name, O_RDONLY | O_NOCTTY, 0, true);
  if (source >= 0 && ::fstat(source, &st) != 0) {
    int const error = errno;
    ::close(source);
    return FailedDescriptor(error);
  }
  return source;
}

// Why what has the target's name (status existing) keeps it from the copy of source: 0 when
// the copy may replace it.
int Refusal(int folder, char const* name, struct stat const& existing, struct stat const& source) {
  if (S_ISDIR(existing.st_mode)) return EISDIR;
  if (S_ISCHR(existing.st_mode) || S_ISBLK(existing.st_mode)) return EINVAL;  // never opened nor removed
  struct stat through;
  bool const toSource =
      SameFile(existing, source) ||
      (S_ISLNK(existing.st_mode) && ::fstatat(folder, name, &through, 0) == 0 && SameFile(through, source));
  return toSource ? EINVAL : 0;  // a copy onto its source would gain nothing
}

// Writes the content and the permission bits of the source open as in (status from) into a
// new file that then takes name in folder: 0, PendingFile::CannotBeNamed or the error number.
int CopyToNewFile(int in, struct stat const& from, int folder, std::string const& name, bool failIfExists,
                  PendingFileKind kind) {
  PendingFile file;
  // Made without the special bits, so that no half-written copy carries them.
  if (int const error = file.Make(folder, name, from.st_mode & 0777, kind)) return error;
  int const out = file.Descriptor();
  if (int const error = FillNewFile(in, out, from.st_size)) return error;
  if (from.st_mode & 07000) {
    struct stat made;
    if (::fstat(out, &made) != 0 || ::fchmod(out, (from.st_mode & 07000) | (made.st_mode & 0777)) != 0)
      return errno;
  }
  return file.Place(failIfExists ? Existing::Keep : Existing::Replace);
}

}  // namespace

bool CopyFileAt(int fromFolder, char const* from, int toFolder, std::string const& to, bool failIfExists,
                PendingFileKind kind) {
  if (!from || to.empty()) return Fail(from ? ENOENT : EINVAL);
  struct stat existing;
  bool const exists = ::fstatat(toFolder, to.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && failIfExists) return Fail(EEXIST);
  struct stat source;
  Descriptor const in(OpenCopySource(fromFolder, from, source));
  if (in.Get() < 0) return false;
  if (exists)
    if (int const error = Refusal(toFolder, to.c_str(), existing, source)) return Fail(error);
  int error = CopyToNewFile(in.Get(), source, toFolder, to, failIfExists, kind);
  // An unnamed file that could not be named is lost; a named one does the copy again.
  if (error == PendingFile::CannotBeNamed)
    error = CopyToNewFile(in.Get(), source, toFolder, to, failIfExists, PendingFileKind::Named);
  return error == 0 || Fail(error);
}

bool CopyWholeFile(char const* from, char const* to, bool failIfExists, PendingFileKind kind) {
  if (!from || !to || !*from || !*to) return Fail(from && to ? ENOENT : EINVAL);
  std::string const target(to);
  std::string const name = target.substr(target.rfind('/') + 1);
  if (name.empty() || name == "." || name == "..") return Fail(EISDIR);  // a folder's name, not a file's
  Descriptor const folder(::open(Paths::FolderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return folder.Get() >= 0 && CopyFileAt(AT_FDCWD, from, folder.Get(), name, failIfExists, kind);
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
