#include "modules/filesystem/folderstack.h"

#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "modules/filesystem/errors.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

// Ends the walk with the reason error.
[[noreturn]] void FailWith(int error) {
  errno = error;
  Validator::ThrowExceptionByLastError<CFileSystemFailureException>(EnumerationFailed);
}

}  // namespace

std::size_t FolderStack::IdentityHash::operator()(FileIdentity const& identity) const {
  return std::hash<unsigned long long>()(static_cast<unsigned long long>(identity.inode)) ^
         (std::hash<unsigned long long>()(static_cast<unsigned long long>(identity.device)) << 1);
}

bool FolderStack::Enter(OpenFolder folder, std::string name, std::string mask) {
  FileIdentity const identity = folder.Identity();
  if (onStack.count(identity)) FailWith(ELOOP);  // the walk would never end
  FolderNames names(folder, mask);
  if (!names.Started()) return false;
  onStack.insert(identity);
  levels.push_back({identity, std::move(name), std::move(mask), std::move(folder), std::move(names), {}});
  LetGoAboveWindow();
  return true;
}

void FolderStack::LetGoAboveWindow() {
  if (levels.size() - firstOpen <= MaxOpenFolders) return;
  Level& highest = levels[firstOpen++];
  highest.names.reset();
  highest.folder = OpenFolder();
}

bool FolderStack::Next(std::string& name) {
  Level& level = levels.back();
  if (!level.names) ReadAgain(level);
  return level.names->Next(name);
}

void FolderStack::ReadAgain(Level& level) {
  level.names.emplace(level.folder, level.mask);
  if (!level.names->Started()) {
    StartCheck();  // nothing left that matches
    return;
  }
  // Gone, the name was removed: what came before it is done, and is read again only where
  // it stayed.
  struct stat st;
  std::string const after = std::move(level.resumeAfter);
  if (after.empty() || !level.folder.Look(after, st)) return;
  std::string name;
  do {
    // Its folder read to its end without it: the name was moved meanwhile.
    if (!level.names->Next(name)) FailWith(ESTALE);
  } while (name != after);
}

std::string FolderStack::Leave() {
  Level& left = levels.back();
  if (levels.size() >= 2 && firstOpen == levels.size() - 1) {
    Level& above = levels[levels.size() - 2];
    ClearLastError();
    OpenFolder parent = left.folder.Parent();
    if (!parent.IsOpen()) FailWith(errno);
    if (parent.Identity() != above.identity) FailWith(ESTALE);  // moved elsewhere meanwhile
    above.folder = std::move(parent);
    above.resumeAfter = left.name;
    --firstOpen;
  }
  std::string name = std::move(left.name);
  onStack.erase(left.identity);
  levels.pop_back();
  if (firstOpen > levels.size()) firstOpen = levels.size();
  return name;
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
