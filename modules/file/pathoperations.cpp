#include "modules/file/pathoperations.h"

#include <fcntl.h>

#include <cerrno>

#include "kernel/core/usablepath.h"
#include "platform/moves.h"
#include "platform/wintypes.h"

namespace Corvantis::Framework::File {

using Kernel::_WIN32_FIND_DATAA;
using Kernel::DWORD;
using Kernel::FILE_ATTRIBUTE_DIRECTORY;
using Kernel::INVALID_FILE_ATTRIBUTES;
using Kernel::INVALID_HANDLE_VALUE;
using Kernel::IsUsablePath;

namespace {

// A folder, or a link to one (a search describes an entry as what it leads to), or a link
// that leads nowhere (which it describes as the link, a reparse point): nothing that the
// pattern requests copy or delete.
bool IsFolderLike(DWORD attributes) {
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | Kernel::FILE_ATTRIBUTE_REPARSE_POINT)) != 0;
}

// The path up to and including its last '/', or empty.
std::string FolderOf(std::string const& path) {
  size_t const slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A failure's code: the mapped platform error, OtherError when that maps to Success.
ResultCodes FailureCode(IPlatformApi& common) {
  ResultCodes const mapped = MapError(common.GetLastError());
  return mapped == ResultCodes::Success ? ResultCodes::OtherError : mapped;
}

class Search {
 public:
  Search(FileSystemApi::IPlatformApi& files, std::string const& pattern) : files(files) {
    handle = files.FindFirstFileA(pattern.c_str(), &data);
  }
  ~Search() {
    if (Found()) files.FindClose(handle);
  }
  Search(Search const&) = delete;
  Search& operator=(Search const&) = delete;

  bool Found() const { return handle != INVALID_HANDLE_VALUE; }
  bool Next() { return files.FindNextFileA(handle, &data) != 0; }
  _WIN32_FIND_DATAA const& Data() const { return data; }

 private:
  FileSystemApi::IPlatformApi& files;
  _WIN32_FIND_DATAA data{};
  void* handle;
};

}  // namespace

bool IsPattern(std::string const& path) {
  return path.find_first_of("*?[") != std::string::npos;
}

bool LiteralExists(FileSystemApi::IPlatformApi& files, std::string const& path) {
  if (path.empty() || path.back() == '/' || !IsUsablePath(path)) return false;
  return files.GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool FileExists(FileSystemApi::IPlatformApi& files, std::string const& path) {
  if (!IsPattern(path)) return LiteralExists(files, path);
  if (path.back() == '/' || !IsUsablePath(path)) return false;
  return Search(files, path).Found();
}

std::string GetName(std::string const& path) {
  size_t const slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string MakePath(std::string const& folder, std::string const& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

ResultCodes MapError(unsigned int error) {
  switch (error) {
    case 0:
    case 18:
      return ResultCodes::Success;
    case 1:
    case 13:
    case 16:
      return ResultCodes::AccessDenied;
    case 2:
    case 6:
    case 19:
      return ResultCodes::NoSuchPath;
    default:
      return ResultCodes::OtherError;
  }
}

ResultCodes Copy(Platforms platform, std::string const& source, std::string destination, bool force,
                 bool move) {
  while (!destination.empty() && destination.back() == '/') destination.pop_back();
  if (destination.find('*') != std::string::npos) return ResultCodes::OtherError;
  if (!IsUsablePath(source) || !IsUsablePath(destination)) return ResultCodes::OtherError;
  // Errors left by earlier work are not this copy's.
  errno = 0;
  DWORD const destinationAttributes = platform.files.GetFileAttributesA(destination.c_str());
  bool const destinationIsFolder = destinationAttributes != INVALID_FILE_ATTRIBUTES &&
                                   (destinationAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  Kernel::BOOL const failIfExists = force ? 0 : 1;

  if (source.find('*') == std::string::npos) {
    errno = 0;
    DWORD const attributes = platform.files.GetFileAttributesA(source.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FailureCode(platform.common);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ResultCodes::OtherError;
    std::string const target = destinationIsFolder ? MakePath(destination, GetName(source)) : destination;
    errno = 0;
    if (!platform.files.CopyFileA(source.c_str(), target.c_str(), failIfExists))
      return FailureCode(platform.common);
    errno = 0;
    if (move && !platform.files.DeleteFileA(source.c_str())) return FailureCode(platform.common);
    return ResultCodes::Success;
  }

  errno = 0;
  Search search(platform.files, source);
  if (!search.Found()) return FailureCode(platform.common);
  if (!destinationIsFolder)
    return destinationAttributes == INVALID_FILE_ATTRIBUTES ? ResultCodes::NoSuchPath
                                                            : ResultCodes::OtherError;
  std::string const folder = FolderOf(source);
  ResultCodes first = ResultCodes::Success;
  auto fail = [&] {
    if (first == ResultCodes::Success) first = FailureCode(platform.common);
  };
  do {
    // Everything else is copied as what it leads to: a link to a file as the file; a pipe or
    // a device fails and is reported.
    if (IsFolderLike(search.Data().dwFileAttributes)) continue;
    std::string const name = search.Data().cFileName;
    std::string const from = MakePath(folder, name);
    errno = 0;
    if (!platform.files.CopyFileA(from.c_str(), MakePath(destination, name).c_str(), failIfExists)) {
      fail();
      continue;
    }
    errno = 0;
    if (move && !platform.files.DeleteFileA(from.c_str())) fail();
  } while (search.Next());
  return first;
}

ResultCodes Move(Platforms platform, std::string const& source, std::string const& destination, bool force) {
  return Copy(platform, source, destination, force, true);
}

bool Delete(FileSystemApi::IPlatformApi& files, std::string const& path) {
  if (!IsUsablePath(path)) return false;
  Search search(files, path);
  if (!search.Found()) return true;
  std::string const folder = FolderOf(path);
  bool deleted = true;
  do {
    if (IsFolderLike(search.Data().dwFileAttributes)) continue;
    if (!files.DeleteFileA(MakePath(folder, search.Data().cFileName).c_str())) deleted = false;
  } while (search.Next());
  return deleted;
}

bool Rename(FileSystemApi::IPlatformApi& files, std::string const& oldName, std::string const& newName) {
  if (!IsUsablePath(newName) || !LiteralExists(files, oldName) || LiteralExists(files, newName)) return false;
  // The test above leaves a moment in which another process may create newName: the rename
  // itself refuses to replace it all the same.
  return Kernel::FileSystem::RenameEntry(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(),
                                         Kernel::FileSystem::Existing::Keep) == 0;
}

}  // namespace Corvantis::Framework::File
