// Renames and moves that keep or replace what has the new name, in a real folder: the rename
// that refuses by itself, the one by hand that file systems without RENAME_NOREPLACE get, and
// a move to another file system. Whatever is refused leaves both names as they were.
#include "platform/moves.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/tests/tempfolder.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

using PlatformTesting::TempFolder;

class Moves : public TempFolder {
 protected:
  // A file "a", a folder "d" holding "x", and the names that a rename may or may not take.
  void Lay() {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    Write("a", "from a");
    Folder("d");
    Write("d/x", "in d");
    Write("taken", "taken");
    Folder("emptyFolder");
    Link("missing", "dangling");
  }
  // What a name holds now: a file's bytes, "folder" or "link", "" when nothing is there.
  std::string Holds(std::string const& name) const {
    auto const status = std::filesystem::symlink_status(At(name));
    if (status.type() == std::filesystem::file_type::not_found) return "";
    if (std::filesystem::is_symlink(status)) return "link";
    if (std::filesystem::is_directory(status)) return "folder";
    return Read(name);
  }
};

TEST_F(Moves, ARenameThatKeepsRefusesEveryTakenNameAndOneThatReplacesTakesIt) {
  using Rename = int (*)(int, char const*, int, char const*);
  struct Case {
    char const* name;
    char const* from;
    char const* to;
    int error;  // 0: renamed
    char const* toAfter;
  } const cases[] = {
      {"a file to a free name", "a", "b", 0, "from a"},
      {"a file onto a file", "a", "taken", EEXIST, "taken"},
      {"a file onto a dangling link", "a", "dangling", EEXIST, "link"},
      {"a file onto an empty folder", "a", "emptyFolder", EEXIST, "folder"},
      {"a folder to a free name", "d", "e", 0, "folder"},
      {"a folder onto an empty folder", "d", "emptyFolder", EEXIST, "folder"},
      {"a folder onto a file", "d", "taken", EEXIST, "taken"},
      {"nothing", "none", "b", ENOENT, ""},
  };
  Rename const keeping[] = {
      [](int from, char const* a, int to, char const* b) {
        return RenameEntry(from, a, to, b, Existing::Keep);
      },
      &RenameKeepingByHand,
  };
  for (Rename const rename : keeping) {
    for (Case const& c : cases) {
      SCOPED_TRACE(c.name);
      Lay();
      std::string const fromBefore = Holds(c.from);
      errno = 0;
      int const result = rename(AT_FDCWD, At(c.from).c_str(), AT_FDCWD, At(c.to).c_str());
      EXPECT_EQ(result == 0 ? 0 : errno, c.error);
      EXPECT_EQ(Holds(c.to), c.toAfter);
      EXPECT_EQ(Holds(c.from), c.error == 0 ? "" : fromBefore);
      if (c.error == 0 && c.toAfter == std::string("folder")) {
        EXPECT_EQ(Read(std::string(c.to) + "/x"), "in d");
      }
    }
  }
  Lay();
  ASSERT_EQ(RenameEntry(AT_FDCWD, At("a").c_str(), AT_FDCWD, At("taken").c_str(), Existing::Replace), 0);
  EXPECT_EQ(Holds("taken"), "from a");
  EXPECT_EQ(Holds("a"), "");
}

// A name that a second thread gives a file of its own whenever the name is free, while the
// renames that keep run over and over: each rename either took the free name or was refused
// and left the other file there, so every file of the other side is found where it was made.
// (A rename that tested the name first and renamed then would replace some of them.) No
// timing test: how often each side wins is not looked at.
TEST_F(Moves, ARenameThatKeepsNeverReplacesANameThatAppearsMeanwhile) {
  using Rename = int (*)(int, char const*, int, char const*);
  Rename const keeping[] = {
      [](int from, char const* a, int to, char const* b) {
        return RenameEntry(from, a, to, b, Existing::Keep);
      },
      &RenameKeepingByHand,
  };
  constexpr int Rounds = 1000;
  int const folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  auto const read = [&](char const* name) {
    int const file = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    char bytes[32];
    ssize_t const count = file < 0 ? 0 : ::read(file, bytes, sizeof bytes);
    if (file >= 0) ::close(file);
    return std::string(bytes, count > 0 ? static_cast<size_t>(count) : 0);
  };
  for (Rename const rename : keeping) {
    std::atomic<bool> stop{false};
    std::atomic<int> created{0};
    int found = 0;
    // Moved aside in one step before it is read, so that what the other side links meanwhile
    // is never removed uncounted.
    auto const takeAway = [&] {
      if (::renameat(folder, "target", folder, "taken") != 0) return;
      if (read("taken").rfind("other ", 0) == 0) ++found;
      ::unlinkat(folder, "taken", 0);
    };
    // The other side's file is written whole first, then linked under the name, which it gets
    // only while the name is free.
    std::thread other([&] {
      while (!stop.load()) {
        int const file = ::openat(folder, "next", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file < 0) continue;
        std::string const content = "other " + std::to_string(created.load());
        bool const written =
            ::write(file, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        ::close(file);
        if (written && ::linkat(folder, "next", folder, "target", 0) == 0) ++created;
        ::unlinkat(folder, "next", 0);
      }
    });
    int refused = 0;
    for (int round = 0; round < Rounds; ++round) {
      std::string const mine = "mine " + std::to_string(round);
      Write("source", mine);
      takeAway();  // the name is free just before the rename, unless the other side is quicker
      if (rename(folder, "source", folder, "target") == 0) {
        EXPECT_EQ(read("target"), mine);
      } else {
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(read("source"), mine);
        ++refused;
      }
    }
    stop.store(true);
    other.join();
    takeAway();
    EXPECT_EQ(found, created.load()) << "a file of the other side was replaced";
    EXPECT_GT(refused, 0);
  }
  ::close(folder);
}

// To another file system a file moves as a copy whose source is removed; with Keep a taken
// name there is kept, with Replace a link there is replaced as a rename would replace it,
// never written through.
TEST_F(Moves, AFileMovesAcrossFileSystemsWithoutReplacing) {
  struct stat here {
  }, there{};
  if (::stat(root.c_str(), &here) != 0 || ::stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second file system to move to";
  Lay();
  std::string const away = "/dev/shm/" + root.filename().string();
  std::filesystem::create_directory(away);
  std::ofstream(away + "/taken") << "there";
  errno = 0;
  EXPECT_FALSE(MoveEntry(At("a").c_str(), (away + "/taken").c_str(), Existing::Keep));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(Holds("a"), "from a");
  EXPECT_TRUE(MoveEntry(At("a").c_str(), (away + "/new").c_str(), Existing::Keep)) << std::strerror(errno);
  EXPECT_EQ(Holds("a"), "");
  std::ifstream in(away + "/new");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "from a");
  std::ofstream(away + "/victim") << "victim";
  std::filesystem::create_symlink(away + "/victim", away + "/link");
  std::filesystem::create_symlink(away + "/nowhere", away + "/dangling");
  for (char const* name : {"link", "dangling"}) {
    SCOPED_TRACE(name);
    std::ofstream(At("b")) << "from b";
    EXPECT_TRUE(MoveEntry(At("b").c_str(), (away + "/" + name).c_str(), Existing::Replace))
        << std::strerror(errno);
    EXPECT_FALSE(std::filesystem::is_symlink(away + "/" + name));
    std::ifstream moved(away + "/" + name);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(moved), std::istreambuf_iterator<char>()), "from b");
  }
  std::ifstream victim(away + "/victim");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), std::istreambuf_iterator<char>()), "victim");
  std::filesystem::remove_all(away);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem
