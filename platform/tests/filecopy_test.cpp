// The whole-file copy in a real folder, as the test's user and as an ordinary one: a copy
// writes its target in place, so an existing target keeps its inode, hard links and owner and
// takes the source's bytes and, where the writer may set them, its permission bits under the
// umask; a new target is made with those bits. After every case the whole tree is compared
// with what the case expects, and a full disk leaves it as it was. A copy killed part-way
// leaves nothing but its target.
#include "platform/filecopy.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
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

// What a case expects of the target after a copy by root and by nobody.
struct Outcome {
  int error;         // of the copy
  char const* mode;  // the target's after a copy that succeeded; nullptr: as it was
};

struct CopyCase {
  char const* name;
  mode_t umask;
  // Lays the case out, the source "src" included; the target's path.
  std::function<std::string(Tree&)> layout;
  Outcome root, nobody;
  std::vector<char const*> sameFile;  // other names of the target's file
  bool onSmallDisk = false;           // "disk" is a full tmpfs of 1 MiB
  char const* through = nullptr;      // the name the copy is given, when not the target's
};

std::string const CopySourceBytes = "source";
std::string const LargeCopySource(512 * 1024, 'n');

// A fact of the file (casetree.h) with other bytes and mode.
std::string WithBytesAndMode(std::string fact, std::string const& bytes, char const* mode) {
  std::string const shown = bytes.size() <= 40
                                ? "\"" + bytes + "\""
                                : std::to_string(bytes.size()) + " bytes of " + bytes.substr(0, 1);
  size_t const modeAt = fact.find(" mode ");
  fact.replace(0, modeAt, shown);
  if (mode) fact.replace(fact.find(" mode ") + 6, 4, mode);
  return fact;
}

CopyCase const CopyCases[] = {
    {"a new target, umask 022",
     022,
     [](Tree& t) { return t.File("src", CopySourceBytes, 0777), "new"; },
     {0, "0755"},
     {0, "0755"},
     {}},
    {"a new target, umask 077",
     077,
     [](Tree& t) { return t.File("src", CopySourceBytes, 0755), "new"; },
     {0, "0700"},
     {0, "0700"},
     {}},
    {"a new target of a set-user-ID source",
     022,
     [](Tree& t) { return t.File("src", CopySourceBytes, 04755), "new"; },
     {0, "4755"},
     {0, "4755"},
     {}},
    {"an existing target with a hard link",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0640);
       t.File("f", "old", 0666, Owner::Root);
       t.HardLink("f", "twin");
       return "f";
     },
     {0, "0640"},
     {0, nullptr},
     {"twin"}},
    {"another owner's target in a shared folder",
     077,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.Folder("shared", 01777, Owner::Root);
       t.File("shared/f", "old", 0666, Owner::Other);
       return "shared/f";
     },
     {0, "0600"},
     {0, nullptr},
     {}},
    {"a set-user-ID target",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.File("s", "old", 04777, Owner::Other);
       return "s";
     },
     {0, "0644"},
     {0, "0777"},
     {}},  // the system drops the bit when another user writes
    {"a writable target in a folder the writer may not write",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.Folder("locked", 0755, Owner::Root);
       t.File("locked/f", "old", 0666, Owner::Root);
       t.Mode("locked", 0555);
       return "locked/f";
     },
     {0, "0644"},
     {0, nullptr},
     {}},
    {"a new target in a folder the writer may not write",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.Folder("locked", 0555, Owner::Root);
       return "locked/new";
     },
     {0, "0644"},
     {EACCES, nullptr},
     {}},
    {"a symbolic link to the target",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0600);
       t.Folder("outside", 0755);
       t.File("outside/target", "old", 0644);
       t.SymbolicLink("outside/target", "link");
       return "outside/target";  // what the copy onto "link" writes
     },
     {0, "0600"},
     {0, "0600"},
     {},
     false,
     "link"},
    {"a device through a link",
     022,
     [](Tree& t) {
       t.File("src", CopySourceBytes, 0644);
       t.SymbolicLink("/dev/null", "null");
       return "null";
     },
     {EINVAL, nullptr},
     {EINVAL, nullptr},
     {}},  // neither opened nor removed
    {"a full disk",
     022,
     [](Tree& t) {
       t.File("src", LargeCopySource, 0644);
       t.File("disk/f", std::string(100 * 1024, 'o'), 0666, Owner::Root);
       t.File("disk/filler", std::string(800 * 1024, 'f'), 0644, Owner::Root);
       return "disk/f";
     },
     {ENOSPC, nullptr},
     {ENOSPC, nullptr},
     {},
     true},
};

// Root and nobody copy; the facts after are those before with the target's file changed.
void CopiesWriteTheirTargetInPlace(Writer writer) {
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
    }
    std::string const target = c.layout(tree);
    if (!tree.Complete()) {
      std::printf("[ SKIPPED  ] %s: the layout needs root\n", c.name);
      continue;
    }
    std::string const named = c.through ? c.through : target;
    std::string const bytes = c.onSmallDisk ? LargeCopySource : CopySourceBytes;
    tree.Remember();
    Facts expected = tree.Facts();
    struct statvfs before {};
    ::statvfs((tree / (c.onSmallDisk ? "disk" : "")).c_str(), &before);
    Outcome const& outcome = writer == Writer::TheTest || ::geteuid() != 0 ? c.root : c.nobody;
    int const error = RunAs(writer, [&] {
      mode_t const old = ::umask(c.umask);
      int const result =
          CopyWholeFile((tree / "src").c_str(), (tree / named).c_str(), false, LinkAtName::Follow) ? 0
                                                                                                   : errno;
      ::umask(old);
      return result;
    });
    ASSERT_NE(error, -1) << "the copy did not run as " << WriterName(writer);
    EXPECT_EQ(error, outcome.error);
    if (error == 0) {
      auto const was = expected.find(target);
      if (was == expected.end()) {
        uid_t const id = tree.WriterId();
        expected[target] = "\"" + bytes + "\" mode " + outcome.mode + " owner " + std::to_string(id) + ":" +
                           std::to_string(id) + " links 1 new";
      } else {
        was->second = WithBytesAndMode(was->second, bytes, outcome.mode);
        for (char const* other : c.sameFile)
          expected[other] = WithBytesAndMode(expected[other], bytes, outcome.mode);
      }
    }
    EXPECT_EQ(tree.Facts(), expected);
    if (c.onSmallDisk) {
      struct statvfs after {};
      ::statvfs((tree / "disk").c_str(), &after);
      EXPECT_EQ(after.f_bfree, before.f_bfree) << "the room reserved before the disk ran full is given back";
    }
  }
}

TEST(FileCopy, WritesItsTargetInPlace) {
  CopiesWriteTheirTargetInPlace(Writer::TheTest);
}

TEST(FileCopy, WritesItsTargetInPlaceForAnOrdinaryUser) {
  CopiesWriteTheirTargetInPlace(Writer::Nobody);
}

// A sparse source copied over an old file of other bytes: where the source has holes, the
// target reads zeros, not the old bytes that lay there, and is as long as the source.
TEST(FileCopy, TheHolesOfASparseSourceClearTheOldBytesBeneathThem) {
  Testing::TemporaryFolder const folder("sparsecopy");
  std::string const source = folder / "source", target = folder.Write("target", std::string(3 << 20, 'o'));
  int const fd = ::open(source.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
  ASSERT_EQ(::pwrite(fd, "tail", 4, (2 << 20) - 4), 4);  // a hole of almost 2 MiB between
  ::close(fd);
  struct stat before {};
  ::stat(target.c_str(), &before);
  ASSERT_TRUE(CopyWholeFile(source.c_str(), target.c_str(), false, LinkAtName::Follow))
      << std::strerror(errno);
  std::string const copied = folder.Read("target");
  std::string expected(2 << 20, '\0');
  expected.replace(0, 4, "head");
  expected.replace(expected.size() - 4, 4, "tail");
  EXPECT_TRUE(copied == expected) << "a copy of " << copied.size() << " bytes, "
                                  << std::count(copied.begin(), copied.end(), 'o') << " of them old";
  struct stat after {};
  ::stat(target.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

// A copy killed at a random moment, again and again, leaves the source and at most its target
// in the folder, never a file of its own beside them. On tmpfs where the machine has it, so
// that the rounds stay short.
TEST(FileCopy, AKilledCopyLeavesNothingButItsTarget) {
  std::string const base = std::filesystem::is_directory("/dev/shm")
                               ? "/dev/shm"
                               : std::filesystem::temp_directory_path().string();
  std::string folder = base + "/corvantis-killedcopy-XXXXXX";
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  std::string const source = folder + "/source", target = folder + "/target";
  {
    std::vector<char> block(1 << 20);
    FILE* file = std::fopen(source.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < 100; ++i) {
      std::fill(block.begin(), block.end(), static_cast<char>(i + 1));  // no holes anywhere
      ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), file), block.size());
    }
    ASSERT_EQ(std::fclose(file), 0);
  }
  std::mt19937 random(std::random_device{}());
  int killed = 0;
  for (int round = 0; round < 20; ++round) {
    pid_t const child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(CopyWholeFile(source.c_str(), target.c_str(), false, LinkAtName::Follow) ? 0 : 1);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::set<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
      names.insert(entry.path().filename());
    names.erase("target");
    EXPECT_EQ(names, std::set<std::string>{"source"}) << "round " << round;
    if (WIFSIGNALED(status)) ++killed;
  }
  std::printf("%d of 20 copies killed part-way\n", killed);
  EXPECT_EQ(std::filesystem::file_size(source), 100u << 20);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem
