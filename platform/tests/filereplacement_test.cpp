// Replacing a file's content in a real folder. The file stays the same file and is left as a
// plain write ("wb") leaves it, links, owner and mode included: every case is laid out twice,
// written once by a plain write and once by the replacement, by the test's own user and by an
// ordinary one, and the two trees compared. A full disk is answered before an old byte is
// overwritten; what cannot be replaced is refused at once.
#include "platform/filereplacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/filesystemplatformapi.h"
#include "platform/tests/casetree.h"
#include "platform/tests/tempfolder.h"
#include "testing/namedpipe.h"
#include "testing/shortwrites.h"
#include "testing/temporaryfolder.h"
#include "testing/unprivileged.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

using PlatformTesting::Owner;
using PlatformTesting::RunAs;
using PlatformTesting::TempFolder;
using PlatformTesting::Tree;
using PlatformTesting::Writer;
using PlatformTesting::WriterName;

int ReplaceWith(IPlatformApi& files, std::string const& path, std::string const& content) {
  return ReplaceFileContent(files, path, content.data(), content.size());
}

// A plain write, which empties the file at its open: what a replacement must leave alike.
int PlainWrite(std::string const& path, std::string const& content) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return errno;
  bool const written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  return std::fclose(file) == 0 && written ? 0 : EIO;
}

struct Case {
  char const* name;
  // Lays the case out and names the path that is written.
  std::function<std::string(Tree&)> layout;
  std::string content;
};

Case const Cases[] = {
    {"a file", [](Tree& t) { return t.File("f", "old content", 0640), "f"; }, "new"},
    {"a hard link sees the new text",
     [](Tree& t) {
       t.File("f", "old", 0644);
       t.HardLink("f", "hard");
       return "f";
     },
     "new text"},
    {"a writable file in a folder the writer may not write",
     [](Tree& t) {
       t.Folder("locked", 0755);
       t.File("locked/f", "old", 0644);
       t.Mode("locked", 0555);
       return "locked/f";
     },
     "new"},
    {"a file of another owner in a shared folder",
     [](Tree& t) {
       t.Folder("shared", 01777, Owner::Root);
       t.File("shared/f", "old", 0666, Owner::Other);
       return "shared/f";
     },
     "new"},
    {"a set-user-ID file", [](Tree& t) { return t.File("s", "old", 04757), "s"; }, "new"},
    {"a symbolic link to the file",
     [](Tree& t) {
       t.Folder("outside", 0755);
       t.File("outside/target", "old", 0600);
       t.SymbolicLink("outside/target", "link");
       return "link";
     },
     "new"},
    {"a file the writer may not write", [](Tree& t) { return t.File("ro", "old", 0444), "ro"; }, "new"},
    {"a missing file", [](Tree&) { return "fresh"; }, "new"},
    {"no content", [](Tree& t) { return t.File("f", "old", 0644), "f"; }, ""},
    {"a 100 KB text over a short one", [](Tree& t) { return t.File("f", "old", 0644), "f"; },
     std::string(100 * 1024, 'n')},
    {"a device through a link",
     [](Tree& t) {
       t.SymbolicLink("/dev/null", "null");
       return "null";
     },
     "new"},
};

class Replacement : public TempFolder {
 protected:
  // The names in a folder of the test's, so that anything left beside the file shows.
  std::set<std::string> Names(std::string const& folder = "") const {
    std::set<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(folder.empty() ? root : root / folder))
      names.insert(entry.path().filename().string());
    return names;
  }
  int Replace(IPlatformApi& files, std::string const& name, std::string const& content) {
    return ReplaceWith(files, At(name), content);
  }

  void LeavesTheFileAsAPlainWriteDoes(Writer writer) {
    for (Case const& c : Cases) {
      SCOPED_TRACE(c.name);
      Tree plain(writer), replaced(writer);
      std::string const path = c.layout(plain);
      c.layout(replaced);
      if (!plain.Complete()) {
        std::printf("[ SKIPPED  ] %s: the layout needs root\n", c.name);
        continue;
      }
      plain.Remember();
      replaced.Remember();
      int const plainError = RunAs(writer, [&] { return PlainWrite(plain / path, c.content); });
      int const error = RunAs(writer, [&] { return ReplaceWith(api, replaced / path, c.content); });
      EXPECT_NE(error, -1) << "the writer did not run as " << WriterName(writer);
      EXPECT_EQ(error, plainError);
      EXPECT_EQ(replaced.Facts(), plain.Facts());
    }
  }

  PlatformApi api;
};

TEST_F(Replacement, LeavesTheFileAsAPlainWriteDoes) {
  LeavesTheFileAsAPlainWriteDoes(Writer::TheTest);
}

TEST_F(Replacement, LeavesTheFileAsAPlainWriteDoesForAnOrdinaryUser) {
  LeavesTheFileAsAPlainWriteDoes(Writer::Nobody);
}

// Root keeps a set-user-ID bit where an ordinary user's write drops it, as the system does
// for every write: the comparison above holds both ways, and here is the bit itself.
TEST_F(Replacement, RootKeepsTheSetUserIdBit) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root keeps the bit of a file it writes";
  Write("s", "old", 04755);
  ASSERT_EQ(Mode("s"), 04755u);
  EXPECT_EQ(Replace(api, "s", "new"), 0);
  EXPECT_EQ(Read("s"), "new");
  EXPECT_EQ(Mode("s"), 04755u);
}

TEST_F(Replacement, AFullDiskIsAnsweredBeforeAnOldByteIsOverwritten) {
  for (Writer writer : {Writer::TheTest, Writer::Nobody}) {
    SCOPED_TRACE(WriterName(writer));
    Tree tree(writer);
    Testing::SmallDisk const disk(tree / "disk", 1 << 20);
    if (!disk.Mounted()) GTEST_SKIP() << "a tmpfs may not be mounted here (mounting needs root)";
    std::string const old(100 * 1024, 'o');
    tree.File("disk/f", old, 0644);
    tree.File("disk/filler", std::string(800 * 1024, 'f'), 0644);
    tree.Remember();
    auto const before = tree.Facts();
    std::string const large(300 * 1024, 'n'), small(50 * 1024, 's');
    EXPECT_EQ(RunAs(writer, [&] { return ReplaceWith(api, tree / "disk/f", large); }), ENOSPC);
    EXPECT_EQ(tree.Facts(), before);
    // What fits, in the room the old content leaves, replaces it in the same file.
    EXPECT_EQ(RunAs(writer, [&] { return ReplaceWith(api, tree / "disk/f", small); }), 0);
    auto after = before;
    after["disk/f"].replace(0, after["disk/f"].find(" mode"), "51200 bytes of s");
    EXPECT_EQ(tree.Facts(), after);
  }
}

// A write that fails after the room was reserved (an I/O error; here a platform object that
// stops taking bytes) is answered, and leaves the file partly new: the new content's first
// bytes over the old, the rest of the old behind them, and nothing beside the file.
TEST_F(Replacement, AWriteThatFailsPartWayIsAnsweredAndLeavesTheFilePartlyNew) {
  std::string const old = "old content", content(10000, 'n');
  for (std::size_t allowed : {std::size_t(0), std::size_t(1), std::size_t(4096), content.size() - 1}) {
    SCOPED_TRACE(allowed);
    Write("file", old, 0640);
    SmartPointer<Testing::ShortWrites> failing;
    failing.Attach(new Testing::ShortWrites(allowed));
    EXPECT_EQ(Replace(*failing, "file", content), ENOSPC);
    EXPECT_EQ(Read("file"), content.substr(0, allowed) + old.substr(std::min(allowed, old.size())));
    EXPECT_EQ(Names(), std::set<std::string>{"file"});
  }
  SmartPointer<Testing::ShortWrites> enough;
  enough.Attach(new Testing::ShortWrites(content.size()));
  EXPECT_EQ(Replace(*enough, "file", content), 0);
  EXPECT_EQ(Read("file"), content);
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
      // No file is made wherever a link points.
      {"a link that leads nowhere", At("dangling"), ENOENT},
      {"in a missing folder", At("none/file"), ENOENT},
      {"no name", "", ENOENT},
      {"a name longer than a folder takes", At(std::string(NAME_MAX + 1, 'n')), ENAMETOOLONG},
      // A pipe is written as it is, and one without a reader refuses at once.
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

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem
