/*
 * Reads a path's times, size and attributes into a counted record, and supplies the handle owners,
 * path joining and existence test used around such reads. GetFileInfo opens the path first,
 * queries times and size on that handle, then asks for the attributes by path. The owners'
 * destructors release what they hold through the platform objects, also when an exception leaves
 * the scope. The path helpers work on text alone.
 */
#include "modules/filesystem/fileinfo.h"

#include <memory>

#include "modules/filesystem/errors.h"
#include "platform/platformpointers.h"

namespace Corvantis::Framework::Kernel::FileSystem {

CFileInfo* CFileInfo::GetFileInfo(std::string const& path) {
  // The smart pointer holds the new record's single reference, so a throw below releases it;
  // Detach hands that reference to the caller.
  SmartPointer<CFileInfo> info;
  info.Attach(new CFileInfo());
  ClearLastError();
  // Without the backup flag CreateFileA does not open folders, and this function serves both.
  HandlePtr const handle(FileSystem::Platform->CreateFileA(
      path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (handle == INVALID_HANDLE_VALUE) Validator::ThrowExceptionByLastError<CFileSystemFailureException>();
  ClearLastError();
  if (!FileSystem::Platform->GetFileTime(handle, &info->timeCreate, nullptr, &info->timeModify))
    Validator::ThrowExceptionByLastError<CAccessException>();
  info->sizeLow = FileSystem::Platform->GetFileSize(handle, &info->sizeHigh);
  info->attributes = FileSystem::Platform->GetFileAttributesA(path.c_str());
  if (info->attributes == INVALID_FILE_ATTRIBUTES) throw CAccessException();
  info->isFolder = (info->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return info.Detach();
}

HandlePtr::~HandlePtr() {
  if (handle != INVALID_HANDLE_VALUE) CommonApi::Platform->CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
}

FileSearchHandlePtr::~FileSearchHandlePtr() {
  if (handle != INVALID_HANDLE_VALUE) FileSystem::Platform->FindClose(handle);
  handle = INVALID_HANDLE_VALUE;
}

FilePtr::~FilePtr() {
  if (file) FileSystem::Platform->fclose(file);
  file = nullptr;
}

int FilePtr::Open(char const* path, char const* mode) {
  return FileSystem::Platform->fopen_s(&file, path, mode);
}

long FileTimeToTimet(FILETIME const& time) {
  // Ticks are 100 ns, so 116444736010000000 divides to 11644473601 and gives 1; the subtraction is
  // signed, so times before 1970 come out negative.
  unsigned long long const ticks =
      (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<long>(static_cast<long long>(ticks / 10000000ULL) - 11644473600LL);
}

std::string CreatePath(std::string const& folder, std::string const& name) {
  if (name.empty()) return folder;
  if (name == "*") {
    if (folder.empty()) return "*";
    char const last = folder.back();
    return last == '\\' || last == '/' ? folder + "*" : folder + "/*";
  }
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string SimplePathApply(std::string const& folder, std::string const& name) {
  if (folder.empty()) return name;
  return HasEnding(folder, "/") ? folder + name : folder + "/" + name;
}

bool HasEnding(std::string const& text, std::string const& ending) {
  // The size test comes first because the unsigned subtraction would wrap for an ending longer
  // than the text.
  return ending.size() <= text.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

bool IsFileExists(std::string const& path, bool folders, bool files) {
  auto record = std::make_unique<WIN32_FIND_DATAA>();
  FileSearchHandlePtr const search(FileSystem::Platform->FindFirstFileA(path.c_str(), record.get()));
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    bool const isFolder = (record->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A link that leads nowhere, which the search describes as the link, is neither.
    bool const leadsNowhere = !isFolder && (record->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // A mask may match several entries, so one of the wrong kind moves the search on instead of
    // ending it.
    if ((folders && isFolder) || (files && !isFolder && !leadsNowhere)) return true;
  } while (FileSystem::Platform->FindNextFileA(search, record.get()));
  return false;
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
