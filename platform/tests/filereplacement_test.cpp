// Replacing a file's content in a real folder: the new content takes the old one's place
// only when whole, and a failure at any byte (a platform object whose disk fills up, a small
// tmpfs) leaves the old content and nothing else behind.
#include "platform/filereplacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <set>
#include <string>

#include "platform/filesystemplatformapi.h"
#include "platform/tests/tempfolder.h"
#include "testing/namedpipe.h"
#include "testing/shortwrites.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

using PlatformTesting::TempFolder;

class Replacement : public TempFolder {
 protected:
  // The names in a folder of the test's, so that a temporary left behind shows.
  std::set<std::string> Names(std::string const& folder = "") const {
    std::set<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(folder.empty() ? root : root / folder))
      names.insert(entry.path().filename().string());
    return names;
  }
  int Replace(IPlatformApi& files, std::string const& name, std::string const& content) {
    return ReplaceFileContent(files, At(name), content.data(), content.size());
  }

  PlatformApi api;
};

TEST_F(Replacement, TheNewContentTakesTheOldFilesPlaceModeAndAll) {
  Write("old", "old content", 0640);
  Folder("outside");
  Write("outside/target", "target", 0600);
  Link(At("outside/target"), "link");
  EXPECT_EQ(Replace(api, "old", "new"), 0);
  EXPECT_EQ(Read("old"), "new");
  EXPECT_EQ(Mode("old"), 0640u);
  EXPECT_EQ(Replace(api, "fresh", ""), 0);
  EXPECT_EQ(Read("fresh"), "");
  mode_t const mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(Mode("fresh"), 0666u & ~mask);
  // Through a link the file it leads to gets the content; the link stays a link.
  EXPECT_EQ(Replace(api, "link", "through"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(At("link")));
  EXPECT_EQ(Read("outside/target"), "through");
  EXPECT_EQ(Mode("outside/target"), 0600u);
  EXPECT_EQ(Names(), (std::set<std::string>{"fresh", "link", "old", "outside"}));
  EXPECT_EQ(Names("outside"), (std::set<std::string>{"target"}));
}

TEST_F(Replacement, WhatCannotBeReplacedIsRefusedAndLeftAsItWas) {
  Folder("folder");
  Link(At("missing"), "dangling");
  Testing::NamedPipe const pipe(At("pipe"));
  struct Case {
    char const* name;
    std::string path;
    int error;
  } const cases[] = {
      {"a folder", At("folder"), EISDIR},
      {"a link that leads nowhere", At("dangling"), ENOENT},
      {"in a missing folder", At("none/file"), ENOENT},
      {"no name", "", ENOENT},
      {"a name longer than a folder takes", At(std::string(NAME_MAX + 1, 'n')), ENAMETOOLONG},
      // A pipe is written in place, and one without a reader refuses at once.
      {"a pipe nobody reads", At("pipe"), ENXIO},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceFileContent(api, c.path, "x", 1), c.error);
    EXPECT_EQ(Names(), (std::set<std::string>{"dangling", "folder", "pipe"}));
  }
  struct stat st {};
  ASSERT_EQ(::lstat(At("pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A read-only file stays as it is although its folder would take a temporary beside it.
TEST_F(Replacement, AFileTheProcessMayNotWriteIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
  Write("locked", "old", 0444);
  EXPECT_EQ(Replace(api, "locked", "new"), EACCES);
  EXPECT_EQ(Read("locked"), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"locked"});
}

TEST_F(Replacement, AWriteThatRunsOutOfSpaceAtAnyByteKeepsTheOldContent) {
  std::string const content(10000, 'n');
  for (std::size_t allowed : {std::size_t(0), std::size_t(1), std::size_t(4096), content.size() - 1}) {
    SCOPED_TRACE(allowed);
    Write("file", "old content", 0640);
    SmartPointer<Testing::ShortWrites> full;
    full.Attach(new Testing::ShortWrites(allowed));
    EXPECT_EQ(Replace(*full, "file", content), ENOSPC);
    EXPECT_EQ(Read("file"), "old content");
    EXPECT_EQ(Names(), std::set<std::string>{"file"});
  }
  SmartPointer<Testing::ShortWrites> enough;
  enough.Attach(new Testing::ShortWrites(content.size()));
  EXPECT_EQ(Replace(*enough, "file", content), 0);
  EXPECT_EQ(Read("file"), content);
}

TEST_F(Replacement, ADiscardedReplacementLeavesNothing) {
  Write("file", "old");
  FileReplacement replacement;
  ASSERT_EQ(replacement.Begin(api, At("file")), 0);
  EXPECT_EQ(replacement.Write(api, "new", 3), 0);
  EXPECT_EQ(Names().size(), 2u);  // the file and its temporary
  replacement.Discard(api);
  EXPECT_FALSE(replacement.IsOpen());
  EXPECT_EQ(Read("file"), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"file"});
  EXPECT_EQ(replacement.Commit(api), EBADF);
}

TEST_F(Replacement, AFullTmpfsKeepsTheOldContent) {
  Testing::SmallDisk const disk(At("disk"), 1 << 20);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs may be mounted here";
  std::string const old(300 * 1024, 'o');
  Write("disk/file", old);
  Write("disk/filler", std::string(600 * 1024, 'f'));
  EXPECT_EQ(Replace(api, "disk/file", std::string(300 * 1024, 'n')), ENOSPC);
  EXPECT_EQ(Read("disk/file"), old);
  EXPECT_EQ(Names("disk"), (std::set<std::string>{"file", "filler"}));
  // What fits beside the old content replaces it.
  EXPECT_EQ(Replace(api, "disk/file", std::string(50 * 1024, 'n')), 0);
  EXPECT_EQ(Read("disk/file"), std::string(50 * 1024, 'n'));
  EXPECT_EQ(Names("disk"), (std::set<std::string>{"file", "filler"}));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem
