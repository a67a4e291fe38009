#include "platform/pendingfile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/openfolder.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

// How often a temporary name that is taken already is drawn again.
constexpr int NameAttempts = 100;
// The longest file name the system takes.
constexpr size_t LongestName = 255;
std::string const TemporaryMark = ".copy-";
constexpr size_t RandomCharacters = 6;

// Set once an unnamed file could not be named: every later pending file is made named.
std::atomic<bool> unnamedFilesCannotBeNamed{false};

std::string RandomCharactersForAName() {
  static constexpr char Characters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<unsigned long> drawn{0};
  unsigned char bytes[RandomCharacters];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // No random bytes to be had: a name that is taken is drawn again, so a count will do.
    unsigned long count = drawn.fetch_add(1) * 7919 + static_cast<unsigned long>(::getpid());
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(count % 62);
      count /= 62;
    }
  }
  std::string characters;
  for (unsigned char const byte : bytes) characters += Characters[byte % (sizeof Characters - 1)];
  return characters;
}

std::string TemporaryNameFor(std::string const& name) {
  size_t const room = LongestName - TemporaryMark.size() - RandomCharacters;
  return name.substr(0, room) + TemporaryMark + RandomCharactersForAName();
}

// Whether a link of an unnamed file failed because of the way it was asked for (no right to
// link by descriptor, no /proc, no hard links on the file system), not because of the name.
bool WayOfNamingRefused(int error) {
  return error == ENOENT || error == EPERM || error == EOPNOTSUPP || error == EINVAL;
}

bool SameFile(struct stat const& one, struct stat const& other) {
  return IdentityOf(one) == IdentityOf(other);
}

// fsync of the folder, for the name just given in it; a folder held by O_PATH is opened for it
// where it may be read. Nothing is reported: the file and its name are in place already.
void FlushFolder(int folder) {
  if (::fsync(folder) == 0 || errno != EBADF) return;
  int const readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return;
  (void)::fsync(readable);
  ::close(readable);
}

}  // namespace

PendingFile::~PendingFile() {
  if (!placed) Remove();
  if (descriptor >= 0) ::close(descriptor);
}

int PendingFile::Make(int in, std::string const& named, mode_t mode, PendingFileKind kind) {
  folder = in;
  name = named;
  if (kind == PendingFileKind::UnnamedWherePossible && !unnamedFilesCannotBeNamed.load()) {
    descriptor = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (descriptor >= 0) return 0;
    // EOPNOTSUPP: the file system has no unnamed files; EISDIR: the kernel has none.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    std::string const candidate = TemporaryNameFor(name);
    // O_EXCL opens nothing that exists, a link or a device that has the name included.
    descriptor =
        ::openat(folder, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor >= 0) {
      temporary = candidate;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int PendingFile::Place(Existing existing) {
  if (descriptor < 0) return EBADF;
  // On the disk before it takes the name, so that a power cut leaves the old file or the new.
  int error = ::fsync(descriptor) == 0 ? 0 : errno;
  if (error == 0 && temporary.empty()) {
    error = LinkUnder(name);
    // Something has the name: a link cannot replace it, a rename can.
    for (int attempt = 0; error == EEXIST && existing == Existing::Replace && attempt < NameAttempts;
         ++attempt) {
      std::string const candidate = TemporaryNameFor(name);
      error = LinkUnder(candidate);
      if (error == 0) {
        temporary = candidate;
        error = RenameToItsName(existing);
      } else if (error != EEXIST) {
        break;
      }
    }
  } else if (error == 0) {
    error = RenameToItsName(existing);
  }
  if (error == 0) {
    placed = true;
    temporary.clear();
    FlushFolder(folder);
    return 0;
  }
  if (error == CannotBeNamed) unnamedFilesCannotBeNamed.store(true);
  Remove();
  return error;
}

int PendingFile::LinkUnder(std::string const& target) {
  if (::linkat(descriptor, "", folder, target.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (!WayOfNamingRefused(errno)) return errno;
  std::string const self = "/proc/self/fd/" + std::to_string(descriptor);
  if (::linkat(AT_FDCWD, self.c_str(), folder, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return WayOfNamingRefused(errno) ? CannotBeNamed : errno;
}

int PendingFile::RenameToItsName(Existing existing) {
  return RenameEntry(folder, temporary.c_str(), folder, name.c_str(), existing) == 0 ? 0 : errno;
}

void PendingFile::Remove() {
  int const saved = errno;
  struct stat mine, there;
  // Only the name that still holds this file: whoever put another there may keep it.
  if (!temporary.empty() && ::fstat(descriptor, &mine) == 0 &&
      ::fstatat(folder, temporary.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(mine, there))
    ::unlinkat(folder, temporary.c_str(), 0);
  temporary.clear();
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
  errno = saved;
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
