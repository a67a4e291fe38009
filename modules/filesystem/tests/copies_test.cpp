// Folder copies over a real bus, as they read through links: a link to a folder is followed
// unless it leads back into what the copy reads or writes (or above either), a folder reached
// twice through a bind mount is not copied again, and a copy into itself is refused at once
// however its target is reached, a bind mount of one of its folders included. Each refused
// copy ends at once, with nothing nested. And the walks, called directly where there is no
// /proc.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "modules/filesystem/errors.h"
#include "modules/filesystem/folderwalks.h"
#include "modules/filesystem/tests/fsbus.h"
#include "platform/wintypes.h"
#include "testing/foldersnapshot.h"
#include "testing/privatemounts.h"

namespace Corvantis::Framework::Kernel::FileSystem::Testing {
namespace {

using Kernel::Testing::FolderSnapshot;

// A bind mount of one folder on another for the life of the object, where the process may
// mount (root); Mounted() tells whether it is there.
class BindMount {
 public:
  BindMount(std::string const& folder, std::string on) : on(std::move(on)) {
    std::filesystem::create_directories(this->on);
    mounted = ::mount(folder.c_str(), this->on.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }
  BindMount(BindMount const&) = delete;
  BindMount& operator=(BindMount const&) = delete;
  ~BindMount() {
    if (mounted) ::umount2(on.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted; }

 private:
  std::string on;
  bool mounted = false;
};

class Copies : public FileSystemBus {
 protected:
  void SetUp() override {
    FileSystemBus::SetUp();
    std::filesystem::remove(files.tree + "/dangling");  // it has nothing to copy
    std::filesystem::create_directory(files.root + "/copies");
  }
};

TEST_F(Copies, ALinkToAFolderIsFollowedUnlessItLeadsBackIntoTheCopy) {
  struct Row {
    char const* name;
    char const* link;    // made in {t}/sub, named "l"
    char const* answer;  // of CopyFolder {t} into {t}/../copies
  } const rows[] = {
      {"to a folder beside the tree", "{o}", "CopyFolderAnswer"},
      {"to the tree itself", "{t}", "Error 3"},
      {"to a folder of the tree", "{t}/sub/deeper", "Error 3"},
      {"to the folder above the tree", "{t}/..", "Error 3"},
      {"to the root", "/", "Error 3"},
      {"to the folder the copy goes to", "{t}/../copies", "Error 3"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(files.root + "/copies/tree");
    std::filesystem::create_directory_symlink(files.Expand(row.link), files.tree + "/sub/l");
    auto const outside = FolderSnapshot(files.outside);
    EXPECT_EQ(Answer({Codes::CopyFolder, {Text("{t}/../copies"), Text("{t}")}}), row.answer);
    std::filesystem::remove(files.tree + "/sub/l");
    EXPECT_EQ(FolderSnapshot(files.outside), outside);
    // Refused before anything of the link's folder is copied.
    if (std::string(row.answer) != "CopyFolderAnswer") {
      EXPECT_FALSE(TemporaryTree::Exists(files.root + "/copies/tree/sub/l"));
    }
  }
  // The followed link was copied as the folder it leads to.
  std::filesystem::create_directory_symlink(files.outside, files.tree + "/sub/l");
  EXPECT_EQ(Answer({Codes::CopyFolder, {Text("{t}/../copies"), Text("{t}")}}), "CopyFolderAnswer");
  EXPECT_EQ(TemporaryTree::Read(files.root + "/copies/tree/sub/l/keep.txt"), "keep");
  EXPECT_EQ(TemporaryTree::Read(files.root + "/copies/tree/toOutside/keep.txt"), "keep");
  EXPECT_EQ(TemporaryTree::Read(files.root + "/copies/tree/fileLink"), "keep");
}

TEST_F(Copies, ALoopOfLinksBesideTheTreeEnds) {
  std::filesystem::create_directories(files.outside + "/a");
  std::filesystem::create_directory_symlink(files.outside + "/a", files.outside + "/a/again");
  std::filesystem::create_directory_symlink(files.outside + "/a", files.tree + "/sub/loop");
  EXPECT_EQ(Answer({Codes::CopyFolder, {Text("{t}/../copies"), Text("{t}/sub")}}), "Error 3");
  EXPECT_FALSE(TemporaryTree::Exists(files.root + "/copies/sub/loop/again"));
}

// A bind mount of the source where the copy would go is the source: refused at once, where a
// comparison of paths would nest copy after copy.
TEST_F(Copies, ACopyIntoABindMountOfItselfIsRefusedAtOnce) {
  BindMount const mirror(files.tree, files.root + "/mirror");
  if (!mirror.Mounted()) GTEST_SKIP() << "no bind mount here (" << std::strerror(errno) << "): needs root";
  EXPECT_EQ(Answer({Codes::CopyFolder, {Text("{t}/../mirror"), Text("{t}")}}), "Error 4");
  EXPECT_EQ(Answer({Codes::CopyFolder, {Text("{t}/../mirror/sub"), Text("{t}")}}), "Error 4");
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/tree"));
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/sub/tree"));
}

// A bind mount of the source inside the source reaches a folder that the copy has open: that
// copy is refused there, and what it copied before stays.
TEST_F(Copies, AFolderReachedAgainThroughABindMountEndsTheCopy) {
  BindMount const inner(files.tree + "/sub", files.tree + "/sub/deeper/again");
  if (!inner.Mounted()) GTEST_SKIP() << "no bind mount here (" << std::strerror(errno) << "): needs root";
  EXPECT_EQ(Answer({Codes::CopyFolder, {Text("{t}/../copies"), Text("{t}/sub")}}), "Error 3");
  EXPECT_TRUE(TemporaryTree::Exists(files.root + "/copies/sub/deeper"));
  EXPECT_FALSE(TemporaryTree::Exists(files.root + "/copies/sub/deeper/again"));
}

// The walks called directly, each step in a forked child of its own mounts: over a tree with
// no bus, whose threads a fork would leave holding locks the child needs (the allocator's).
class WalksOnTheirOwn : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(files.tree + "/dangling");  // it has nothing to copy
    std::filesystem::create_directory(files.root + "/copies");
  }
  TemporaryTree files;
};

// A bind mount of a folder from inside the source where the copy would go lies inside the
// source, though ".." from it leads elsewhere: refused at once, with nothing written, in a
// mount namespace of the test's own.
TEST_F(WalksOnTheirOwn, ACopyIntoABindMountOfAFolderOfItselfIsRefusedAtOnce) {
  std::string const tree = files.tree, bound = files.root + "/bound";
  std::filesystem::create_directory(bound);
  auto const before = FolderSnapshot(files.tree);
  int const result = Kernel::Testing::RunWithPrivateMounts([&] {
    if (::mount((tree + "/sub").c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return Kernel::Testing::NoMountNamespace;
    int refused = 0;
    for (std::string const& target : {bound + "/tree", bound + "/deeper/tree", bound}) {
      try {
        RecursiveCopyDirectory(tree, target);
      } catch (InvalidArgumentException const&) {
        ++refused;
      } catch (...) {
      }
    }
    return refused;
  });
  if (result == Kernel::Testing::NoMountNamespace)
    GTEST_SKIP() << "this machine gives no mount namespace, not even in a user namespace";
  EXPECT_EQ(result, 3) << "refused copies of three";
  EXPECT_EQ(FolderSnapshot(files.tree), before);
}

// Without /proc, as in many containers and chroots, every walk reads its held folders all the
// same: each walk runs in a mount namespace whose /proc is an empty tmpfs.
TEST_F(WalksOnTheirOwn, TheWalksNeedNoProc) {
  std::string const tree = files.tree, copy = files.root + "/copies/tree";
  int const result = Kernel::Testing::RunWithPrivateMounts([&]() -> int {
    if (::mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") != 0) return Kernel::Testing::NoMountNamespace;
    struct stat st;
    if (::stat("/proc/self/fd", &st) == 0) return 1;
    try {
      RecursiveCopyDirectory(tree, copy);
      if (TemporaryTree::Read(copy + "/sub/deeper/d.txt") != "delta") return 2;
      RecursiveCopyDirectory(tree, copy);  // over the copy: each file written in place
      if (RecursiveDeleteFilesByMask(copy, "*.log", true) != 1) return 3;
      RecursiveAttributes(copy, Kernel::FILE_ATTRIBUTE_READONLY, "*");
      if (TemporaryTree::Mode(copy + "/sub/c.txt") & 0222) return 4;
      if (!CopyFilesMasked(tree + "/sub", copy, "*.txt", true, false)) return 5;
      RecursiveDeleteDirectory(copy + "/sub", false, "*");
      if (TemporaryTree::Exists(copy + "/sub/c.txt") || !TemporaryTree::Exists(copy + "/sub")) return 6;
      RecursiveDeleteDirectory(copy, true, "*");
      if (TemporaryTree::Exists(copy)) return 7;
    } catch (...) {
      return 8;
    }
    return 0;
  });
  if (result == Kernel::Testing::NoMountNamespace)
    GTEST_SKIP() << "this machine gives no mount namespace, not even in a user namespace";
  EXPECT_EQ(result, 0) << "1: /proc still there, 2-7: the step that went wrong, 8: a walk failed";
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem::Testing
