#include "modules/filesystem/folderwalks.h"

#include <memory>

#include "kernel/core/exportable.h"
#include "modules/filesystem/errors.h"
#include "modules/filesystem/fileinfo.h"
#include "platform/pathguard.h"
#include "platform/platformpointers.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

constexpr char StartFailed[] = "Could not start directory enumeration";
constexpr char EnumerationFailed[] = "Error enumerating directory";

bool IsFolder(WIN32_FIND_DATAA const& record) {
  return (record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
bool IsLink(WIN32_FIND_DATAA const& record) {
  return (record.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
bool IsFolderLike(WIN32_FIND_DATAA const& record) {
  return IsFolder(record) || IsLink(record);
}
bool IsDotName(WIN32_FIND_DATAA const& record) {
  return record.cFileName[0] == '.';
}
// What a copy takes: a folder, or a regular file that is no link (a search describes a link
// to a file as the file, so its name is asked apart). A pipe, a socket or a device is left
// out like a link.
bool IsCopied(WIN32_FIND_DATAA const& record, std::string const& path) {
  if (IsLink(record)) return false;
  if (!IsFolder(record) && record.dwFileAttributes != FILE_ATTRIBUTE_NORMAL) return false;
  return !PathGuard::IsSymbolicLink(path);
}

// One search of a pattern: the record lives on the heap, so that a deep tree does not spend
// a kilobyte of stack per level; the handle is ended on every way out.
class Walk {
 public:
  Walk(std::string const& pattern, _FINDEX_INFO_LEVELS level) : record(std::make_unique<WIN32_FIND_DATAA>()) {
    ClearLastError();
    search = FileSystem::Platform->FindFirstFileExA(pattern.c_str(), level, record.get(),
                                                    FindExSearchNameMatch, nullptr, 0);
  }
  Walk(Walk const&) = delete;
  Walk& operator=(Walk const&) = delete;
  ~Walk() { Close(); }

  bool Started() const { return search != INVALID_HANDLE_VALUE; }
  WIN32_FIND_DATAA const& Entry() const { return *record; }
  std::string Name() const { return record->cFileName; }
  // The next entry; false at the end (the last error then tells why).
  bool Next() {
    ClearLastError();
    return FileSystem::Platform->FindNextFileA(search, record.get()) != FALSE;
  }
  void Close() {
    if (search != INVALID_HANDLE_VALUE) FileSystem::Platform->FindClose(search);
    search = INVALID_HANDLE_VALUE;
  }

 private:
  std::unique_ptr<WIN32_FIND_DATAA> record;
  void* search = INVALID_HANDLE_VALUE;
};

void EndCheck() {
  Validator::ThrowExceptionIfLastErrorIsNot<CFileSystemFailureException>(ERROR_NO_MORE_FILES,
                                                                         EnumerationFailed);
}

// The folder's search did not start: a search that matched nothing is no failure.
void StartCheck() {
  Validator::ThrowExceptionIfLastErrorIsNot<CFileSystemFailureException>(ERROR_FILE_NOT_FOUND, StartFailed);
}

}  // namespace

void RecursiveAttributes(std::string const& folder, unsigned long attributes, std::string const& mask) {
  Walk walk(folder + "/" + mask, FindExInfoBasic);
  if (!walk.Started()) Validator::ThrowExceptionByLastError<CFileSystemFailureException>(StartFailed);
  do {
    if (IsDotName(walk.Entry()) || IsLink(walk.Entry())) continue;
    std::string const path = folder + "/" + walk.Name();
    // A link to a file is described as the file: its target may lie anywhere.
    if (PathGuard::IsSymbolicLink(path)) continue;
    ClearLastError();
    if (!FileSystem::Platform->SetFileAttributesA(path.c_str(), static_cast<DWORD>(attributes)))
      Validator::ThrowExceptionByLastError<CFileSystemFailureException>(EnumerationFailed);
    if (IsFolder(walk.Entry())) RecursiveAttributes(path, attributes, "*");
  } while (walk.Next());
  EndCheck();
}

void RecursiveDeleteDirectory(std::string const& folder, bool removeSelf, std::string const& mask) {
  {
    Walk walk(SimplePathApply(folder, mask), FindExInfoStandard);
    if (!walk.Started()) {
      StartCheck();
    } else {
      do {
        if (IsDotName(walk.Entry())) continue;
        std::string const path = SimplePathApply(folder, walk.Name());
        if (IsFolder(walk.Entry()))
          RecursiveDeleteDirectory(path, mask == "*", mask);
        else
          FileSystem::Platform->DeleteFileA(path.c_str());  // a link goes as the link itself
      } while (walk.Next());
      EndCheck();
    }
  }
  if (!removeSelf) return;
  ClearLastError();
  if (!FileSystem::Platform->RemoveDirectoryA(folder.c_str()))
    Validator::ThrowExceptionIfLastErrorIsNot<CFileSystemFailureException>(ERROR_FILE_NOT_FOUND,
                                                                           "Could not remove directory");
}

int RecursiveDeleteFilesByMask(std::string const& folder, std::string const& mask, bool recursive) {
  int count = 0;
  Walk files(SimplePathApply(folder, mask), FindExInfoStandard);
  if (!files.Started()) {
    StartCheck();
  } else {
    do {
      if (IsDotName(files.Entry()) || IsFolder(files.Entry())) continue;
      std::string const path = SimplePathApply(folder, files.Name());
      if (FileSystem::Platform->DeleteFileA(path.c_str()) == TRUE) ++count;
    } while (files.Next());
    EndCheck();
  }
  if (!recursive) return count;
  Walk folders(SimplePathApply(folder, "*"), FindExInfoStandard);
  if (!folders.Started()) {
    StartCheck();
    return count;
  }
  do {
    if (IsDotName(folders.Entry()) || !IsFolder(folders.Entry())) continue;
    count += RecursiveDeleteFilesByMask(SimplePathApply(folder, folders.Name()), mask, true);
  } while (folders.Next());
  EndCheck();
  return count;
}

bool CopyFilesMasked(std::string const& source, std::string const& target, std::string const& mask,
                     bool skipFolders, bool skipFiles) {
  Walk walk(SimplePathApply(source, mask), FindExInfoBasic);
  if (!walk.Started()) return false;
  do {
    WIN32_FIND_DATAA const& entry = walk.Entry();
    if ((skipFiles && !IsFolder(entry)) || (skipFolders && IsFolder(entry)) ||
        (!skipFolders && IsDotName(entry)))
      continue;
    std::string const from = SimplePathApply(source, walk.Name());
    if (!IsCopied(entry, from)) continue;
    std::string const to = SimplePathApply(target, walk.Name());
    ClearLastError();
    if (!FileSystem::Platform->CopyFileA(from.c_str(), to.c_str(), FALSE))
      Validator::ThrowExceptionByLastError<CFileSystemFailureException>("Could not copy file");
  } while (walk.Next());
  return true;
}

void RecursiveCopyDirectory(std::string const& source, std::string const& target) {
  // A link of the folder's name would take the copy to wherever it leads.
  if (PathGuard::IsSymbolicLink(target)) throw InvalidArgumentException();
  if (!FileSystem::Platform->CreateDirectoryA(target.c_str(), nullptr) && !IsFileExists(target, true, false))
    throw CNotExistException();
  Walk walk(SimplePathApply(source, "*"), FindExInfoBasic);
  if (!walk.Started()) Validator::ThrowExceptionByLastError<CFileSystemFailureException>(StartFailed);
  do {
    WIN32_FIND_DATAA const& entry = walk.Entry();
    if (IsDotName(entry)) continue;
    std::string const from = SimplePathApply(source, walk.Name());
    if (!IsCopied(entry, from)) continue;
    std::string const to = SimplePathApply(target, walk.Name());
    if (IsFolder(entry)) {
      RecursiveCopyDirectory(from, to);
      continue;
    }
    ClearLastError();
    if (!FileSystem::Platform->CopyFileA(from.c_str(), to.c_str(), FALSE))
      Validator::ThrowExceptionByLastError<CFileSystemFailureException>("Could  not copy file");
  } while (walk.Next());
}

std::list<std::string> FindObjectsInFolder(std::string const& folder, std::string const& mask, bool folders) {
  std::list<std::string> found;
  Walk walk(SimplePathApply(folder, mask), FindExInfoStandard);
  if (!walk.Started()) {
    StartCheck();
    return found;
  }
  do {
    if (IsDotName(walk.Entry()) || IsFolderLike(walk.Entry()) != folders) continue;
    found.push_back(SimplePathApply(folder, walk.Name()));
  } while (walk.Next());
  return found;
}

std::map<long, std::string> MakeFileTimeNameMap(std::list<std::string> const& paths) {
  std::map<long, std::string> byTime;
  for (std::string const& path : paths) {
    SmartPointer<CFileInfo> info;
    info.Attach(CFileInfo::GetFileInfo(path));
    byTime.emplace(FileTimeToTimet(info->GetTimeCreate()), path);
  }
  return byTime;
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
