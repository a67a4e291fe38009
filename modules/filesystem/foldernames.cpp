/*
 * Runs name searches through the platform object and separates a normal end from a failed one.
 * PatternSearch loads the first entry on construction; FolderNames wraps one over an open folder's
 * search path and hands out its names one by one. The outcome travels in the last error, so it is
 * cleared before each search step and must be checked before another call changes it.
 */
#include "modules/filesystem/foldernames.h"

#include <cerrno>

#include "modules/filesystem/errors.h"
#include "modules/filesystem/fileinfo.h"
#include "platform/platformpointers.h"

namespace Corvantis::Framework::Kernel::FileSystem {

void StartCheck() {
  Validator::ThrowExceptionIfLastErrorIsNot<CFileSystemFailureException>(ERROR_FILE_NOT_FOUND, StartFailed);
}

void EndCheck() {
  Validator::ThrowExceptionIfLastErrorIsNot<CFileSystemFailureException>(ERROR_NO_MORE_FILES,
                                                                         EnumerationFailed);
}

PatternSearch::PatternSearch(std::string const& pattern, _FINDEX_INFO_LEVELS level)
    : record(std::make_unique<WIN32_FIND_DATAA>()) {
  ClearLastError();
  search = FileSystem::Platform->FindFirstFileExA(pattern.c_str(), level, record.get(), FindExSearchNameMatch,
                                                  nullptr, 0);
}

PatternSearch::~PatternSearch() {
  if (search != INVALID_HANDLE_VALUE) FileSystem::Platform->FindClose(search);
}

bool PatternSearch::Next() {
  ClearLastError();
  return FileSystem::Platform->FindNextFileA(search, record.get()) != FALSE;
}

FolderNames::FolderNames(OpenFolder const& folder, std::string const& mask) {
  std::string const path = folder.SearchPath();
  // Returning here leaves search null, which makes Started() false.
  if (path.empty()) {
    errno = EBADF;  // no folder open
    return;
  }
  search = std::make_unique<PatternSearch>(SimplePathApply(path, mask), FindExInfoBasic);
}

bool FolderNames::Next(std::string& name) {
  if (!Started()) return false;
  // The constructor's search already loaded the first entry, so the first call returns it without
  // advancing.
  if (first)
    first = false;
  else if (!search->Next()) {
    EndCheck();
    return false;
  }
  name = search->Name();
  return true;
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
