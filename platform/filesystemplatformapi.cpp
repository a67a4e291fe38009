/*
 * Answers Windows-style path, search, file and folder calls with POSIX ones, reporting failure as
 * the call's own failing value with the reason mostly left in errno. Copies, moves, path joining
 * and pattern matching are handed to helpers. Two kinds of handle link calls together: a search
 * started by FindFirstFileA is continued by FindNextFileA and ended by FindClose, and a file
 * opened by CreateFileA is looked up again by GetFileTime and GetFileSize. An error number that
 * later calls could overwrite is saved first and set again on return.
 */
#include "platform/filesystemplatformapi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/core/nonblockingopen.h"
#include "platform/filecopy.h"
#include "platform/handletable.h"
#include "platform/moves.h"
#include "platform/paths.h"
#include "platform/search.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

// Copies text into a caller's buffer of MaxPathBuffer bytes; false (buffer emptied) when
// it does not fit.
bool StoreInPathBuffer(char* dst, std::string const& text) {
  // The terminator needs a byte too, so a text of exactly MaxPathBuffer characters is already
  // refused.
  if (text.size() >= MaxPathBuffer) {
    dst[0] = '\0';
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(dst, text.c_str(), text.size() + 1);
  return true;
}

// Whether the path names a folder; errno as stat leaves it when it names nothing.
bool IsFolder(char const* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir with the process's umask; an existing folder counts as made, nothing existing is
// touched. 0, or the error number.
int MakeFolder(char const* path) {
  if (!path) return EINVAL;
  if (::mkdir(path, 0777) == 0) return 0;
  // Saved now because the stat inside IsFolder may overwrite errno.
  int const error = errno;
  // mkdir gives EEXIST for whatever has the name, so only a folder, or a link leading to one,
  // turns it into success.
  if (error == EEXIST && !IsFolder(path)) return EEXIST;
  return error == EEXIST ? 0 : error;
}

}  // namespace

// -- paths --

char* PlatformApi::PathCombineA(char* dst, char const* folder, char const* name) {
  // One of the two parts may be null and then counts as empty.
  if (!dst || (!folder && !name)) return Fail(EINVAL, static_cast<char*>(nullptr));
  // Built apart first: dst may be folder or name itself.
  std::string const combined = Paths::Combine(folder ? folder : "", name ? name : "");
  return StoreInPathBuffer(dst, combined) ? dst : nullptr;
}

BOOL PlatformApi::PathCanonicalizeA(char* dst, char const* src) {
  if (!dst || !src) return Fail(EINVAL, FALSE);
  // The result is complete in a string of its own before dst is written, so dst may be src.
  std::string const canonical = Paths::Canonicalize(src);
  return StoreInPathBuffer(dst, canonical) ? TRUE : FALSE;
}

char* PlatformApi::PathFindFileNameA(char const* path) {
  if (!path) return Fail(EINVAL, static_cast<char*>(nullptr));
  // The scan starts one before the final character, so a trailing slash stays with the name:
  // "/a/b/" gives "b/". A path of one character, such as "/", is returned whole.
  size_t const length = std::strlen(path);
  // The last "/" that is not the final character.
  for (size_t i = length > 1 ? length - 1 : 0; i-- > 0;)
    if (path[i] == '/') return const_cast<char*>(path + i + 1);
  return const_cast<char*>(path);
}

BOOL PlatformApi::PathRemoveFileSpecA(char* path) {
  if (!path) return Fail(EINVAL, FALSE);
  char* slash = std::strrchr(path, '/');
  // The cut is made in the caller's string: "/a/b" becomes "/a", while "/a" stays as it is, since
  // its only slash is the root.
  if (!slash || slash == path) return FALSE;
  *slash = '\0';
  return TRUE;
}

// -- searches --

void* PlatformApi::FindFirstFileExA(char const* pattern, _FINDEX_INFO_LEVELS, void* data, _FINDEX_SEARCH_OPS,
                                    void*, DWORD) {
  // Level, operation, filter and flags have no effect, and data must point to a _WIN32_FIND_DATAA.
  return FindFirstFileA(pattern, static_cast<_WIN32_FIND_DATAA*>(data));
}

void* PlatformApi::FindFirstFileA(char const* pattern, _WIN32_FIND_DATAA* data) {
  if (!pattern || !data) return Fail(EINVAL, INVALID_HANDLE_VALUE);
  auto* search = new Search(pattern);
  if (!search->Next(*data)) {
    // Deleting the search may change errno, so the reason is kept across it. A search without a
    // first match never becomes a handle.
    int const error = errno;
    delete search;
    return Fail(error, INVALID_HANDLE_VALUE);
  }
  return Search::Open(search);
}

BOOL PlatformApi::FindNextFileA(void* search, _WIN32_FIND_DATAA* data) {
  if (!data) return Fail(EINVAL, FALSE);
  // Checked before the cast below, which would otherwise follow a pointer that is no open search.
  if (!Search::IsOpen(search)) return Fail(EBADF, FALSE);
  return static_cast<Search*>(search)->Next(*data) ? TRUE : FALSE;
}

BOOL PlatformApi::FindClose(void* search) {
  return Search::Close(search) ? TRUE : Fail(EBADF, FALSE);
}

// -- files and folders --

BOOL PlatformApi::SetFileAttributesA(char const* path, DWORD value) {
  if (!path || value == INVALID_FILE_ATTRIBUTES) return Fail(EINVAL, FALSE);
  struct stat st;
  if (::stat(path, &st) != 0) return FALSE;
  // The mask drops the file type and keeps the permission, set-ID and sticky bits.
  mode_t const mode = PermissionsWith(st.st_mode & 07777, value);
  // Skipping a chmod that changes nothing lets the call succeed on a file the process does not
  // own.
  if (mode == (st.st_mode & 07777)) return TRUE;
  return ::chmod(path, mode) == 0 ? TRUE : FALSE;
}

BOOL PlatformApi::CreateDirectoryA(char const* path, _SECURITY_ATTRIBUTES*) {
  int const error = MakeFolder(path);
  return error == 0 ? TRUE : Fail(error, FALSE);
}

BOOL PlatformApi::CopyFileA(char const* from, char const* to, BOOL failIfExists) {
  return CopyWholeFile(from, to, failIfExists != FALSE) ? TRUE : FALSE;
}

BOOL PlatformApi::DeleteFileA(char const* path) {
  if (!path) return Fail(EINVAL, FALSE);
  // A symbolic link is removed itself, not the file it leads to.
  return ::unlink(path) == 0 ? TRUE : FALSE;
}

BOOL PlatformApi::RemoveDirectoryA(char const* path) {
  if (!path) return Fail(EINVAL, FALSE);
  return ::rmdir(path) == 0 ? TRUE : FALSE;
}

BOOL PlatformApi::MoveFileA(char const* from, char const* to) {
  // A file moves to another file system as a copy whose source is then removed; a folder
  // does not (EXDEV).
  return MoveEntry(from, to, Existing::Replace) ? TRUE : FALSE;
}

void* PlatformApi::CreateFileA(char const* path, DWORD access, DWORD, _SECURITY_ATTRIBUTES*,
                               DWORD disposition, DWORD flags, void*) {
  if (!path) return Fail(EINVAL, INVALID_HANDLE_VALUE);
  bool const reading = access & GENERIC_READ, writing = access & GENERIC_WRITE;
  // Without GENERIC_WRITE the file is opened for reading, even when access asks for neither.
  int mode = writing ? (reading ? O_RDWR : O_WRONLY) : O_RDONLY;
  switch (disposition) {
    case CREATE_NEW:
      // O_EXCL makes the open fail with EEXIST when anything has the name, a dangling link
      // included.
      mode |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      mode |= O_CREAT | O_TRUNC;
      break;
    case OPEN_EXISTING:
      break;
    case OPEN_ALWAYS:
      mode |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      // Emptying needs write access, so this is refused before the file is touched.
      if (!writing) return Fail(EINVAL, INVALID_HANDLE_VALUE);
      mode |= O_TRUNC;
      break;
    default:
      return Fail(EINVAL, INVALID_HANDLE_VALUE);
  }
  // Only the file's information is read through the handle: a pipe opens without a writer.
  int const descriptor = OpenWithoutWaiting(path, mode, 0666, false);
  if (descriptor < 0) return INVALID_HANDLE_VALUE;
  struct stat st;
  if (::fstat(descriptor, &st) != 0 || (S_ISDIR(st.st_mode) && !(flags & FILE_FLAG_BACKUP_SEMANTICS))) {
    int const error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(descriptor);
    return Fail(error, INVALID_HANDLE_VALUE);
  }
  return PlatformHandles::AddFile(descriptor);
}

BOOL PlatformApi::GetFileTime(void* handle, _FILETIME* creation, _FILETIME* access, _FILETIME* write) {
  int const descriptor = PlatformHandles::FileDescriptor(handle);
  struct stat st;
  if (descriptor < 0 || ::fstat(descriptor, &st) != 0) return FALSE;
  // stat has no creation time, so the last write time stands in for it. Times are whole seconds.
  if (creation) *creation = ToFileTime(st.st_mtime);
  if (access) *access = ToFileTime(st.st_atime);
  if (write) *write = ToFileTime(st.st_mtime);
  return TRUE;
}

DWORD PlatformApi::GetFileSize(void* handle, DWORD* high) {
  int const descriptor = PlatformHandles::FileDescriptor(handle);
  struct stat st;
  if (descriptor < 0 || ::fstat(descriptor, &st) != 0) return INVALID_FILE_SIZE;
  // Split into two 32-bit halves: 5368709120 bytes give high 1 and a result of 1073741824. A
  // caller passing no high loses the upper half.
  uint64_t const size = static_cast<uint64_t>(st.st_size);
  if (high) *high = static_cast<DWORD>(size >> 32);
  // A size whose low half has every bit set is told from a failure by a clear errno.
  if (static_cast<DWORD>(size) == INVALID_FILE_SIZE) errno = 0;
  return static_cast<DWORD>(size);
}

DWORD PlatformApi::GetFileAttributesA(char const* path) {
  if (!path) return Fail(EINVAL, INVALID_FILE_ATTRIBUTES);
  struct stat st;
  if (::stat(path, &st) != 0) return INVALID_FILE_ATTRIBUTES;
  return AttributesOf(st);
}

int PlatformApi::SHCreateDirectoryExA(void*, char const* path, _SECURITY_ATTRIBUTES const*) {
  int const error = MakeFolder(path);
  // The error number is itself the result here, and errno is set to match.
  if (error) errno = error;
  return error;
}

DWORD PlatformApi::GetCurrentDirectoryA(DWORD size, char* buffer) {
  if (!buffer || size == 0) return Fail(EINVAL, 0u);
  // size counts the terminator and the result does not: "/tmp" needs 5 and returns 4. A buffer too
  // small gives 0 with ERANGE, not the size needed.
  if (!::getcwd(buffer, size)) return 0;
  return static_cast<DWORD>(std::strlen(buffer));
}

BOOL PlatformApi::SetCurrentDirectoryA(char const* path) {
  if (!path) return Fail(EINVAL, FALSE);
  // The working folder belongs to the whole process, so relative paths in other threads change
  // meaning too.
  return ::chdir(path) == 0 ? TRUE : FALSE;
}

int PlatformApi::rename(char const* from, char const* to) {
  if (!from || !to) return Fail(EINVAL, -1);
  // Qualified, since a plain rename would call this method again. Unlike MoveFileA it does not
  // copy, so a move between file systems fails with EXDEV.
  return std::rename(from, to);
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
