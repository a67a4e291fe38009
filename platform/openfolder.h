#pragma once

// Folders held open by their descriptors, for walks that another process cannot race. Once a
// walk holds a folder, every name it reads, looks at, opens, creates or removes is taken
// relative to that folder, never by a path looked up again: a link or another folder put in
// place of one of its folders meanwhile cannot take the walk anywhere else. (What `rm -r`
// does: resolve the named folder once, then descend by openat(O_NOFOLLOW | O_DIRECTORY) and
// remove by unlinkat relative to the parent.)
//
//   OpenFolder tree = OpenFolder::Named("work/sub/..");   // "work", resolved once
//   for (each name a search of tree.SearchPath() + "/*" gives) {   // no /proc needed
//     struct stat st;
//     if (tree.Look(name, st) && S_ISDIR(st.st_mode)) {
//       OpenFolder sub = tree.Child(name);   // ELOOP when a link took the folder's place
//       ...
//     }
//   }
//
// A folder is opened in one of two ways: never as a link (Named, Child), for the walks that
// delete or change, or as the system opens it, links followed (Following, ChildFollowing),
// for what a copy reads and the folder a copy writes into as named. Identity() tells two
// folders apart by device and inode, so that a folder reached twice (a bind mount, a link
// back) is known whatever its path; WithAncestors gives the folders above one, and
// platform/foldercontainment.h tells whether one lies inside a tree, across mounts.
//
// Failures are reported as the C library does: a folder that does not open is !IsOpen() with
// errno set; the calls that return bool leave errno set when they return false.
//
// Threading: an object belongs to one thread at a time; separate objects are independent.

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::FileSystem {

// What tells one file from every other on the machine, whatever path reaches it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(FileIdentity const&) const = default;
};
FileIdentity IdentityOf(struct stat const& st);

class OpenFolder {
 public:
  // How far a folder may be used: to read its entries, or only to reach and change what it
  // holds (O_PATH: search permission on the way is enough).
  enum class Access { Read, Reach };

  OpenFolder() = default;
  OpenFolder(OpenFolder&& other) noexcept;
  OpenFolder& operator=(OpenFolder&& other) noexcept;
  OpenFolder(OpenFolder const&) = delete;
  OpenFolder& operator=(OpenFolder const&) = delete;
  ~OpenFolder();

  // The folder that path names, its "." and ".." applied to the text once, before anything
  // is opened (an empty path is the working folder): the folder above it is opened as the
  // system opens it, links on the way followed, and the folder itself never through a link
  // (ELOOP when a link has its name, ENOTDIR when something else does). Applying ".." to the
  // text is right where no ".." follows a link, which the path guard makes sure of; a link
  // that takes such a place after the guard looked is not followed either.
  static OpenFolder Named(std::string const& path, Access access = Access::Read);
  // The folder above the one path names, as Named opens it, and the name of that one in it
  // ("." or ".." when path ends in them, and for the root "." in the root).
  static OpenFolder ParentOfNamed(std::string const& path, std::string& name);
  // The folder path leads to as the system opens it, links followed.
  static OpenFolder Following(std::string const& path, Access access = Access::Read);
  // The folder of this one called name, never through a link: ELOOP when name is a link,
  // ENOTDIR when it is no folder.
  OpenFolder Child(std::string const& name, Access access = Access::Read) const;
  // The folder of this one called name, or the folder a link of that name leads to.
  OpenFolder ChildFollowing(std::string const& name) const;
  // The folder above this one, by its "..", open to read: the folder that holds this one now
  // (above the root of a mount, the folder that holds the mount point).
  OpenFolder Parent() const;

  bool IsOpen() const { return descriptor >= 0; }
  int Descriptor() const { return descriptor; }
  FileIdentity Identity() const { return identity; }

  // The path by which a search of the platform object reads this very folder, whatever has
  // its name now: the system's name of the descriptor, "/proc/self/fd/N", which the
  // platform's search reads through the descriptor itself, with or without /proc
  // (platform/search.h). Empty when no folder is open.
  std::string SearchPath() const;
  // Another descriptor of the same folder (the same access), or !IsOpen() with errno.
  OpenFolder Duplicate() const;

  // What name is (a link is not followed) or what it leads to (followed).
  bool Look(std::string const& name, struct stat& st) const;
  bool LookThrough(std::string const& name, struct stat& st) const;
  // unlinkat of name: a file, a link or anything else but a folder; a folder (empty).
  bool RemoveEntry(std::string const& name) const;
  bool RemoveFolder(std::string const& name) const;
  // mkdirat of name, under the process's umask; an existing name is EEXIST.
  bool MakeFolder(std::string const& name) const;

  // This folder and every folder above it (by ".." up to the root).
  std::vector<FileIdentity> WithAncestors() const;
  // Calls visit with this folder (its identity and a descriptor of it, open for the call) and
  // then with each folder above it, up to the root, until visit returns true: 1 then, 0 at
  // the root, -1 when a folder above cannot be reached (errno set).
  int ClimbUp(std::function<bool(FileIdentity identity, int folder)> const& visit) const;

 private:
  friend class HeldEntry;
  // Adopts an open descriptor of a folder (-1, errno kept, for none).
  explicit OpenFolder(int descriptor);
  void Close();

  int descriptor = -1;
  FileIdentity identity;
};

// An entry of an open folder held by a descriptor of its own (O_PATH), a link never followed:
// what is looked at and what is changed is that one entry, whatever takes its name meanwhile.
class HeldEntry {
 public:
  HeldEntry(OpenFolder const& folder, std::string const& name);
  HeldEntry(HeldEntry const&) = delete;
  HeldEntry& operator=(HeldEntry const&) = delete;
  ~HeldEntry();

  // false (errno set, ENOENT when the name is gone) when the entry could not be held.
  bool IsHeld() const { return descriptor >= 0; }
  struct stat const& Status() const {
    return status;
  }
  bool IsLink() const { return S_ISLNK(status.st_mode); }
  bool IsFolder() const { return S_ISDIR(status.st_mode); }

  // Gives the held entry (never a link) the permission bits mode.
  bool SetPermissions(mode_t mode) const;
  // The held entry, a folder, opened to read.
  OpenFolder AsFolder() const;

 private:
  int descriptor = -1;
  struct stat status {};
};

}  // namespace Corvantis::Framework::Kernel::FileSystem
