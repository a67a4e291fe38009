// Folders held by descriptors on a real tree: work/ with links into a sibling outside/. What
// each way of opening reaches, how a folder is told from another by device and inode (a bind
// mount of a folder is that folder), and that a held entry is changed as itself, never as
// what a link leads to.
#include "platform/openfolder.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/tests/tempfolder.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

using PlatformTesting::TempFolder;

class Folders : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    Folder("work/sub/deeper");
    Folder("outside/inner");
    Write("work/file", "f");
    Write("outside/keep", "keep", 0640);
    Link("../outside", "work/out");
    Link("../outside/keep", "work/keeplink");
  }
  FileIdentity IdentityAt(std::string const& name) const {
    struct stat st {};
    ::stat(At(name).c_str(), &st);
    return IdentityOf(st);
  }
};

TEST_F(Folders, EachWayOfOpeningReachesWhatItSays) {
  enum class Way { Named, Following, Child, ChildFollowing };
  struct Case {
    char const* name;
    Way way;
    char const* path;     // for a child, the child's name in work
    char const* reached;  // nullptr: the open fails with error
    int error;
  } const cases[] = {
      {"a path, its dots applied first", Way::Named, "work/sub/deeper/../..", "work", 0},
      {"a path through a link", Way::Named, "work/out/inner", "outside/inner", 0},
      {"a path that names a link", Way::Named, "work/out", nullptr, ELOOP},
      {"a path that names a link, a dot behind", Way::Named, "work/out/.", nullptr, ELOOP},
      {"a missing path", Way::Named, "work/none", nullptr, ENOENT},
      {"a file", Way::Named, "work/file", nullptr, ENOTDIR},
      {"followed", Way::Following, "work/out", "outside", 0},
      {"a child", Way::Child, "sub", "work/sub", 0},
      {"a link as a child", Way::Child, "out", nullptr, ELOOP},
      {"a file as a child", Way::Child, "file", nullptr, ENOTDIR},
      {"a link followed as a child", Way::ChildFollowing, "out", "outside", 0},
  };
  OpenFolder const work = OpenFolder::Following(At("work"));
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    errno = 0;
    OpenFolder const folder = c.way == Way::Named       ? OpenFolder::Named(At(c.path))
                              : c.way == Way::Following ? OpenFolder::Following(At(c.path))
                              : c.way == Way::Child     ? work.Child(c.path)
                                                        : work.ChildFollowing(c.path);
    if (c.reached) {
      ASSERT_TRUE(folder.IsOpen()) << std::strerror(errno);
      EXPECT_EQ(folder.Identity(), IdentityAt(c.reached));
    } else {
      EXPECT_FALSE(folder.IsOpen());
      EXPECT_EQ(errno, c.error);
    }
  }
}

// What a search reads by a held folder's path is that folder, also once its name leads
// somewhere else.
TEST_F(Folders, ASearchPathLeadsToTheHeldFolderWhateverHasItsName) {
  for (OpenFolder::Access access : {OpenFolder::Access::Read, OpenFolder::Access::Reach}) {
    Folder("held/sub");
    OpenFolder const held = OpenFolder::Named(At("held"), access);
    ASSERT_TRUE(held.IsOpen());
    std::filesystem::rename(At("held"), At("moved"));
    Link("outside", "held");
    std::string const path = held.SearchPath();
    ASSERT_FALSE(path.empty()) << "no /proc here";
    std::set<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(path)) names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"sub"}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(IdentityOf(st), IdentityAt("moved"));
    std::filesystem::remove(At("held"));
    std::filesystem::remove_all(At("moved"));
  }
  EXPECT_EQ(OpenFolder().SearchPath(), "");
}

TEST_F(Folders, TheFoldersAboveOneGoUpToTheRootAndABindMountIsTheFolderItself) {
  std::vector<FileIdentity> const above = OpenFolder::Following(At("work/sub")).WithAncestors();
  ASSERT_GE(above.size(), 3u);
  EXPECT_EQ(above[0], IdentityAt("work/sub"));
  EXPECT_EQ(above[1], IdentityAt("work"));
  EXPECT_EQ(above.back(), IdentityAt("/"));
  OpenFolder const work = OpenFolder::Following(At("work"));
  OpenFolder const again = work.Duplicate();
  ASSERT_TRUE(again.IsOpen());
  EXPECT_NE(again.Descriptor(), work.Descriptor());
  EXPECT_EQ(again.Identity(), work.Identity());

  // A bind mount of work is work, wherever it is mounted.
  Folder("mirror");
  if (::mount(At("work").c_str(), At("mirror").c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "no bind mount here (" << std::strerror(errno) << "): needs root";
  FileIdentity const mirror = OpenFolder::Following(At("mirror")).Identity();
  ::umount2(At("mirror").c_str(), MNT_DETACH);
  EXPECT_EQ(mirror, IdentityAt("work"));
}

TEST_F(Folders, AHeldEntryIsChangedAsItselfAndALinkNever) {
  OpenFolder const work = OpenFolder::Following(At("work"));
  Write("work/unreadable", "u", 0);
  HeldEntry const unreadable(work, "unreadable");
  ASSERT_TRUE(unreadable.IsHeld());
  EXPECT_TRUE(unreadable.SetPermissions(0600)) << "no right to read is needed: " << std::strerror(errno);
  EXPECT_EQ(Mode("work/unreadable"), 0600u);

  HeldEntry const link(work, "keeplink");
  ASSERT_TRUE(link.IsHeld());
  EXPECT_TRUE(link.IsLink());
  errno = 0;
  EXPECT_FALSE(link.SetPermissions(0777));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(Mode("outside/keep"), 0640u);

  // The entry stays the one held when its name is given to another meanwhile.
  HeldEntry const sub(work, "sub");
  ASSERT_TRUE(sub.IsFolder());
  std::filesystem::rename(At("work/sub"), At("work/moved"));
  ASSERT_EQ(::symlink("../outside", At("work/sub").c_str()), 0);
  OpenFolder const reopened = sub.AsFolder();
  ASSERT_TRUE(reopened.IsOpen());
  EXPECT_EQ(reopened.Identity(), IdentityAt("work/moved"));
  EXPECT_TRUE(sub.SetPermissions(0700));
  EXPECT_EQ(Mode("work/moved"), 0700u);
  EXPECT_NE(Mode("outside"), 0700u);

  EXPECT_FALSE(HeldEntry(work, "none").IsHeld());
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem
