// The whole-file copy in a real folder, as the test's user and as an ordinary one, with its new
// file made unnamed and under a temporary name: whatever has the target's name, the name gets
// a new file of the copier's with the source's bytes and bits under the umask, or the copy is
// refused with everything as it was. After every case the whole tree is compared with what the
// case expects (kind, bytes, mode, owner, links and whether each entry is the file it was),
// files outside the copy's folder included, so nothing a link or a hard link reaches changes
// and no temporary is left.
#include "platform/filecopy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/tests/casetree.h"
#include "testing/shortwrites.h"
#include "testing/temporaryfolder.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

using PlatformTesting::Owner;
using PlatformTesting::RunAs;
using PlatformTesting::Tree;
using PlatformTesting::Writer;
using PlatformTesting::WriterName;
using Facts = std::map<std::string, std::string>;

// What a case expects after a copy by root or by nobody.
struct Outcome {
  int error;         // of the copy
  char const* mode;  // of the new file, after a copy that succeeded
};

struct CopyCase {
  char const* name;
  mode_t umask;
  // Lays the case out, the source "src" included; the name the copy is given.
  std::function<std::string(Tree&)> layout;
  Outcome root, nobody;
  std::vector<char const*> otherNames = {};  // of the old target's file, which keep its bytes
  bool onSmallDisk = false;                  // "disk" is a full tmpfs of 1 MiB
};

std::string const CopySourceBytes = "source";
std::string const LargeCopySource(512 * 1024, 'n');

// A fact of a file (casetree.h) with one link fewer.
std::string WithOneLinkLess(std::string fact) {
  size_t const at = fact.find(" links ") + 7;
  size_t const end = fact.find(' ', at);
  fact.replace(at, end - at, std::to_string(std::stoi(fact.substr(at, end - at)) - 1));
  return fact;
}

CopyCase const CopyCases[] = {
    {"nothing, umask 022",
     022,
     [](Tree& t) { return t.File("src", CopySourceBytes, 0777), "new"; },
     {0, "0755"},
     {0, "0755"}},
    {"nothing, umask 077",
     077,
     [](Tree& t) { return t.File("src", CopySourceBytes, 0755), "new"; },
     {0, "0700"},
     {0, "0700"}},
    {"nothing, a set-user-ID source",
     022,
     [](Tree& t) { return t.File("src", CopySourceBytes, 04755), "new"; },
     {0, "4755"},
     {0, "4755"}},
    {"a file",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0640);
       t.File("f", "old", 0666);
       return "f";
     },
     {0, "0640"},
     {0, "0640"}},
    {"a file with a hard link outside the copy's folder",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0600);
       t.Folder("outside", 0755, Owner::Root);
       t.File("outside/precious", "precious", 0644, Owner::Root);
       t.HardLink("outside/precious", "f");
       return "f";
     },
     {0, "0600"},
     {0, "0600"},
     {"outside/precious"}},
    {"a file of the longest name a folder takes",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0640);
       t.File(std::string(255, 'n'), "old", 0644);
       return std::string(255, 'n');
     },
     {0, "0640"},
     {0, "0640"}},
    {"another user's file",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0600);
       t.File("f", "theirs", 0644, Owner::Other);
       return "f";
     },
     {0, "0600"},
     {0, "0600"}},
    {"another user's file in a shared folder",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.Folder("shared", 01777, Owner::Root);
       t.File("shared/f", "theirs", 0666, Owner::Other);
       return "shared/f";
     },
     {0, "0644"},
     {EPERM, nullptr}},  // the sticky bit keeps their name theirs
    {"a set-user-ID file",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.File("s", "old", 04777, Owner::Other);
       return "s";
     },
     {0, "0644"},
     {0, "0644"}},
    {"a read-only file an earlier copy left",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0444);
       t.File("f", "old", 0444);
       return "f";
     },
     {0, "0444"},
     {0, "0444"}},
    {"a link to a file outside",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0755);
       t.Folder("outside", 0755, Owner::Root);
       t.File("outside/victim", "victim", 0640, Owner::Root);
       t.SymbolicLink(t / "outside/victim", "link");
       return "link";
     },
     {0, "0755"},
     {0, "0755"}},
    {"a link that leads nowhere",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.Folder("outside", 0777, Owner::Root);
       t.SymbolicLink(t / "outside/missing", "link");
       return "link";
     },
     {0, "0644"},
     {0, "0644"}},
    {"a link to a device",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.SymbolicLink("/dev/null", "null");
       return "null";
     },
     {0, "0644"},
     {0, "0644"}},
    {"a pipe",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.Node("pipe", S_IFIFO | 0666);
       return "pipe";
     },
     {0, "0644"},
     {0, "0644"}},
    {"a device",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.Node("null", S_IFCHR | 0666, ::makedev(1, 3));
       return "null";
     },
     {EINVAL, nullptr},
     {EINVAL, nullptr}},  // neither opened nor removed
    {"a folder",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.Folder("dir", 0755);
       return "dir";
     },
     {EISDIR, nullptr},
     {EISDIR, nullptr}},
    {"a writable file in a folder the writer may not write",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.Folder("locked", 0755, Owner::Root);
       t.File("locked/f", "old", 0666, Owner::Root);
       t.Mode("locked", 0555);
       return "locked/f";
     },
     {0, "0644"},
     {EACCES, nullptr}},
    {"nothing, in a folder the writer may not write",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.Folder("locked", 0555, Owner::Root);
       return "locked/new";
     },
     {0, "0644"},
     {EACCES, nullptr}},
    {"the source itself, by a hard link",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.HardLink("src", "twin");
       return "twin";
     },
     {EINVAL, nullptr},
     {EINVAL, nullptr}},
    {"the source itself, through a link",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.SymbolicLink(t / "src", "link");
       return "link";
     },
     {EINVAL, nullptr},
     {EINVAL, nullptr}},
    {"a file on a full disk",
     022,
     [](Tree& t) {
       t.File("src", LargeCopySource, 0644);
       t.File("disk/f", std::string(100 * 1024, 'o'), 0666);
       t.File("disk/filler", std::string(800 * 1024, 'f'), 0644, Owner::Root);
       return "disk/f";
     },
     {ENOSPC, nullptr},
     {ENOSPC, nullptr},
     {},
     true},
};

// Root and nobody copy; the facts after are those before with the target's name holding a new
// file, and one link fewer for the other names of the file it held.
void CopiesGiveTheTargetsNameANewFile(Writer writer, PendingFileKind kind) {
  for (CopyCase const& c : CopyCases) {
    SCOPED_TRACE(c.name);
    Tree tree(writer);
    std::unique_ptr<Testing::SmallDisk> disk;
    if (c.onSmallDisk) {
      disk = std::make_unique<Testing::SmallDisk>(tree / "disk", 1 << 20);
      if (!disk->Mounted()) {
        std::printf("[ SKIPPED  ] %s: a tmpfs may not be mounted here (mounting needs root)\n", c.name);
        continue;
      }
      ::chown(disk->Folder().c_str(), tree.WriterId(), tree.WriterId());
    }
    std::string const target = c.layout(tree);
    if (!tree.Complete()) {
      std::printf("[ SKIPPED  ] %s: the layout needs root\n", c.name);
      continue;
    }
    std::string const bytes = c.onSmallDisk ? LargeCopySource : CopySourceBytes;
    tree.Remember();
    Facts expected = tree.Facts();
    struct statvfs before {};
    ::statvfs((tree / (c.onSmallDisk ? "disk" : "")).c_str(), &before);
    Outcome const& outcome = writer == Writer::TheTest || ::geteuid() != 0 ? c.root : c.nobody;
    int const error = RunAs(writer, [&] {
      mode_t const old = ::umask(c.umask);
      int const result =
          CopyWholeFile((tree / "src").c_str(), (tree / target).c_str(), false, kind) ? 0 : errno;
      ::umask(old);
      return result;
    });
    ASSERT_NE(error, -1) << "the copy did not run as " << WriterName(writer);
    EXPECT_EQ(error, outcome.error) << std::strerror(error);
    if (error == 0) {
      uid_t const id = tree.WriterId();
      expected[target] = "\"" + bytes + "\" mode " + outcome.mode + " owner " + std::to_string(id) + ":" +
                         std::to_string(id) + " links 1 " + (expected.count(target) ? "another" : "new");
      for (char const* other : c.otherNames) expected[other] = WithOneLinkLess(expected[other]);
    }
    EXPECT_EQ(tree.Facts(), expected);
    if (c.onSmallDisk) {
      struct statvfs after {};
      ::statvfs((tree / "disk").c_str(), &after);
      EXPECT_EQ(after.f_bfree, before.f_bfree) << "the room taken before the disk ran full is given back";
    }
  }
}

TEST(FileCopy, GivesTheTargetsNameANewFile) {
  for (PendingFileKind const kind : {PendingFileKind::UnnamedWherePossible, PendingFileKind::Named}) {
    SCOPED_TRACE(kind == PendingFileKind::Named ? "under a temporary name" : "unnamed");
    CopiesGiveTheTargetsNameANewFile(Writer::TheTest, kind);
  }
}

TEST(FileCopy, GivesTheTargetsNameANewFileForAnOrdinaryUser) {
  for (PendingFileKind const kind : {PendingFileKind::UnnamedWherePossible, PendingFileKind::Named}) {
    SCOPED_TRACE(kind == PendingFileKind::Named ? "under a temporary name" : "unnamed");
    CopiesGiveTheTargetsNameANewFile(Writer::Nobody, kind);
  }
}

// With failIfExists, whatever has the name keeps it, a link that leads nowhere too; a free
// name gets the copy.
TEST(FileCopy, ACopyThatMayNotReplaceTakesOnlyAFreeName) {
  for (PendingFileKind const kind : {PendingFileKind::UnnamedWherePossible, PendingFileKind::Named}) {
    Tree tree(Writer::TheTest);
    tree.File("src", CopySourceBytes, 0644);
    tree.File("f", "old", 0644);
    tree.SymbolicLink(tree / "missing", "dangling");
    tree.Remember();
    Facts expected = tree.Facts();
    for (char const* taken : {"f", "dangling"}) {
      errno = 0;
      EXPECT_FALSE(CopyWholeFile((tree / "src").c_str(), (tree / taken).c_str(), true, kind)) << taken;
      EXPECT_EQ(errno, EEXIST) << taken;
    }
    EXPECT_TRUE(CopyWholeFile((tree / "src").c_str(), (tree / "free").c_str(), true, kind))
        << std::strerror(errno);
    expected["free"] = "\"source\" mode 0644 owner " + std::to_string(::geteuid()) + ":" +
                       std::to_string(::getegid()) + " links 1 new";
    EXPECT_EQ(tree.Facts(), expected);
  }
}

// A sparse source copied over an old file of other bytes: where the source has holes, the
// copy reads zeros, not the old bytes, it is as long as the source and a file of its own.
TEST(FileCopy, TheHolesOfASparseSourceStayHolesOfZeros) {
  Testing::TemporaryFolder const folder("sparsecopy");
  std::string const source = folder / "source", target = folder.Write("target", std::string(3 << 20, 'o'));
  int const fd = ::open(source.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
  ASSERT_EQ(::pwrite(fd, "tail", 4, (2 << 20) - 4), 4);  // a hole of almost 2 MiB between
  ::close(fd);
  struct stat before {};
  ::stat(target.c_str(), &before);
  ASSERT_TRUE(CopyWholeFile(source.c_str(), target.c_str(), false)) << std::strerror(errno);
  std::string const copied = folder.Read("target");
  std::string expected(2 << 20, '\0');
  expected.replace(0, 4, "head");
  expected.replace(expected.size() - 4, 4, "tail");
  EXPECT_TRUE(copied == expected) << "a copy of " << copied.size() << " bytes, "
                                  << std::count(copied.begin(), copied.end(), 'o') << " of them old";
  struct stat after {};
  ::stat(target.c_str(), &after);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_LT(after.st_blocks * 512, 1 << 20) << "the hole was written";
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem
