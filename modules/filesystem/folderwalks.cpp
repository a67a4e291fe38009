#include "modules/filesystem/folderwalks.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "kernel/core/exportable.h"
#include "modules/filesystem/errors.h"
#include "modules/filesystem/fileinfo.h"
#include "modules/filesystem/foldernames.h"
#include "modules/filesystem/folderstack.h"
#include "platform/filecopy.h"
#include "platform/foldercontainment.h"
#include "platform/openfolder.h"
#include "platform/paths.h"
#include "platform/platformpointers.h"
#include "platform/search.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

constexpr char RemoveFailed[] = "Could not remove directory";
constexpr char MaskedCopyFailed[] = "Could not copy file";
constexpr char TreeCopyFailed[] = "Could  not copy file";

// How many folders a tree copy descends below the folder it copies, each holding descriptors
// meanwhile; a deeper source fails the copy rather than the process.
constexpr std::size_t MaxCopyDepth = 256;

bool IsFolder(WIN32_FIND_DATAA const& record) {
  return (record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
// A link that leads nowhere (or into a loop of links), which a search describes as the link
// itself: neither a file nor a folder.
bool LeadsNowhere(WIN32_FIND_DATAA const& record) {
  return !IsFolder(record) && (record.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
bool IsDotName(std::string const& name) {
  return !name.empty() && name[0] == '.';
}

template <class Failure = CFileSystemFailureException>
[[noreturn]] void Fail(char const* text) {
  Validator::ThrowExceptionByLastError<Failure>(text);
}

// Before a tree copy descends below depth folders.
void CheckCopyDepth(std::size_t depth) {
  if (depth < MaxCopyDepth) return;
  errno = ENAMETOOLONG;
  Fail(EnumerationFailed);
}

// -- the walks that delete --

// Deletes what the folder holds that matches mask, depth first; with mask "*" every folder
// goes after its content.
void DeleteContent(OpenFolder top, std::string const& mask) {
  bool const removeFolders = mask == "*";
  FolderStack stack;
  if (!stack.Enter(std::move(top), {}, mask)) {
    StartCheck();  // nothing matched: nothing to delete
    return;
  }
  while (!stack.Empty()) {
    std::string name;
    if (!stack.Next(name)) {
      std::string const done = stack.Leave();
      if (stack.Empty() || !removeFolders) continue;
      ClearLastError();
      if (!stack.Current().RemoveFolder(done))
        Validator::ThrowExceptionIfLastErrorIsNot<CFileSystemFailureException>(ERROR_FILE_NOT_FOUND,
                                                                               RemoveFailed);
      continue;
    }
    OpenFolder const& folder = stack.Current();
    if (IsDotName(name)) continue;
    struct stat st;
    if (!folder.Look(name, st)) continue;  // gone since it was read
    if (!S_ISDIR(st.st_mode)) {
      folder.RemoveEntry(name);  // a link goes as the link itself; a failure shows at the folder's removal
      continue;
    }
    ClearLastError();
    OpenFolder sub = folder.Child(name);
    if (!sub.IsOpen()) {
      // A link or a file that took the folder's place since it was looked at goes as itself.
      if (errno == ELOOP || errno == ENOTDIR)
        folder.RemoveEntry(name);
      else
        StartCheck();
      continue;
    }
    if (!stack.Enter(std::move(sub), name, mask)) StartCheck();
  }
}

// Whether name of folder is a file to a deletion by mask: a link to a folder and a link that
// leads nowhere are folder-like to a search, and stay; a link to a file goes as the link.
bool IsFileToDelete(OpenFolder const& folder, std::string const& name) {
  struct stat st;
  if (!folder.Look(name, st) || S_ISDIR(st.st_mode)) return false;
  if (!S_ISLNK(st.st_mode)) return true;
  return folder.LookThrough(name, st) && !S_ISDIR(st.st_mode);
}

// Deletes the files of folder matching mask; the number deleted.
int DeleteMatchingFiles(OpenFolder const& folder, std::string const& mask) {
  int count = 0;
  FolderNames names(folder, mask);
  if (!names.Started()) StartCheck();  // nothing matched
  for (std::string name; names.Next(name);) {
    if (IsDotName(name)) continue;
    if (IsFileToDelete(folder, name) && folder.RemoveEntry(name)) ++count;
  }
  return count;
}

// -- the tree copy --

// A source folder, the target folder its copy goes to, and the source's names.
struct CopyLevel {
  OpenFolder from;
  OpenFolder to;
  FolderNames names;
};

// What a tree copy may not enter, so that it ends: a folder it has open already (through a
// bind mount or a link back up), and through a link a folder of the source or the target
// tree, or one above either.
class CopyBounds {
 public:
  // trees: the source and the target tree, for the life of the object.
  explicit CopyBounds(FolderContainment& trees) : trees(trees) {}

  bool Refuses(OpenFolder const& folder, bool throughLink, std::vector<CopyLevel> const& levels) {
    FileIdentity const identity = folder.Identity();
    for (CopyLevel const& level : levels)
      if (level.from.Identity() == identity || level.to.Identity() == identity) return true;
    if (!throughLink) return false;
    return trees.IsAbove(identity) || trees.Holds(folder);
  }

  // A target folder that the copy reads from.
  static bool IsRead(OpenFolder const& target, std::vector<CopyLevel> const& levels) {
    for (CopyLevel const& level : levels)
      if (level.from.Identity() == target.Identity()) return true;
    return false;
  }

 private:
  FolderContainment& trees;
};

// The target folder name of parent, made when missing; a link in its place is never entered.
OpenFolder MakeTargetFolder(OpenFolder const& parent, std::string const& name) {
  if (!parent.MakeFolder(name) && errno != EEXIST) throw CNotExistException();
  ClearLastError();
  OpenFolder folder = parent.Child(name);
  if (folder.IsOpen()) return folder;
  if (errno == ELOOP) throw InvalidArgumentException();  // it would take the copy where it leads
  throw CNotExistException();
}

// The folder the copy of source goes to, opened as the target names it, an existing link
// followed once; never source itself or a folder inside it, however it is reached (links,
// bind mounts of the source or of a folder in it), refused before anything is written.
// inSource holds the source tree alone.
OpenFolder OpenCopyTarget(std::string target, FolderContainment& inSource) {
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  std::string const name = target.substr(target.rfind('/') + 1);
  auto existing = [&](OpenFolder folder) {
    if (!folder.IsOpen()) throw CNotExistException();
    if (inSource.Holds(folder)) throw InvalidArgumentException();
    return folder;
  };
  if (name.empty() || name == "." || name == "..") return existing(OpenFolder::Following(target));
  OpenFolder const parent = OpenFolder::Following(Paths::FolderOf(target));
  if (!parent.IsOpen()) throw CNotExistException();
  if (inSource.Holds(parent)) throw InvalidArgumentException();
  struct stat st;
  if (parent.Look(name, st)) {
    if (S_ISLNK(st.st_mode)) return existing(parent.ChildFollowing(name));
    if (S_ISDIR(st.st_mode)) return existing(parent.Child(name));
  }
  return MakeTargetFolder(parent, name);
}

// The folder name of from, a link followed, for the copy to descend into.
OpenFolder OpenSourceFolder(OpenFolder const& from, std::string const& name, bool& throughLink) {
  OpenFolder folder = from.Child(name);
  throughLink = !folder.IsOpen() && errno == ELOOP;
  if (throughLink) folder = from.ChildFollowing(name);
  return folder;
}

}  // namespace

void RecursiveAttributes(std::string const& folder, unsigned long attributes, std::string const& mask) {
  ClearLastError();
  OpenFolder top = OpenFolder::Named(folder);
  if (!top.IsOpen()) Fail(StartFailed);
  FolderStack stack;
  if (!stack.Enter(std::move(top), {}, mask))
    Fail(StartFailed);  // a search that matches nothing does not start
  while (!stack.Empty()) {
    std::string name;
    if (!stack.Next(name)) {
      stack.Leave();
      continue;
    }
    if (IsDotName(name)) continue;
    HeldEntry const entry(stack.Current(), name);
    if (!entry.IsHeld()) {
      if (errno == ENOENT) continue;  // gone since it was read
      Fail(EnumerationFailed);
    }
    if (entry.IsLink()) continue;  // what it leads to lies outside the tree
    mode_t const permissions = entry.Status().st_mode & 07777;
    mode_t const wanted = PermissionsWith(permissions, static_cast<DWORD>(attributes));
    ClearLastError();
    if (wanted != permissions && !entry.SetPermissions(wanted)) Fail(EnumerationFailed);
    if (!entry.IsFolder()) continue;
    OpenFolder sub = entry.AsFolder();
    if (!sub.IsOpen()) Fail(StartFailed);
    if (!stack.Enter(std::move(sub), name, "*")) Fail(StartFailed);
  }
}

void RecursiveDeleteDirectory(std::string const& folder, bool removeSelf, std::string const& mask) {
  ClearLastError();
  OpenFolder parent, top;
  std::string self;
  if (removeSelf) {
    // Held by its parent, so that the folder removed at the end is the one emptied.
    parent = OpenFolder::ParentOfNamed(folder, self);
    if (parent.IsOpen()) top = parent.Child(self);
  } else {
    top = OpenFolder::Named(folder);
  }
  if (top.IsOpen())
    DeleteContent(std::move(top), mask);
  else
    StartCheck();
  if (!removeSelf || !parent.IsOpen()) return;
  ClearLastError();
  if (!parent.RemoveFolder(self))
    Validator::ThrowExceptionIfLastErrorIsNot<CFileSystemFailureException>(ERROR_FILE_NOT_FOUND,
                                                                           RemoveFailed);
}

int RecursiveDeleteFilesByMask(std::string const& folder, std::string const& mask, bool recursive) {
  ClearLastError();
  OpenFolder top = OpenFolder::Named(folder);
  if (!top.IsOpen()) {
    StartCheck();
    return 0;
  }
  int count = DeleteMatchingFiles(top, mask);
  if (!recursive) return count;
  FolderStack stack;
  if (!stack.Enter(std::move(top), {}, "*")) Fail(StartFailed);
  while (!stack.Empty()) {
    std::string name;
    if (!stack.Next(name)) {
      stack.Leave();
      continue;
    }
    OpenFolder const& folder = stack.Current();
    struct stat st;
    if (IsDotName(name) || !folder.Look(name, st) || !S_ISDIR(st.st_mode)) continue;
    ClearLastError();
    OpenFolder sub = folder.Child(name);
    if (!sub.IsOpen()) {
      if (errno != ELOOP && errno != ENOTDIR) StartCheck();  // a link in its place is left alone
      continue;
    }
    count += DeleteMatchingFiles(sub, mask);
    if (!stack.Enter(std::move(sub), name, "*")) Fail(StartFailed);
  }
  return count;
}

bool CopyFilesMasked(std::string const& source, std::string const& target, std::string const& mask,
                     bool skipFolders, bool skipFiles) {
  PatternSearch walk(SimplePathApply(source, mask), FindExInfoBasic);
  if (!walk.Started()) return false;
  do {
    WIN32_FIND_DATAA const& entry = walk.Entry();
    // A link that leads nowhere is a reparse point to the search: nothing to copy.
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || (skipFiles && !IsFolder(entry)) ||
        (skipFolders && IsFolder(entry)) || (!skipFolders && IsDotName(walk.Name())))
      continue;
    // What is no folder is copied as what it leads to; a pipe or a device fails the copy,
    // after the files copied before it.
    std::string const from = SimplePathApply(source, walk.Name());
    std::string const to = SimplePathApply(target, walk.Name());
    ClearLastError();
    if (!FileSystem::Platform->CopyFileA(from.c_str(), to.c_str(), FALSE)) Fail(MaskedCopyFailed);
  } while (walk.Next());
  EndCheck();
  return true;
}

void RecursiveCopyDirectory(std::string const& source, std::string const& target) {
  ClearLastError();
  OpenFolder from = OpenFolder::Following(source);
  if (!from.IsOpen()) Fail(StartFailed);
  FolderContainment trees({&from});
  OpenFolder to = OpenCopyTarget(target, trees);
  trees.Add(to);
  CopyBounds bounds(trees);
  std::vector<CopyLevel> levels;
  FolderNames names(from, "*");
  if (!names.Started()) Fail(StartFailed);
  levels.push_back({std::move(from), std::move(to), std::move(names)});
  while (!levels.empty()) {
    CopyLevel& level = levels.back();
    std::string name;
    if (!level.names.Next(name)) {
      levels.pop_back();
      continue;
    }
    if (IsDotName(name)) continue;
    struct stat st;
    ClearLastError();
    if (!level.from.LookThrough(name, st)) {
      int const reason = errno;
      if (!level.from.Look(name, st)) continue;  // gone since it was read
      errno = reason;                            // a link that leads nowhere: nothing to copy
      Fail(TreeCopyFailed);
    }
    if (!S_ISDIR(st.st_mode)) {
      ClearLastError();
      if (!CopyFileAt(level.from.Descriptor(), name.c_str(), level.to.Descriptor(), name, false))
        Fail(TreeCopyFailed);
      continue;
    }
    ClearLastError();
    bool throughLink = false;
    OpenFolder sub = OpenSourceFolder(level.from, name, throughLink);
    if (!sub.IsOpen()) Fail(StartFailed);
    if (bounds.Refuses(sub, throughLink, levels)) {
      errno = ELOOP;  // refused before anything of it is copied: the copy would never end
      Fail(TreeCopyFailed);
    }
    CheckCopyDepth(levels.size());
    OpenFolder subTarget = MakeTargetFolder(level.to, name);
    if (CopyBounds::IsRead(subTarget, levels)) {
      errno = ELOOP;
      Fail(TreeCopyFailed);
    }
    FolderNames subNames(sub, "*");
    if (!subNames.Started()) Fail(StartFailed);
    levels.push_back({std::move(sub), std::move(subTarget), std::move(subNames)});
  }
}

std::list<std::string> FindObjectsInFolder(std::string const& folder, std::string const& mask, bool folders) {
  std::list<std::string> found;
  PatternSearch walk(SimplePathApply(folder, mask), FindExInfoStandard);
  if (!walk.Started()) {
    StartCheck();
    return found;
  }
  do {
    // A link that leads nowhere is neither of the two.
    if (IsDotName(walk.Name()) || LeadsNowhere(walk.Entry()) || IsFolder(walk.Entry()) != folders) continue;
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
