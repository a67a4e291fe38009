/*
 * Works on folders through open descriptors, so that what is done to an entry starts from the
 * folder held and not from a path that may have come to lead elsewhere. Each way of opening hands
 * its result to the adopting constructor, which records device and inode, or leaves the object
 * closed with errno telling why. Named goes through ParentOfNamed and Child, and WithAncestors is
 * built on ClimbUp. HeldEntry does the same for one entry of any kind, without following a link.
 */
#include "platform/openfolder.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/paths.h"
#include "platform/search.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

// fchmodat2 (Linux 6.6), which changes what an O_PATH descriptor holds with AT_EMPTY_PATH;
// the C library of the build may not name it yet. The number is the same on every
// architecture.
constexpr long FchmodAt2 = 452;

// How many folders a climb to the root may pass before it gives up.
constexpr int MaxClimb = 4096;

// O_PATH needs no read permission on the folder and serves as a starting point for the calls that
// take a name, but its entries cannot be listed through it.
int Flags(OpenFolder::Access access) {
  return access == OpenFolder::Access::Read ? O_RDONLY : O_PATH;
}

// Closes a descriptor without changing errno.
void CloseKeepingErrno(int descriptor) {
  int const saved = errno;
  ::close(descriptor);
  errno = saved;
}

}  // namespace

// An inode number is unique only within its file system, so the device belongs to the identity.
FileIdentity IdentityOf(struct stat const& st) {
  return FileIdentity{st.st_dev, st.st_ino};
}

// Takes ownership of the descriptor. A negative one is let through with errno untouched, so the
// result of an open can be passed in directly; when fstat fails the descriptor is closed and
// fstat's errno kept.
OpenFolder::OpenFolder(int adopted) {
  if (adopted < 0) return;
  struct stat st;
  if (::fstat(adopted, &st) != 0) {
    CloseKeepingErrno(adopted);
    return;
  }
  descriptor = adopted;
  identity = IdentityOf(st);
}

OpenFolder::OpenFolder(OpenFolder&& other) noexcept : descriptor(other.descriptor), identity(other.identity) {
  // Otherwise both objects would close the same descriptor.
  other.descriptor = -1;
}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
  // Without this test a move onto itself would close the descriptor and lose it.
  if (this != &other) {
    Close();
    descriptor = other.descriptor;
    identity = other.identity;
    other.descriptor = -1;
  }
  return *this;
}

OpenFolder::~OpenFolder() {
  Close();
}

void OpenFolder::Close() {
  if (descriptor >= 0) ::close(descriptor);
  // Makes a second Close harmless.
  descriptor = -1;
}

// Splits a path into an open parent and the name within it: "/a/b/" loses its last "/" and gives
// the name "b". The root has no parent to be named in, so it is given as "." inside itself.
OpenFolder OpenFolder::ParentOfNamed(std::string const& path, std::string& name) {
  std::string named = Paths::Canonicalize(path.empty() ? "." : path);
  if (named.size() > 1 && named.back() == '/') named.pop_back();
  if (named == "/") {
    name = ".";
    return Following("/", Access::Reach);
  }
  // Without a "/" rfind gives npos, and npos + 1 wraps to 0, so "docs" is taken whole.
  name = named.substr(named.rfind('/') + 1);
  return Following(Paths::FolderOf(named), Access::Reach);
}

// Links on the way to the parent are followed, but one at the last component is refused by Child
// with ELOOP.
OpenFolder OpenFolder::Named(std::string const& path, Access access) {
  std::string name;
  OpenFolder const parent = ParentOfNamed(path, name);
  return parent.IsOpen() ? parent.Child(name, access) : OpenFolder();
}

OpenFolder OpenFolder::Following(std::string const& path, Access access) {
  return OpenFolder(::open(path.c_str(), Flags(access) | O_DIRECTORY | O_CLOEXEC));
}

OpenFolder OpenFolder::Child(std::string const& name, Access access) const {
  int const child = ::openat(descriptor, name.c_str(), Flags(access) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (child < 0 && errno == ENOTDIR) {
    // The system says ENOTDIR of a link too; a walk must know a link from a file.
    struct stat st;
    // fstatat may overwrite errno, so it is set again in both cases; an entry that has vanished
    // meanwhile counts as no link.
    bool const link =
        ::fstatat(descriptor, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    errno = link ? ELOOP : ENOTDIR;
  }
  return OpenFolder(child);
}

OpenFolder OpenFolder::ChildFollowing(std::string const& name) const {
  return OpenFolder(::openat(descriptor, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

OpenFolder OpenFolder::Parent() const {
  return OpenFolder(::openat(descriptor, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The name leads through the descriptor, so it is good only while this object stays open.
std::string OpenFolder::SearchPath() const {
  return descriptor < 0 ? "" : HeldFolderName(descriptor);
}

OpenFolder OpenFolder::Duplicate() const {
  if (descriptor < 0) {
    errno = EBADF;
    return OpenFolder();
  }
  // The duplicate shares the open file description, and with it the position reached in reading
  // the folder.
  return OpenFolder(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
}

bool OpenFolder::Look(std::string const& name, struct stat& st) const {
  return ::fstatat(descriptor, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool OpenFolder::LookThrough(std::string const& name, struct stat& st) const {
  return ::fstatat(descriptor, name.c_str(), &st, 0) == 0;
}

bool OpenFolder::RemoveEntry(std::string const& name) const {
  return ::unlinkat(descriptor, name.c_str(), 0) == 0;
}

bool OpenFolder::RemoveFolder(std::string const& name) const {
  return ::unlinkat(descriptor, name.c_str(), AT_REMOVEDIR) == 0;
}

// The umask takes its bits away from 0777.
bool OpenFolder::MakeFolder(std::string const& name) const {
  return ::mkdirat(descriptor, name.c_str(), 0777) == 0;
}

// Lists this folder first and the root last; the visitor never stops the climb. If the climb
// fails, the list holds the folders passed until then.
std::vector<FileIdentity> OpenFolder::WithAncestors() const {
  std::vector<FileIdentity> folders;
  ClimbUp([&](FileIdentity here, int) {
    folders.push_back(here);
    return false;
  });
  return folders;
}

// Visits this folder and then each one above it: 1 when visit stopped the climb, 0 when the root
// was passed, -1 with errno on failure. The descriptor given to visit is closed after the call, so
// visit must neither close nor keep it.
int OpenFolder::ClimbUp(std::function<bool(FileIdentity identity, int folder)> const& visit) const {
  // A descriptor of the climb's own, so the loop can close each step without closing this
  // object's.
  int current = ::openat(descriptor, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (current < 0) return -1;
  FileIdentity here = identity;
  for (int step = 0; step < MaxClimb; ++step) {
    if (visit(here, current)) {
      ::close(current);
      return 1;
    }
    int const up = ::openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ::close(current);
    if (up < 0) return -1;
    struct stat st;
    if (::fstat(up, &st) != 0) {
      CloseKeepingErrno(up);
      return -1;
    }
    FileIdentity const above = IdentityOf(st);
    if (above == here) {  // the root is its own parent
      ::close(up);
      return 0;
    }
    current = up;
    here = above;
  }
  ::close(current);
  // MaxClimb folders were visited and none was the root.
  errno = ELOOP;
  return -1;
}

// O_PATH with O_NOFOLLOW holds a link itself, and holds a pipe or device without opening it for
// use. The status is read from the descriptor, so it describes the entry held even if its name is
// given to another.
HeldEntry::HeldEntry(OpenFolder const& folder, std::string const& name) {
  int const held = ::openat(folder.Descriptor(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (held < 0) return;
  if (::fstat(held, &status) != 0) {
    CloseKeepingErrno(held);
    return;
  }
  descriptor = held;
}

HeldEntry::~HeldEntry() {
  if (descriptor >= 0) ::close(descriptor);
}

bool HeldEntry::SetPermissions(mode_t mode) const {
  if (IsLink()) {
    errno = ELOOP;  // a link's own bits mean nothing; what it leads to is not ours to change
    return false;
  }
  // The empty name makes the call act on the descriptor itself; plain fchmod refuses an O_PATH
  // descriptor.
  if (::syscall(FchmodAt2, descriptor, "", mode, AT_EMPTY_PATH) == 0) return true;
  if (errno != ENOSYS) return false;
  // An older kernel: the descriptor's entry in /proc names the same file.
  return ::chmod(HeldFolderName(descriptor).c_str(), mode) == 0;
}

// Opens the held folder anew for reading, without looking up its name again; an entry that is no
// folder gives a closed object.
OpenFolder HeldEntry::AsFolder() const {
  return OpenFolder(::openat(descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
