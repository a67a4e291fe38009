#pragma once

// The trees of the file tests that compare what a step leaves, as the test's user and as an
// ordinary one: a folder of one case's own, laid out with owners and modes, and the facts of
// every entry below it afterwards (kind and bytes, mode, owner, links, and whether it is the
// file that was there before), so that a case compares whole trees. Pipes and devices are
// looked at, never opened.
//
// Threading: the test's thread alone.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "testing/temporaryfolder.h"
#include "testing/unprivileged.h"

namespace Corvantis::Framework::Kernel::PlatformTesting {

using Testing::NobodyId;
using Testing::RunAsNobody;

// Who writes: the test process itself (root under CI), or an ordinary user in a child.
enum class Writer { TheTest, Nobody };

inline std::string WriterName(Writer writer) {
  return writer == Writer::TheTest ? "the test's user" : "nobody";
}

// Who owns a file or folder that a case lays out.
enum class Owner { Writer, Root, Other };
inline constexpr uid_t OtherId = 4242;

// One case's tree: a folder of its own that the writer may enter and write, laid out as root
// (or as the test's user) and owned as the case says.
class Tree {
 public:
  explicit Tree(Writer writer)
      : writer(writer == Writer::Nobody && ::geteuid() == 0 ? NobodyId : ::geteuid()) {
    ::chmod(folder.Path().c_str(), 0755);
    Own("", Owner::Writer);
  }

  std::string operator/(std::string const& name) const { return folder / name; }

  void File(std::string const& name, std::string const& bytes, mode_t mode, Owner owner = Owner::Writer) {
    folder.Write(name, bytes);
    Own(name, owner);
    ::chmod((folder / name).c_str(), mode);  // after the owner, which clears a set-user-ID bit
  }
  void Folder(std::string const& name, mode_t mode, Owner owner = Owner::Writer) {
    std::filesystem::create_directories(folder / name);
    Own(name, owner);
    ::chmod((folder / name).c_str(), mode);
  }
  void Mode(std::string const& name, mode_t mode) const { ::chmod((folder / name).c_str(), mode); }
  void HardLink(std::string const& target, std::string const& name) {
    if (::link((folder / target).c_str(), (folder / name).c_str()) != 0) complete = false;
  }
  void SymbolicLink(std::string const& target, std::string const& name) {
    if (::symlink(target.c_str(), (folder / name).c_str()) != 0) complete = false;
  }
  // A named pipe, or a device node (S_IFCHR and its numbers: only root may make one).
  void Node(std::string const& name, mode_t mode, dev_t device = 0) {
    if (::mknod((folder / name).c_str(), mode, device) != 0) complete = false;
  }
  // The user the case is laid out for, who owns what it makes.
  uid_t WriterId() const { return writer; }
  // False when the layout needs rights the test does not have (owners only root may give).
  bool Complete() const { return complete; }

  // Notes which file each entry is, so that Facts can tell a file that stayed from a new one.
  void Remember() {
    for (auto const& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
      before[Relative(entry.path())] = Identity(entry.path().string());
  }
  // Everything below the tree, links not followed: each entry's kind and bytes, mode, owner,
  // number of links and whether it is the file that was there before.
  std::map<std::string, std::string> Facts() const {
    std::map<std::string, std::string> facts;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
      std::string const name = Relative(entry.path());
      struct stat st {};
      ::lstat(entry.path().c_str(), &st);
      std::string fact;
      if (S_ISLNK(st.st_mode)) {
        fact = "link to " + std::filesystem::read_symlink(entry.path()).string();
      } else if (S_ISDIR(st.st_mode)) {
        fact = "folder";
      } else if (S_ISFIFO(st.st_mode)) {
        fact = "pipe";
      } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        fact = "device";
      } else {
        std::string const bytes = folder.Read(name);
        fact = bytes.size() <= 40 ? "\"" + bytes + "\""
                                  : std::to_string(bytes.size()) + " bytes of " + bytes.substr(0, 1);
      }
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
      fact += std::string(" mode ") + mode + " owner " + std::to_string(st.st_uid) + ":" +
              std::to_string(st.st_gid) + " links " + std::to_string(st.st_nlink);
      auto const was = before.find(name);
      if (was == before.end())
        fact += " new";
      else
        fact += was->second == Identity(entry.path().string()) ? " same" : " another";
      facts[name] = fact;
    }
    return facts;
  }

 private:
  static std::string Identity(std::string const& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  }
  std::string Relative(std::filesystem::path const& path) const {
    return path.string().substr(folder.Path().size() + 1);
  }
  void Own(std::string const& name, Owner owner) {
    uid_t const id = owner == Owner::Writer ? writer : owner == Owner::Root ? 0 : OtherId;
    std::string const path = name.empty() ? folder.Path() : folder / name;
    if (::lchown(path.c_str(), id, id) != 0) complete = false;
  }

  Testing::TemporaryFolder const folder{"casetree"};
  uid_t const writer;
  std::map<std::string, std::string> before;
  bool complete = true;
};

// What the writer's step returned: in this process, or in a child as nobody.
inline int RunAs(Writer writer, std::function<int()> const& step) {
  return writer == Writer::TheTest ? step() : RunAsNobody(step);
}

}  // namespace Corvantis::Framework::Kernel::PlatformTesting
