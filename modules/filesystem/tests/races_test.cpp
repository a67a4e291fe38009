// The walks, the copies and the renames against another process that changes the tree while
// they run, played by a second thread: it swaps a folder of the tree for a symbolic link to
// {o} and back, swaps a device node, a link to a file in {o} or a hard link of it in at the
// names a copy reads and writes, or creates the name that a rename or move is about to give.
// Whatever the timing, the walks never reach {o}, the copies never open a device nor write
// what lies in {o}, and the renames never replace a file; how each race ends (which answer,
// what is left in the tree) depends on the timing and is not looked at. This is no timing
// test: the walks and the copies run a few thousand times called directly, and the walks and
// the renames a few hundred times as requests, where each is one bus round trip (the renames
// themselves race a few thousand times in platform/tests/moves_test.cpp).
#include <fcntl.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "modules/filesystem/errors.h"
#include "modules/filesystem/folderwalks.h"
#include "modules/filesystem/tests/fsbus.h"
#include "platform/platformpointers.h"
#include "testing/foldersnapshot.h"

namespace Corvantis::Framework::Kernel::FileSystem::Testing {
namespace {

using Kernel::Testing::FolderSnapshot;

// Runs work on a thread of its own, over and over until the object goes.
class Meddler {
 public:
  template <class Work>
  explicit Meddler(Work work)
      : thread([this, work]() mutable {
          while (!stop.load()) work();
        }) {}
  Meddler(Meddler const&) = delete;
  Meddler& operator=(Meddler const&) = delete;
  ~Meddler() {
    stop.store(true);
    thread.join();
  }

 private:
  std::atomic<bool> stop{false};
  std::thread thread;
};

// {t}/race, a folder whose "sub" (a folder holding a file) and "spare" (a link to {o}) a
// second thread exchanges back and forth in one step each, making again whatever a walk
// removed; and, with swapNamed, {t}/race itself exchanged with {t}/raceLink, a link to {o}.
class SwappedTree {
 public:
  SwappedTree(TemporaryTree const& files, bool swapNamed)
      : race(files.tree + "/race"),
        tree(::open(files.tree.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
        folder(Open(race)),
        swapper([this, &files, swapNamed] {
          if (::mkdirat(folder, "sub", 0755) == 0) {
            int const sub = ::openat(folder, "sub", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
              ::close(::openat(sub, "file", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
              ::close(sub);
            }
          }
          ::symlinkat(files.outside.c_str(), folder, "spare");
          if (swapNamed) ::symlinkat(files.outside.c_str(), tree, "raceLink");
          for (int i = 0; i < 10; ++i) {
            ::renameat2(folder, "sub", folder, "spare", RENAME_EXCHANGE);
            if (swapNamed && i % 3 == 0) ::renameat2(tree, "race", tree, "raceLink", RENAME_EXCHANGE);
          }
        }) {}
  ~SwappedTree() {
    ::close(folder);
    ::close(tree);
  }

  std::string const race;

 private:
  static int Open(std::string const& path) {
    std::filesystem::create_directory(path);
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }

  int const tree;
  int const folder;
  Meddler const swapper;  // last: stopped before the folders close
};

class Races : public ::testing::Test {
 protected:
  TemporaryTree files;
};

TEST_F(Races, AFolderSwappedForALinkIsNeverEnteredByAWalk) {
  constexpr int Rounds = 3000;
  auto const outside = FolderSnapshot(files.outside);
  {
    SwappedTree const swapped(files, true);
    for (int round = 0; round < Rounds; ++round) {
      // A walk that meets a link where it looked for a folder may fail; it never follows it.
      try {
        RecursiveDeleteDirectory(swapped.race, false, "*");
      } catch (FileSystemException const&) {
      }
      try {
        RecursiveAttributes(swapped.race, round % 2 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL, "*");
      } catch (FileSystemException const&) {
      }
    }
  }
  EXPECT_EQ(FolderSnapshot(files.outside), outside);
}

// The opens of one file, whatever name reaches it, as inotify tells them.
class OpensOf {
 public:
  explicit OpensOf(std::string const& path) : events(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (events >= 0) ::inotify_add_watch(events, path.c_str(), IN_OPEN);
  }
  OpensOf(OpensOf const&) = delete;
  OpensOf& operator=(OpensOf const&) = delete;
  ~OpensOf() {
    if (events >= 0) ::close(events);
  }
  // The opens since the last count.
  int Count() const {
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t read; (read = ::read(events, buffer, sizeof buffer)) > 0;)
      for (char const* at = buffer; at < buffer + read;) {
        auto const* event = reinterpret_cast<inotify_event const*>(at);
        if (event->mask & IN_OPEN) ++opens;
        at += sizeof(inotify_event) + event->len;
      }
    return opens;
  }

 private:
  int const events;
};

// A folder for a race of copies, on tmpfs where the machine has one that takes device nodes
// (so that the copies' flushes cost nothing), else in the temporary folder: nodes/dev, a node
// with the numbers of /dev/null whose opens are counted, src/f, the file copied, dst, where it
// goes, and outside/victim, a file no copy may write.
class CopyRaceFolder {
 public:
  CopyRaceFolder() {
    for (std::string const& base :
         {std::string("/dev/shm"), std::filesystem::temp_directory_path().string()}) {
      std::string path = base + "/corvantis-copyrace-XXXXXX";
      if (!std::filesystem::is_directory(base) || !::mkdtemp(path.data())) continue;
      root = path;
      for (char const* folder : {"/nodes", "/src", "/dst", "/outside"})
        std::filesystem::create_directory(root + folder);
      if (::mknod(Device().c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
        why = std::string("no device node may be made here (") + std::strerror(errno) + "): mknod needs root";
        break;
      }
      opens = std::make_unique<OpensOf>(Device());
      ::close(::open(Device().c_str(), O_RDONLY | O_CLOEXEC));
      if (opens->Count() == 1) {
        TemporaryTree::Write(root + "/outside/victim", "victim");
        TemporaryTree::Write(root + "/src/f", "source");
        why.clear();
        return;
      }
      why = "a device node cannot be opened here (a file system mounted nodev?), or inotify tells no opens";
      opens.reset();
      std::filesystem::remove_all(root);
    }
  }
  CopyRaceFolder(CopyRaceFolder const&) = delete;
  CopyRaceFolder& operator=(CopyRaceFolder const&) = delete;
  ~CopyRaceFolder() {
    opens.reset();
    if (!root.empty()) std::filesystem::remove_all(root);
  }

  // Empty when the race can run; else why not.
  std::string const& WhyNot() const { return why; }
  std::string operator/(std::string const& name) const { return root + "/" + name; }
  std::string Device() const { return root + "/nodes/dev"; }
  int Opens() const { return opens->Count(); }

 private:
  std::string root, why;
  std::unique_ptr<OpensOf> opens;
};

// The copies of a file, of a folder and by a pattern while a second thread swaps, at the
// source's name, the device and a link to it, and at the target's name the device, a link to
// the outside file and a hard link of it (every name of the device a link of one node).
TEST(CopyRaces, ACopyNeverOpensADeviceNorWritesOutsideWhateverTakesItsNames) {
  constexpr int Rounds = 3000;
  CopyRaceFolder const race;
  if (!race.WhyNot().empty()) GTEST_SKIP() << race.WhyNot();
  std::string const device = race.Device(), victim = race / "outside/victim";
  auto const outside = FolderSnapshot(race / "outside");
  int const nodes = ::open((race / "nodes").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  int const source = ::open((race / "src").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  int const target = ::open((race / "dst").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  {
    Meddler const swapper([&] {
      ::linkat(nodes, "dev", source, "dev", 0);
      ::symlinkat(device.c_str(), source, "devlink");
      ::linkat(nodes, "dev", target, "dev", 0);
      ::symlinkat(victim.c_str(), target, "link");
      ::linkat(AT_FDCWD, victim.c_str(), target, "hard", 0);
      for (char const* other : {"dev", "link", "hard"}) {
        ::renameat2(source, "f", source, other[0] == 'd' ? "dev" : "devlink", RENAME_EXCHANGE);
        ::renameat2(target, "f", target, other, RENAME_EXCHANGE);
      }
    });
    for (int round = 0; round < Rounds; ++round) {
      // A copy that meets a device or a link where it looked for a file may fail; it never
      // opens the device nor writes where the link leads.
      try {
        if (round % 3 == 0)
          FileSystem::Platform->CopyFileA((race / "src/f").c_str(), (race / "dst/f").c_str(), FALSE);
        else if (round % 3 == 1)
          RecursiveCopyDirectory(race / "src", race / "dst");
        else
          CopyFilesMasked(race / "src", race / "dst", "*", true, false);
      } catch (FileSystemException const&) {
      }
    }
  }
  ::close(target);
  ::close(source);
  ::close(nodes);
  EXPECT_EQ(race.Opens(), 0) << "opens of the device";
  EXPECT_EQ(FolderSnapshot(race / "outside"), outside);
}

TEST_F(FileSystemBus, AFolderSwappedForALinkIsNeverEnteredByARequest) {
  constexpr int Rounds = 300;
  auto const outside = FolderSnapshot(files.outside);
  {
    SwappedTree const swapped(files, false);
    for (int round = 0; round < Rounds; ++round) {
      Answer({Codes::ClearFolder, {Text("*"), Text("{t}/race")}});
      Answer({Codes::SetFolderContentAttributes, {Variant(round % 2 ? 0x1 : 0x80), Text("{t}/race/*")}});
      Answer({Codes::DeleteFiles, {Text("{t}/race"), Text("*"), Variant(true)}});
    }
  }
  EXPECT_EQ(FolderSnapshot(files.outside), outside);
}

std::string ReadAt(int folder, char const* name) {
  int const file = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) return "";
  char bytes[64];
  ssize_t const read = ::read(file, bytes, sizeof bytes);
  ::close(file);
  return read > 0 ? std::string(bytes, static_cast<size_t>(read)) : "";
}

TEST_F(FileSystemBus, ANameThatAppearsWhileAFileIsMovedIsNeverReplaced) {
  constexpr int Rounds = 400;
  std::string const moves = files.tree + "/moves";
  std::filesystem::create_directories(moves + "/into");
  std::filesystem::create_directories(moves + "/from");
  std::filesystem::create_directories(moves + "/others");
  int const folder = ::open(moves.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int const into = ::open((moves + "/into").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int const others = ::open((moves + "/others").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_GE(into, 0);
  ASSERT_GE(others, 0);
  struct Target {
    int folder;
    char const* name;
  } const targets[] = {{folder, "renamed"}, {into, "moved"}};
  std::atomic<int> created{0};
  int seen = 0;
  // A file of the other side, as the target holds it: counted once when it is taken away. It is
  // taken by a rename first, so that a file the other side links in after a look and before a
  // removal is never removed uncounted.
  auto takeAway = [&](Target const& target) {
    if (::renameat(target.folder, target.name, others, "taken") != 0) return;
    if (ReadAt(others, "taken").rfind("other ", 0) == 0) ++seen;
    ::unlinkat(others, "taken", 0);
  };
  {
    // The other side's file is written whole first and then linked under the target's name,
    // which it gets only while that name is free: never a half-written file, never one
    // replaced.
    Meddler const creator([&] {
      for (Target const& target : targets) {
        int const file = ::openat(others, "next", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file < 0) continue;
        std::string const content = "other " + std::to_string(created.load());
        EXPECT_EQ(::write(file, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        ::close(file);
        if (::linkat(others, "next", target.folder, target.name, 0) == 0) ++created;
        ::unlinkat(others, "next", 0);
      }
    });
    for (int round = 0; round < Rounds; ++round) {
      bool const rename = round % 2 == 0;
      Target const& target = targets[rename ? 0 : 1];
      std::string const source = rename ? moves + "/source" : moves + "/from/moved";
      std::string const mine = "mine " + std::to_string(round);
      TemporaryTree::Write(source, mine);
      takeAway(target);
      std::string const answer =
          rename ? Answer({Codes::RenameFile, {Variant(moves + "/renamed"), Variant(source)}})
                 : Answer({Codes::MoveFile, {Variant(moves + "/into"), Variant(source)}});
      SCOPED_TRACE(answer);
      std::string const held = ReadAt(target.folder, target.name);
      if (answer == "Error 2") {
        EXPECT_EQ(held.rfind("other ", 0), 0u) << "the other side's file is kept";
        EXPECT_EQ(TemporaryTree::Read(source), mine);
      } else {
        EXPECT_TRUE(answer == "RenameFileAnswer true true" || answer == "MoveFileAnswer");
        EXPECT_EQ(held, mine);
        EXPECT_FALSE(TemporaryTree::Exists(source));
      }
    }
  }
  for (Target const& target : targets) takeAway(target);
  ::close(others);
  ::close(into);
  ::close(folder);
  EXPECT_GT(created.load(), 0);
  EXPECT_EQ(seen, created.load()) << "every file of the other side was found where it was made";
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem::Testing
