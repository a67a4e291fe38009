#pragma once

// Whether a folder lies inside a tree, judged by device and inode whatever path leads there:
// through symbolic links, through a bind mount of the tree's root and through a bind mount of
// any folder below it. A folder lies inside a tree when it, or a folder above it, is the
// tree's root.
//
// The folders above a folder are those ".." reaches from it, which are those that the stat of
// each step of its resolved path gives too. At the root of a mount, though, ".." leaves the
// mount for the folder above its mount point: seen from above, a bind mount of a folder from
// inside the tree looks like any other folder. So each mount root met on the way up that is
// not one of the folders above that tree's root (as "/" is) is looked for among the tree's own
// folders. Those are read once per object, by descriptors, never through a link, into the file
// systems mounted inside the tree too (a bind mount of one of those is inside the tree as
// well), each folder once, at most 256 deep; a folder the process may not read is passed
// over. Most checks meet no such mount root and read nothing of the tree.
//
//   FolderContainment inSource({&source});
//   if (inSource.Holds(targetParent)) refuse();   // the copy would write into what it reads
//
// Threading: an object belongs to one thread at a time; it holds descriptors of its own of
// the trees' roots.

#include <vector>

#include "platform/openfolder.h"

namespace Corvantis::Framework::Kernel::FileSystem {

class FolderContainment {
 public:
  explicit FolderContainment(std::vector<OpenFolder const*> const& roots);
  FolderContainment(FolderContainment const&) = delete;
  FolderContainment& operator=(FolderContainment const&) = delete;

  // One more tree, whose root is root.
  void Add(OpenFolder const& root);

  // Whether folder is one of the roots or lies inside one. true also where that cannot be
  // told (a folder above it cannot be reached): refusing is what keeps a walk finite.
  bool Holds(OpenFolder const& folder);
  // Whether identity is one of the roots or a folder above one.
  bool IsAbove(FileIdentity identity) const;

 private:
  struct Tree {
    OpenFolder root;
    std::vector<FileIdentity> above;  // the root and every folder above it
    bool read = false;
    std::vector<FileIdentity> folders;  // below the root, sorted, once read
  };

  // Whether the folder identity is one of the folders below the tree's root.
  static bool IsBelow(Tree& tree, FileIdentity identity);

  std::vector<Tree> trees;
};

}  // namespace Corvantis::Framework::Kernel::FileSystem
