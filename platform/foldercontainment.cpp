#include "platform/foldercontainment.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

// How deep the folders of a tree are read.
constexpr size_t TreeDepthLimit = 256;

// A folder on the way up, and whether it is the root of a mount.
struct UpwardStep {
  FileIdentity identity;
  bool mountRoot = false;
};

// Whether the folder open as descriptor is the root of a mount: true too where the system
// cannot tell, so that such a folder is looked for rather than passed.
bool IsMountRoot(int descriptor) {
  struct statx st;
  if (::statx(descriptor, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_INO, &st) != 0) return true;
  if ((st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) == 0) return true;
  return (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// The folder and each folder above it, up to the root: false when one cannot be reached.
bool Ancestry(OpenFolder const& start, std::vector<UpwardStep>& steps) {
  return start.ClimbUp([&](FileIdentity here, int folder) {
    steps.push_back({here, IsMountRoot(folder)});
    return false;
  }) == 0;
}

bool Contains(std::vector<FileIdentity> const& folders, FileIdentity identity) {
  return std::find(folders.begin(), folders.end(), identity) != folders.end();
}

struct ByIdentity {
  bool operator()(FileIdentity const& one, FileIdentity const& other) const {
    return one.device != other.device ? one.device < other.device : one.inode < other.inode;
  }
};

// The folders below the folder open as root, those of the file systems mounted inside it
// included (a copy walks into them too), each once: a loop of bind mounts is read around once.
std::vector<FileIdentity> FoldersBelow(OpenFolder const& root) {
  std::set<FileIdentity, ByIdentity> found;
  std::vector<DIR*> levels;
  auto open = [&](int folder, char const* name) {
    int const descriptor = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return;
    DIR* const stream = ::fdopendir(descriptor);
    if (stream)
      levels.push_back(stream);
    else
      ::close(descriptor);
  };
  open(root.Descriptor(), ".");
  while (!levels.empty()) {
    dirent const* entry = ::readdir(levels.back());
    if (!entry) {
      ::closedir(levels.back());
      levels.pop_back();
      continue;
    }
    if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    int const folder = ::dirfd(levels.back());
    struct stat st;
    if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
    FileIdentity const identity = IdentityOf(st);
    if (!found.insert(identity).second) continue;
    if (levels.size() < TreeDepthLimit) open(folder, entry->d_name);
  }
  return {found.begin(), found.end()};
}

}  // namespace

FolderContainment::FolderContainment(std::vector<OpenFolder const*> const& roots) {
  for (OpenFolder const* root : roots) Add(*root);
}

void FolderContainment::Add(OpenFolder const& root) {
  Tree tree;
  tree.root = root.Duplicate();
  tree.above = root.WithAncestors();
  trees.push_back(std::move(tree));
}

bool FolderContainment::IsAbove(FileIdentity identity) const {
  for (Tree const& tree : trees)
    if (Contains(tree.above, identity)) return true;
  return false;
}

bool FolderContainment::Holds(OpenFolder const& folder) {
  std::vector<UpwardStep> steps;
  if (!Ancestry(folder, steps)) return true;
  for (Tree const& tree : trees)
    for (UpwardStep const& step : steps)
      if (step.identity == tree.root.Identity()) return true;
  for (Tree& tree : trees)
    for (UpwardStep const& step : steps)
      if (step.mountRoot && !Contains(tree.above, step.identity) && IsBelow(tree, step.identity)) return true;
  return false;
}

bool FolderContainment::IsBelow(Tree& tree, FileIdentity identity) {
  if (!tree.read) {
    tree.folders = FoldersBelow(tree.root);
    tree.read = true;
  }
  return std::binary_search(tree.folders.begin(), tree.folders.end(), identity, ByIdentity());
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
