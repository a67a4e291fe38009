// The request handlers of the file-system module, but the searches (searches.cpp): what
// each request reads, which checks refuse it, which library and platform operations it
// runs, and what it answers.

#include <chrono>
#include <memory>

#include "kernel/core/utils.h"
#include "modulebase/stringutils.h"
#include "modules/filesystem/comparison.h"
#include "modules/filesystem/fileinfo.h"
#include "modules/filesystem/folderwalks.h"
#include "modules/filesystem/machine.h"
#include "modules/filesystem/pathchecks.h"
#include "platform/moves.h"
#include "platform/pathguard.h"
#include "platform/paths.h"
#include "platform/platformpointers.h"

namespace Corvantis::Framework::Kernel::FileSystem {

using namespace Protocol::G2;

namespace {

// Whether the path's last character is "/"; std::out_of_range for an empty path.
bool HasTrailingDivider(std::string const& path) {
  // For an empty path, size() - 1 wraps round to the largest size_t, which lies past the end, so
  // substr throws instead of returning an empty text.
  return path.substr(path.size() - 1, 1) == "/";
}

// Splits path at its last "/": the folder before it ("/" when that is the only "/", at the
// start), the name after it (empty when the "/" ends the path); a path without "/" is both
// folder and name.
void ExtractPathEx(std::string const& path, std::string& folder, std::string& name) {
  // For "/a/b.txt" the last "/" is at 2, which gives folder "/a" and name "b.txt"; for "/b.txt" it
  // is at 0, which gives "/" and "b.txt".
  size_t const slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder = name = path;
    return;
  }
  // An empty folder would be searched as the working folder's (SimplePathApply).
  folder = slash == 0 ? "/" : path.substr(0, slash);
  name = path.substr(slash + 1);
}

bool HasWildcard(std::string const& text) {
  return text.find_first_of("*?") != std::string::npos;
}

// What a search of a path finds first.
enum class Probe { Missing, Folder, Other };

// Searches path itself (a "/" at its end left out, which would make the search look inside).
// A search that does not start for another reason than "nothing matched" throws. A link that
// leads nowhere, which the platform's search describes as the link (a reparse point) so that
// it does not end a walk, has nothing a request could use: it is missing.
Probe ProbeFolder(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  auto record = std::make_unique<WIN32_FIND_DATAA>();
  // Clears any error code left by an earlier call, so that the check after a failed search judges
  // this search alone.
  ClearLastError();
  FileSearchHandlePtr const search(FileSystem::Platform->FindFirstFileExA(
      path.c_str(), FindExInfoStandard, record.get(), FindExSearchNameMatch, nullptr, 0));
  if (search == INVALID_HANDLE_VALUE) {
    // ERROR_FILE_NOT_FOUND is the one code that passes here and becomes Missing; another reason
    // leaves as an exception, so callers don't take a folder that could not be read for one that
    // isn't there.
    Validator::ThrowExceptionIfLastErrorIsNot<CFileSystemFailureException>(
        ERROR_FILE_NOT_FOUND, "Could not start directory enumeration");
    return Probe::Missing;
  }
  // The order of the two tests matters: a link to a folder is described as that folder and must
  // count as Folder, so the reparse bit is looked at only once the entry is known not to be a
  // directory.
  if (record->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Probe::Folder;
  if (record->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return Probe::Missing;
  return Probe::Other;
}

// What the path guard refuses is answered Error 4 before anything is touched.
void Guard(PathGuard::Verdict verdict) {
  // Every verdict but Allowed ends in the same exception. The handlers call this ahead of their
  // first change, with CheckFolderToDelete where the folder itself goes and CheckTree where only
  // its content is touched.
  if (verdict != PathGuard::Verdict::Allowed) throw InvalidArgumentException();
}

// An empty path comes back as "/", the root folder, so a caller has to turn an empty folder away
// before it uses the result.
std::string WithTrailingDivider(std::string const& path) {
  return !path.empty() && path.back() == '/' ? path : path + "/";
}

// Moves or renames source to target, never replacing what has the target's name already,
// also when it appears after any test (Error 2); a failure of another reason throws with
// failure as its text, or the default text.
void MoveWithoutReplacing(std::string const& source, std::string const& target,
                          char const* failure = nullptr) {
  // A failure is reported from the last error, which must therefore come from this move and not
  // from an earlier call.
  ClearLastError();
  // The rule against replacing is part of the move itself through Existing::Keep. A separate
  // existence test before it would leave a gap in which another process could create the target.
  if (MoveEntry(source.c_str(), target.c_str(), Existing::Keep)) return;
  if (failure) Validator::ThrowExceptionByLastError<CFileSystemFailureException>(failure);
  Validator::ThrowExceptionByLastError<CFileSystemFailureException>();
}

// The time passes through time_t, so the answer carries whole seconds and the finer part of the
// FILETIME is dropped.
timestamp_t TimePoint(FILETIME const& time) {
  return std::chrono::system_clock::from_time_t(static_cast<std::time_t>(FileTimeToTimet(time)));
}

}  // namespace

// -- paths and names --

bool Machine::AppendPathHandler(AppendPath const& request, AppendPathAnswer& answer) const {
  std::string const start = request.GetPathStart();
  std::string const end = request.GetPathEnd();
  // Both parts are checked before they are joined, so a bad part is refused on its own and not
  // hidden inside the joined path.
  Validator::ValidatePath(start);
  Validator::ValidatePath(end);
  answer.SetPath(CreatePath(start, end));
  return true;
}

// Answers the last segment of a path: "a/b.txt" gives "b.txt", "a/b/" gives an empty name, and a
// path without divider is returned whole. A refused path is answered with an error here, and the
// false return says that answer was not filled.
bool Machine::ExtractFilenameHandler(ExtractFilename const& request, ExtractFilenameAnswer& answer) {
  std::string const path = request.GetPath();
  if (CheckPath(path, false) == -1) {
    answers.SendError(request.GetSourceId(), Errors::InvalidArgument);
    return false;
  }
  if (HasTrailingDivider(path)) {
    answer.SetName("");
    return true;
  }
  // An accepted path is divided by "/" or by backslashes, never both in one segment.
  size_t const divider = path.find_last_of("/\\");
  answer.SetName(divider == std::string::npos ? path : path.substr(divider + 1));
  return true;
}

// Works on the text alone and touches no file: "a/b.txt" gives "a/", "a/b/" stays as it is, and
// "b.txt" gives an empty path. An empty request path leaves as the std::out_of_range of
// HasTrailingDivider.
bool Machine::ExtractPathHandler(ExtractPath const& request, ExtractPathAnswer& answer) const {
  std::string const path = request.GetPath();
  if (HasTrailingDivider(path)) {
    answer.SetPath(path);
    return true;
  }
  // The folder with its divider; a name without folder has none.
  size_t const divider = path.rfind('/');
  answer.SetPath(divider == std::string::npos ? std::string() : path.substr(0, divider + 1));
  return true;
}

void Machine::GetFileNameWithoutExtensionHandler(GetFileNameWithoutExtension const& request) {
  std::string name = request.GetFileName();
  // The folder goes first, so that a dot in a folder's name isn't taken for the start of the
  // extension: "v1.2/readme" gives "readme", not "v1".
  size_t const divider = name.rfind('/');
  if (divider != std::string::npos) name.erase(0, divider + 1);
  // Only the last dot counts: "c.tar.gz" gives "c.tar". A name whose only dot comes first, such as
  // ".profile", gives an empty text.
  size_t const dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  answers.SendGetFileNameWithoutExtensionAnswer(request.GetSourceId(), name);
}

// The counterpart of GetFileNameWithoutExtensionHandler, cutting at the same dot: "c.tar.gz" gives
// "gz" and ".profile" gives "profile". The dot itself is left out, and both "name" and "name."
// give an empty extension.
void Machine::GetExtensionHandler(GetExtension const& request) {
  std::string name = request.GetFileName();
  size_t const divider = name.rfind('/');
  if (divider != std::string::npos) name.erase(0, divider + 1);
  size_t const dot = name.rfind('.');
  answers.SendGetExtensionAnswer(request.GetSourceId(),
                                 dot == std::string::npos ? std::string() : name.substr(dot + 1));
}

// -- existence, information, comparison --

bool Machine::FileExistsHandler(FileExists const& request, FileExistsAnswer& answer) const {
  std::string const path = request.GetPath();
  Validator::ValidatePath(path);
  answer.SetExists(IsFileExists(path, false, true));
  return true;
}

bool Machine::FolderExistsHandler(FolderExists const& request, FolderExistsAnswer& answer) {
  std::string path = request.GetPath();
  Validator::ValidatePath(path);
  // One "/" at the end is dropped, so "dir/" is looked up as "dir". The root "/" is kept by the
  // size test, and "C:/" by the test for ":", since without its divider each would name something
  // else.
  if (path.size() >= 2 && path.back() == '/' && path[path.size() - 2] != ':') path.pop_back();
  // An empty path is answered as not existing without asking the platform.
  answer.SetExists(!path.empty() && IsFileExists(path, true, false));
  return true;
}

bool Machine::GetFileInfoHandler(GetFileInfo const& request, GetFileInfoAnswer& answer) {
  std::string const path = request.GetPath();
  Validator::ValidatePath(path);
  SmartPointer<CFileInfo> info;
  info.Attach(CFileInfo::GetFileInfo(path));
  answer.SetDateCreation(TimePoint(info->GetTimeCreate()));
  answer.SetDateMod(TimePoint(info->GetTimeModify()));
  answer.SetSize(static_cast<int>(static_cast<DWORD>(info->GetSizeLow())));
  unsigned long const windows = info->GetAttributes();
  // The platform's bits are translated one by one into the protocol's own values. A read-only file
  // with the archive bit gets ReadOnly and Archive; a bit without a counterpart here, such as
  // FILE_ATTRIBUTE_DIRECTORY, is left out of the answer.
  int attributes = 0;
  if (windows & FILE_ATTRIBUTE_ARCHIVE) attributes |= static_cast<int>(Attributes::Archive);
  if (windows & FILE_ATTRIBUTE_HIDDEN) attributes |= static_cast<int>(Attributes::Hidden);
  if (windows & FILE_ATTRIBUTE_READONLY) attributes |= static_cast<int>(Attributes::ReadOnly);
  if (windows & FILE_ATTRIBUTE_SYSTEM) attributes |= static_cast<int>(Attributes::System);
  answer.SetAttr(static_cast<Attributes>(attributes));
  return true;
}

bool Machine::CompareFilesHandler(CompareFiles const& request, CompareFilesAnswer& answer) const {
  std::string const first = request.GetFile1();
  std::string const second = request.GetFile2();
  Validator::ValidatePath(first);
  Validator::ValidatePath(second);
  // A single comparison fills all five results, which are independent: two files with the same
  // content but other dates can answer equal content and unequal dates.
  CFileComprasion const result = CFileComprasion::Compare(first, second, true);
  answer.SetEqAttributes(result.GetEqualAttributes());
  answer.SetEqContent(result.GetEqualContent());
  answer.SetEqDateCreation(result.GetEqualTimeCreated());
  answer.SetEqDateMod(result.GetEqualTimeModified());
  answer.SetEqSize(result.GetEqualSize());
  return true;
}

bool Machine::CompareFoldersHandler(CompareFolders const& request, CompareFoldersAnswer& answer) {
  // The kind of test comes from the request as a value, so it is checked before GetTest hands it
  // to the comparison; an unknown one is refused before either path is looked at.
  if (!request.IsTestValid()) {
    answers.SendError(request.GetSourceId(), Errors::InvalidArgument);
    return false;
  }
  std::string const first = request.GetFile1();
  std::string const second = request.GetFile2();
  Validator::ValidatePath(first);
  Validator::ValidatePath(second);
  CFolderComprasion const result = CFolderComprasion::Compare(first, second, request.GetTest());
  answer.SetEqual(result.GetEqual());
  answer.SetEqDateCreation(result.GetEqualTimeCreation());
  answer.SetEqDateMod(result.GetEqualTimeModified());
  return true;
}

// -- folders --

void Machine::CreateFolderHandler(CreateFolder const& request) {
  std::string const path = request.GetPath();
  Validator::ValidatePath(path);
  // A folder that is there already counts as success and is left as it is. A file of that name
  // doesn't pass this test, so the request goes on to the creation and fails there.
  if (!IsFileExists(path, true, false)) {
    // One folder, under the process's umask; a missing folder above it fails the request.
    std::string const folder = Paths::Canonicalize(path);
    int const result = FileSystem::Platform->SHCreateDirectoryExA(nullptr, folder.c_str(), nullptr);
    if (result != 0) {
      // SHCreateDirectoryExA returns its error instead of leaving it as the last error, so the
      // result is what gets converted and checked. A code that maps to a more specific failure
      // throws here; the general exception below, which names the folder, serves the rest.
      Validator::ValidateLastError(WindowsErrorOf(result));
      throw CFileSystemFailureException("Error creating directory '" + folder + "'");
    }
  }
  answers.SendCreateFolderAnswer(request.GetSourceId());
}

void Machine::DeleteFolderHandler(DeleteFolder const& request) {
  std::string path = request.GetPath();
  Validator::ValidatePath(path);
  // The guard comes before the existence test, so a protected folder is refused whether or not it
  // exists.
  Guard(PathGuard::CheckFolderToDelete(path));
  // "dir/" names the folder dir; searched with its "/", it would be looked for inside itself.
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // A folder that is already gone is answered as deleted, so the request can be repeated without
  // an error.
  if (IsFileExists(path, true, false)) RecursiveDeleteDirectory(path, true, "*");
  answers.SendDeleteFolderAnswer(request.GetSourceId());
}

// Clears a folder's content but keeps the folder. The mask also decides which subfolders are
// entered: with "*.tmp", a file "b/x.tmp" inside the folder stays, because "b" itself doesn't
// match. DeleteFilesHandler, when recursive, goes into every subfolder instead.
void Machine::ClearFolderHandler(ClearFolder const& request) {
  std::string const mask = request.GetMask();
  std::string const path = request.GetPath();
  Validator::ValidatePath(path);
  Validator::ValidateMask(mask);
  Guard(PathGuard::CheckTree(path));
  // A folder that is not there has nothing to clear; a file has no folder to search.
  Probe const probe = ProbeFolder(path);
  if (probe == Probe::Other) throw CNotExistException();
  if (probe == Probe::Folder) RecursiveDeleteDirectory(path, false, mask);
  answers.SendClearFolderAnswer(request.GetSourceId());
}

void Machine::CopyFolderHandler(CopyFolder const& request) {
  std::string destination = request.GetDestPath();
  std::string const source = request.GetSrcPath();
  Validator::ValidatePath(destination);
  Validator::ValidatePath(source);
  if (!destination.empty() && destination.back() == '/') destination.pop_back();
  std::string folder, name;
  ExtractPathEx(source, folder, name);
  // The copy goes under destination with the source's own name: source "/a/b" and destination
  // "/c/" make the target "/c/b", not a merge of b's content into "/c".
  std::string const target = CreatePath(destination, name);
  // Tested before the copy because RecursiveCopyDirectory creates its target first; a missing
  // source would otherwise leave an empty folder behind. A source that is a file is refused in the
  // same way.
  if (ProbeFolder(source) != Probe::Folder) throw CNotExistException();
  RecursiveCopyDirectory(source, target);
  answers.SendCopyFolderAnswer(request.GetSourceId());
}

void Machine::SetFolderContentAttributesHandler(SetFolderContentAttributes const& request) {
  if (!request.IsAttrValid()) {
    answers.SendError(request.GetSourceId(), Errors::InvalidArgument);
    return;
  }
  std::string const path = request.GetPath();
  Validator::ValidatePath(path);
  std::string folder, mask;
  Utils::ExtractPath(path, folder, mask);
  Validator::ValidateMask(mask);
  Guard(PathGuard::CheckTree(folder));
  // Bits outside these five are dropped without an error. Of those that stay, the walk acts on
  // read-only alone: set, it makes the entries read-only, and absent, it makes them writable
  // again.
  DWORD const kept = static_cast<DWORD>(request.GetAttr()) &
                     (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY |
                      FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NORMAL);
  RecursiveAttributes(folder, kept, mask);
  answers.SendSetFolderContentAttributesAnswer(request.GetSourceId());
}

// -- files --

void Machine::CopyFileHandler(CopyFile const& request) {
  std::string const destination = request.GetDestPath();
  std::string const source = request.GetSrcPath();
  Validator::ValidatePath(destination);
  Validator::ValidatePath(source);
  std::string folder, name;
  ExtractPathEx(source, folder, name);
  // A "*" in the source turns the request into a copy by mask, which passes over subfolders and
  // takes destination as the folder to fill. When nothing matches, the request fails as not
  // existing.
  if (source.find('*') != std::string::npos) {
    Validator::ValidateMask(name);
    if (!CopyFilesMasked(folder, destination, name, true, false)) throw CNotExistException();
  } else {
    // A "/" at the end is enough to treat destination as a folder; without it, a folder has to
    // exist under that name. Otherwise destination is the full name of the new file.
    bool const intoFolder = Utils::EndsWith(destination, "/") || IsFileExists(destination, true, false);
    ClearLastError();
    // The two forms treat an existing target differently. Copying "/a/x.txt" to the folder "/c/"
    // overwrites "/c/x.txt" (FALSE), while copying it to the file name "/c/y.txt" fails when that
    // file exists (TRUE).
    bool const copied =
        intoFolder
            ? FileSystem::Platform->CopyFileA(source.c_str(), CreatePath(destination, name).c_str(), FALSE)
            : FileSystem::Platform->CopyFileA(source.c_str(), destination.c_str(), TRUE);
    if (!copied) Validator::ThrowExceptionByLastError<CFileSystemFailureException>();
  }
  answers.SendCopyFileAnswer(request.GetSourceId());
}

void Machine::CopyFileToFolderHandler(CopyFileToFolder const& request) {
  std::string const destination = request.GetDestPath();
  std::string const source = request.GetSrcPath();
  Validator::ValidatePath(destination);
  Validator::ValidatePath(source);
  std::string folder, name;
  ExtractPathEx(source, folder, name);
  // Destination is a folder in both branches. The mask branch needs a wildcard in the name and a
  // source that CheckPath refuses as a plain path.
  if (CheckPath(source, false) == -1 && HasWildcard(name)) {
    Validator::ValidateMask(name);
    if (!CopyFilesMasked(folder, destination, name, true, false)) throw CNotExistException();
  } else {
    ClearLastError();
    // TRUE makes a single copy fail when the folder already has a file of that name; the copy by
    // mask above overwrites.
    if (!FileSystem::Platform->CopyFileA(source.c_str(), CreatePath(destination, name).c_str(), TRUE))
      Validator::ThrowExceptionByLastError<CFileSystemFailureException>();
  }
  answers.SendCopyFileToFolderAnswer(request.GetSourceId());
}

void Machine::MoveFileHandler(MoveFile const& request) {
  std::string const destination = request.GetDestPath();
  std::string const source = request.GetSrcPath();
  Validator::ValidatePath(destination);
  Validator::ValidatePath(source);
  // Files and folders can both be moved. A missing source is answered here as NotExists, before
  // the move is tried.
  if (!IsFileExists(source, true, true)) {
    answers.SendError(request.GetSourceId(), Errors::NotExists);
    return;
  }
  std::string folder, name;
  Utils::ExtractPath(source, folder, name);
  // Destination is the folder to move into, and the source keeps its name: "/a/x.txt" moved to
  // "/c" becomes "/c/x.txt".
  MoveWithoutReplacing(source, CreatePath(destination, name), "Ошибка при перемещении файла");
  answers.SendMoveFileAnswer(request.GetSourceId());
}

void Machine::RenameFileHandler(RenameFile const& request) {
  std::string const destination = request.GetDestPath();
  std::string const source = request.GetSrcPath();
  Validator::ValidatePath(destination);
  Validator::ValidatePath(source);
  if (!IsFileExists(source, true, true)) {
    answers.SendError(request.GetSourceId(), Errors::NotExists);
    return;
  }
  // Unlike in MoveFileHandler, destination is the whole new path and no name is added to it. A
  // failed move throws, so the answer below is sent only after the rename took place.
  MoveWithoutReplacing(source, destination);
  answers.SendRenameFileAnswer(request.GetSourceId(), true, true);
}

void Machine::DeleteFileHandler(DeleteFile const& request) {
  std::string const path = request.GetFileName();
  Validator::ValidatePath(path);
  bool deleted = false;
  // Only an existing entry that is no folder is deleted. An empty path, a missing file, a folder
  // and a failed deletion are all answered with false and not with an error; a probe that fails
  // for another reason still throws.
  if (!path.empty() && ProbeFolder(path) == Probe::Other)
    deleted = FileSystem::Platform->DeleteFileA(path.c_str()) == TRUE;
  answers.SendDeleteFileAnswer(request.GetSourceId(), deleted);
}

void Machine::DeleteFilesHandler(DeleteFiles const& request) {
  std::string const folder = request.GetFolderName();
  std::string const mask = request.GetMask();
  bool const recursively = request.GetRecursively();
  Validator::ValidatePath(folder);
  int deleted = 0;
  // An empty mask deletes nothing and is answered with 0, without reaching the mask check or the
  // guard. A missing folder also gives 0.
  if (!mask.empty()) {
    Validator::ValidateMask(mask);
    Guard(PathGuard::CheckTree(folder));
    if (ProbeFolder(folder) == Probe::Folder) deleted = RecursiveDeleteFilesByMask(folder, mask, recursively);
  }
  answers.SendDeleteFilesAnswer(request.GetSourceId(), deleted);
}

// -- listings --

void Machine::GetFilesHandler(GetFiles const& request) {
  std::string const folder = request.GetFolderName();
  std::string const mask = request.GetMask();
  Validator::ValidatePath(folder);
  Validator::ValidateMask(mask);
  // A missing folder is an error here, which lets the asker tell it from a folder without matching
  // files, answered with an empty list.
  if (ProbeFolder(folder) != Probe::Folder) {
    answers.SendError(request.GetSourceId(), Errors::InvalidArgument);
    return;
  }
  answers.SendGetFilesAnswer(request.GetSourceId(),
                             FindObjectsInFolder(WithTrailingDivider(folder), mask, false));
}

void Machine::GetDirectoriesHandler(GetDirectories const& request) {
  std::string const folder = request.GetFolderName();
  Validator::ValidatePath(folder);
  if (ProbeFolder(folder) != Probe::Folder) {
    answers.SendError(request.GetSourceId(), Errors::InvalidArgument);
    return;
  }
  // The request has no mask, so "*" lists every subfolder but those whose names begin with a dot.
  // Only the folder's own level is listed.
  answers.SendGetDirectoriesAnswer(request.GetSourceId(), FindObjectsInFolder(folder, "*", true));
}

void Machine::GetFilesCountHandler(GetFilesCount const& request) {
  std::string const mask = request.GetMask();
  std::string const folder = request.GetPath();
  Validator::ValidatePath(folder);
  Validator::ValidateMask(mask);
  if (ProbeFolder(folder) != Probe::Folder) {
    answers.SendError(request.GetSourceId(), Errors::InvalidArgument);
    return;
  }
  // Counts by the same search as GetFilesHandler, so the number agrees with that listing while the
  // folder doesn't change: subfolders and dot names are not counted.
  auto const files = FindObjectsInFolder(WithTrailingDivider(folder), mask, false);
  answers.SendGetFilesCountAnswer(request.GetSourceId(), static_cast<int>(files.size()));
}

void Machine::GetOldestFileNameHandler(GetOldestFileName const& request) {
  std::string const mask = request.GetMask();
  std::string const folder = request.GetPath();
  Validator::ValidatePath(folder);
  Validator::ValidateMask(mask);
  if (ProbeFolder(folder) != Probe::Folder) {
    answers.SendError(request.GetSourceId(), Errors::InvalidArgument);
    return;
  }
  auto const files = FindObjectsInFolder(WithTrailingDivider(folder), mask, false);
  std::string oldest;
  // No match leaves the name empty, and a single match is answered without reading its time. The
  // sizes are tested first because begin() of an empty map must not be dereferenced.
  if (files.size() == 1) oldest = files.front();
  // The map is ordered by creation second, so its first entry is the oldest. With a and b created
  // at second 100 and c at 105 it holds 100 for a and 105 for c, and a is answered, being listed
  // before b.
  if (files.size() > 1) oldest = MakeFileTimeNameMap(files).begin()->second;
  answers.SendGetOldestFileNameAnswer(request.GetSourceId(), oldest);
}

void Machine::GetMostRecentFileNameHandler(GetMostRecentFileName const& request) {
  std::string const mask = request.GetMask();
  std::string const folder = request.GetPath();
  Validator::ValidatePath(folder);
  Validator::ValidateMask(mask);
  // WithTrailingDivider would turn an empty folder into "/" and so search the root. This handler
  // doesn't probe the folder, so the test has to stand here.
  if (folder.empty()) {
    answers.SendError(request.GetSourceId(), Errors::InvalidArgument);
    return;
  }
  // The search stays outside the try block, so its failures reach the asker; only failures while
  // the files' times are compared end in an empty name.
  auto const files = FindObjectsInFolder(WithTrailingDivider(folder), mask, false);
  std::string latest;
  try {
    if (files.size() == 1) latest = files.front();
    // The map's last entry has the latest creation second. If several files share that second, the
    // one listed first is answered, as in GetOldestFileNameHandler.
    if (files.size() > 1) latest = MakeFileTimeNameMap(files).rbegin()->second;
  } catch (std::exception const&) {
    // A file that vanished or whose time cannot be read meanwhile: no name is answered.
    latest.clear();
  }
  answers.SendGetMostRecentFileNameAnswer(request.GetSourceId(), latest);
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
