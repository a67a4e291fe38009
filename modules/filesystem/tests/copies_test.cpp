// Folder copies over a real bus, as they read through links: a link to a folder is followed
// unless it leads back into what the copy reads or writes (or above either), a folder reached
// twice through a bind mount is not copied again, and a copy into itself is refused at once
// however its target is reached, a bind mount of one of its folders included. Each refused
// copy ends at once, with nothing nested. And the walks, called directly where there is no
// /proc, and a copy killed part-way again and again.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "modules/filesystem/errors.h"
#include "modules/filesystem/folderwalks.h"
#include "modules/filesystem/tests/fsbus.h"
#include "platform/filecopy.h"
#include "platform/wintypes.h"
#include "testing/foldersnapshot.h"
#include "testing/ordinaryuser.h"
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
  Kernel::Testing::RerunAsOrdinaryUser();  // as the user nobody too, then here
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
// same, and every copy opens its source and names its new file: each walk runs in a mount
// namespace whose /proc is an empty tmpfs, as root and as an ordinary user.
TEST_F(WalksOnTheirOwn, TheWalksNeedNoProc) {
  Kernel::Testing::RerunAsOrdinaryUser();  // as the user nobody too, then here
  std::string const tree = files.tree, copy = files.root + "/copies/tree";
  int const result = Kernel::Testing::RunWithPrivateMounts([&]() -> int {
    if (::mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") != 0) return Kernel::Testing::NoMountNamespace;
    struct stat st;
    if (::stat("/proc/self/fd", &st) == 0) return 1;
    try {
      RecursiveCopyDirectory(tree, copy);
      if (TemporaryTree::Read(copy + "/sub/deeper/d.txt") != "delta") return 2;
      RecursiveCopyDirectory(tree, copy);  // over the copy, its read-only file too: new files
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

// A folder on tmpfs where the machine has one, so that the rounds below stay short.
class KilledCopies : public ::testing::Test {
 protected:
  static constexpr int Blocks = 100;  // of 1 MiB, each of its own byte: no holes anywhere

  void SetUp() override {
    std::string const base = std::filesystem::is_directory("/dev/shm")
                                 ? "/dev/shm"
                                 : std::filesystem::temp_directory_path().string();
    folder = base + "/corvantis-killedcopy-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    copies = folder + "/copies";
    std::filesystem::create_directory(copies);
    std::vector<char> block(1 << 20);
    FILE* file = std::fopen(Source().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < Blocks; ++i) {
      std::fill(block.begin(), block.end(), static_cast<char>(i + 1));
      ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), file), block.size());
    }
    ASSERT_EQ(std::fclose(file), 0);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string Source() const { return folder + "/source"; }
  std::string Target() const { return copies + "/target"; }
  // Whether the target holds the whole source: its length, and the first and last byte of
  // every block.
  bool HoldsTheSource() const {
    int const file = ::open(Target().c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    bool whole = file >= 0 && ::fstat(file, &st) == 0 && st.st_size == static_cast<off_t>(Blocks) << 20;
    for (int i = 0; whole && i < Blocks; ++i) {
      char first = 0, last = 0;
      off_t const at = static_cast<off_t>(i) << 20;
      whole = ::pread(file, &first, 1, at) == 1 && ::pread(file, &last, 1, at + (1 << 20) - 1) == 1 &&
              first == static_cast<char>(i + 1) && last == first;
    }
    if (file >= 0) ::close(file);
    return whole;
  }

  std::string folder, copies;
};

// A copy of 100 MB over an old file, killed at a random moment of its run, twenty times, half
// of them with the new file unnamed and half under its temporary name: the target's name holds
// the old file or the whole new one, beside it is at most the one temporary that the file docs
// name, and a ClearFolder of the folder leaves it empty.
TEST_F(KilledCopies, LeaveTheOldFileOrTheNewOneAndATemporaryThatAClearingRemoves) {
  auto const start = std::chrono::steady_clock::now();
  ASSERT_TRUE(CopyWholeFile(Source().c_str(), Target().c_str(), false)) << std::strerror(errno);
  auto const whole =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  std::regex const temporary("target\\.copy-[A-Za-z0-9]{6}");
  std::mt19937 random(std::random_device{}());
  int killed = 0, old = 0, temporaries = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TemporaryTree::Write(Target(), "old");
    PendingFileKind const kind = round % 2 ? PendingFileKind::Named : PendingFileKind::UnnamedWherePossible;
    pid_t const child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(CopyWholeFile(Source().c_str(), Target().c_str(), false, kind) ? 0 : 1);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (whole.count() * 6 / 5 + 1)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) ++killed;
    if (std::filesystem::file_size(Target()) == 3 && TemporaryTree::Read(Target()) == "old")
      ++old;
    else
      EXPECT_TRUE(HoldsTheSource()) << "the target is neither the old file nor the new one";
    std::set<std::string> others;
    for (auto const& entry : std::filesystem::directory_iterator(copies))
      if (entry.path().filename() != "target") others.insert(entry.path().filename());
    EXPECT_LE(others.size(), 1u);
    for (std::string const& name : others) EXPECT_TRUE(std::regex_match(name, temporary)) << name;
    temporaries += static_cast<int>(others.size());
    RecursiveDeleteDirectory(copies, false, "*");
    EXPECT_TRUE(std::filesystem::is_empty(copies));
  }
  std::printf("%d of 20 copies killed part-way; %d left the old file, %d a temporary\n", killed, old,
              temporaries);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem::Testing
