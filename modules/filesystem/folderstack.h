#pragma once

// The folders a deep-first walk of a tree is in, from the folder it started from down to the
// one whose names it reads now: at any depth, with a bounded number of descriptors. Only the
// deepest MaxOpenFolders folders are held open, each with its search; of every folder above
// them the stack keeps only what tells it from any other folder (device and inode), its name
// in the folder above and its mask: memory grows by some two hundred bytes and a name a level.
//
//   FolderStack stack;
//   if (!stack.Enter(OpenFolder::Named(tree), "", "*")) StartCheck();
//   while (!stack.Empty()) {
//     std::string name;
//     if (!stack.Next(name)) { std::string const left = stack.Leave(); ...; continue; }
//     OpenFolder sub = stack.Current().Child(name);   // never through a link
//     if (sub.IsOpen() && !stack.Enter(std::move(sub), name, "*")) StartCheck();
//   }
//
// Leaving a folder whose folder above was let go climbs back to it by the left folder's ".."
// and takes it only when it is the very folder the walk came down from: a folder moved
// elsewhere meanwhile (out of the tree, say) ends the walk with EnumerationFailed before
// anything of the folder its ".." now leads to is read or changed. Back in a folder that was
// let go, the walk reads its names again and goes on after the name of the folder it came back
// from; when that name is gone (the walk removed that folder), from the first name, so that
// only what stayed there is met again. A folder is never entered twice at once: one that is on
// the stack already (a bind mount of a folder above it) ends the walk, so every walk ends.
//
// The stack never follows a link: it enters the folders its caller opened and climbs by "..",
// which names no link.
//
// Threading: an object belongs to one thread.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "modules/filesystem/foldernames.h"
#include "platform/openfolder.h"

namespace Corvantis::Framework::Kernel::FileSystem {

class FolderStack {
 public:
  // The most folders held open at once; each holds two descriptors (the folder and its search).
  static constexpr std::size_t MaxOpenFolders = 64;

  FolderStack() = default;
  FolderStack(FolderStack const&) = delete;
  FolderStack& operator=(FolderStack const&) = delete;

  bool Empty() const { return levels.empty(); }
  // The folders on the stack, the first one entered included.
  std::size_t Depth() const { return levels.size(); }
  // The folder entered last and not left, always open.
  OpenFolder const& Current() const { return levels.back().folder; }

  // Goes down into folder, called name in the current folder (any name for the first), whose
  // names that match mask the walk reads next. false, nothing entered, when the search of its
  // names did not start (the reason in the last error: the platform's "file not found" when
  // nothing matched). Throws EnumerationFailed when folder is one of the folders on the stack.
  bool Enter(OpenFolder folder, std::string name, std::string mask);
  // The next name of the current folder; false when none is left (EndCheck has run).
  bool Next(std::string& name);
  // Goes back up to the folder above the current one, which becomes current, and gives the
  // name the folder left has there (the stack is empty when the first was left). Throws
  // EnumerationFailed, having touched nothing of it, when the folder the left one's ".." leads
  // to is not the one the walk came down from.
  std::string Leave();

 private:
  struct Level {
    FileIdentity identity;
    std::string name;  // in the folder above
    std::string mask;
    OpenFolder folder;                 // closed when let go
    std::optional<FolderNames> names;  // none when let go or not read again yet
    std::string resumeAfter;           // the name to read on from, once read again
  };
  struct IdentityHash {
    std::size_t operator()(FileIdentity const& identity) const;
  };

  // Lets the highest open folder go when more than MaxOpenFolders are open.
  void LetGoAboveWindow();
  // The names of a let-go folder, read again from where the walk left them.
  void ReadAgain(Level& level);

  std::vector<Level> levels;
  std::size_t firstOpen = 0;  // levels from here down are open
  std::unordered_set<FileIdentity, IdentityHash> onStack;
};

}  // namespace Corvantis::Framework::Kernel::FileSystem
