/*
 * Lists the entries of one folder that match a wildcard pattern, filling a find record for each. A
 * Search cuts the folder out of its pattern and opens it once; a call to Next reads on from there
 * until an entry matches, and closes the stream at the end. Failures, the end of the listing
 * included, are left in errno. Open enters a search in PlatformHandles, and Close takes it out and
 * deletes it.
 */
#include "platform/search.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/handletable.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

// The folder ends at the last "/" before the first wildcard and keeps that "/": "work/a*.txt"
// gives "work/", while "*.txt" gives an empty text, which is opened as the working folder.
std::string FolderOf(std::string const& pattern) {
  size_t const wild = pattern.find_first_of("*?");
  std::string folder = pattern.substr(0, wild);
  size_t const slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

// The system's name of a folder this process holds open, "/proc/self/fd/N/", and what lies
// below it. Read by the descriptor itself, it needs no /proc.
constexpr char HeldFolderPrefix[] = "/proc/self/fd/";

}  // namespace

std::string HeldFolderName(int descriptor) {
  return HeldFolderPrefix + std::to_string(descriptor);
}

namespace {

// The descriptor that folder names and the path below it, when folder is such a name.
bool IsHeldFolderName(std::string const& folder, int& descriptor, std::string& below) {
  size_t const start = sizeof HeldFolderPrefix - 1;
  if (folder.compare(0, start, HeldFolderPrefix) != 0) return false;
  size_t const end = folder.find('/', start);
  // At most nine digits, so that std::stoi below cannot overflow an int; "/proc/self/fd/7/sub/"
  // gives 7 and "sub/".
  if (end == std::string::npos || end == start || end - start > 9) return false;
  for (size_t i = start; i < end; ++i)
    if (folder[i] < '0' || folder[i] > '9') return false;
  descriptor = std::stoi(folder.substr(start, end - start));
  below = folder.substr(end + 1);
  return true;
}

// The open folder stream of a search's folder.
DIR* OpenFolderStream(std::string const& folder) {
  int held = -1;
  std::string below;
  if (!IsHeldFolderName(folder, held, below)) return ::opendir(folder.empty() ? "." : folder.c_str());
  // Opened anew, so that the search reads from the start and keeps its own place.
  int const descriptor =
      ::openat(held, below.empty() ? "." : below.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  DIR* const stream = ::fdopendir(descriptor);
  if (!stream) {
    // close may change errno, and the caller reports the one fdopendir set.
    int const error = errno;
    ::close(descriptor);
    errno = error;
  }
  return stream;
}

void Fill(_WIN32_FIND_DATAA& data, char const* name, struct stat const& st, DWORD attributes) {
  std::memset(&data, 0, sizeof data);
  std::strncpy(data.cFileName, name, sizeof data.cFileName - 1);
  data.dwFileAttributes = attributes;
  data.ftCreationTime = ToFileTime(st.st_mtime);
  data.ftLastAccessTime = ToFileTime(st.st_atime);
  data.ftLastWriteTime = ToFileTime(st.st_mtime);
  // A file of 5 GiB gives high 1 and low 1073741824.
  uint64_t const size = static_cast<uint64_t>(st.st_size);
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size);
}

}  // namespace

DWORD AttributesOf(struct stat const& st) {
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return FILE_ATTRIBUTE_DEVICE;
  if (S_ISREG(st.st_mode)) return FILE_ATTRIBUTE_NORMAL;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return FILE_ATTRIBUTE_SYSTEM;
  if (S_ISLNK(st.st_mode)) return FILE_ATTRIBUTE_REPARSE_POINT;
  return 0;
}

mode_t PermissionsWith(mode_t permissions, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_READONLY)
    return permissions & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  // Only the owner gains the right to write: 0444 becomes 0644.
  return permissions | S_IWUSR;
}

_FILETIME ToFileTime(long long secondsSince1970) {
  constexpr long long SecondsFrom1601To1970 = 11644473600LL;
  long long const seconds = secondsSince1970 + SecondsFrom1601To1970;
  uint64_t const ticks = seconds < 0 ? 0 : static_cast<uint64_t>(seconds) * 10000000ULL;
  return _FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// folder is worked out from the member pattern, as searchPattern is already moved from, so the
// class must declare pattern before folder.
Search::Search(std::string searchPattern) : pattern(std::move(searchPattern)), folder(FolderOf(pattern)) {
  stream = OpenFolderStream(folder);
  if (!stream) openError = errno;
}

Search::~Search() {
  if (stream) ::closedir(stream);
}

bool Search::Next(_WIN32_FIND_DATAA& data) {
  if (!stream) {
    errno = openError ? openError : ERROR_NO_MORE_FILES;
    return false;
  }
  for (;;) {
    // readdir returns null both at the end and on failure; errno, cleared first, tells them apart.
    errno = 0;
    dirent* entry = ::readdir(stream);
    if (!entry) {
      int const readError = errno;
      ::closedir(stream);
      stream = nullptr;
      openError = 0;
      errno = readError ? readError : matchedAny ? ERROR_NO_MORE_FILES : ERROR_FILE_NOT_FOUND;
      return false;
    }
    std::string const path = folder + entry->d_name;
    // The folder is part of both texts; without FNM_PERIOD a "*" also matches ".", ".." and other
    // names that begin with a dot.
    if (::fnmatch(pattern.c_str(), path.c_str(), FNM_NOESCAPE) != 0) continue;
    struct stat st;
    // A link is described by what it leads to, or by itself when its target cannot be reached.
    if (::fstatat(::dirfd(stream), entry->d_name, &st, 0) != 0 &&
        ::fstatat(::dirfd(stream), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;  // gone since it was read
    Fill(data, entry->d_name, st, AttributesOf(st));
    matchedAny = true;
    return true;
  }
}

bool Search::IsOpen(void* handle) {
  return PlatformHandles::IsSearch(handle);
}

// Close deletes the search, so it must come from new and belongs to the handle from here on.
void* Search::Open(Search* search) {
  PlatformHandles::AddSearch(search);
  return search;
}

bool Search::Close(void* handle) {
  if (!PlatformHandles::RemoveSearch(handle)) return false;
  delete static_cast<Search*>(handle);
  return true;
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
