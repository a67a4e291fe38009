// Trees deeper than any walk keeps folders open for, as a copy, a loop of CreateFolder
// requests or the test itself makes them (10,000 folders deep): the deletions and the other
// walks that change a tree reach the bottom and climb back, holding a bounded number of
// descriptors. A folder moved out of the tree, or one that a link takes the place of, while a
// deletion is below it ends the deletion; what lies outside the tree is never touched.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "modules/filesystem/errors.h"
#include "modules/filesystem/folderstack.h"
#include "modules/filesystem/folderwalks.h"
#include "modules/filesystem/tests/fsbus.h"
#include "platform/filesystemplatformapi.h"
#include "testing/foldersnapshot.h"
#include "testing/privatemounts.h"

namespace Corvantis::Framework::Kernel::FileSystem::Testing {
namespace {

constexpr int Deep = 10000;

// "/d" depth times: the path of a folder of a chain below its top.
std::string Chain(int depth) {
  std::string path;
  for (int level = 0; level < depth; ++level) path += "/d";
  return path;
}

// Makes folder, depth folders "d" nested below it and a file "f" in the deepest; the inode of
// the deepest. Made by descriptors, since its path grows beyond what the system takes.
ino_t MakeChain(std::string const& folder, int depth) {
  std::filesystem::create_directories(folder);
  int current = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level < depth && current >= 0; ++level) {
    ::mkdirat(current, "d", 0755);
    int const below = ::openat(current, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(current);
    current = below;
  }
  struct stat st {};
  ::fstat(current, &st);
  int const file = ::openat(current, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (file >= 0) ::close(file);
  ::close(current);
  return st.st_ino;
}

// How many folders "d" are nested below folder, and the mode of the file "f" in the deepest
// (0 when there is none).
struct ChainEnd {
  int depth = -1;
  unsigned fileMode = 0;
  bool operator==(ChainEnd const&) const = default;
};
ChainEnd EndOfChain(std::string const& folder) {
  ChainEnd end;
  int current = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (current >= 0) {
    ++end.depth;
    int const below = ::openat(current, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (below < 0) {
      struct stat st {};
      if (::fstatat(current, "f", &st, AT_SYMLINK_NOFOLLOW) == 0) end.fileMode = st.st_mode & 07777;
    }
    ::close(current);
    current = below;
  }
  return end;
}

int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] auto const& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// The file system as it is; when a walk starts to read the folder whose inode is deepest,
// meanwhile runs first, once.
class AtTheDeepest : public FileSystem::PlatformApi {
 public:
  AtTheDeepest(ino_t deepest, std::function<void()> meanwhile)
      : deepest(deepest), meanwhile(std::move(meanwhile)) {}

  void* FindFirstFileExA(char const* pattern, _FINDEX_INFO_LEVELS level, void* data,
                         _FINDEX_SEARCH_OPS operation, void* filter, DWORD flags) override {
    int descriptor = -1;
    struct stat st {};
    if (!done && std::sscanf(pattern, "/proc/self/fd/%d/", &descriptor) == 1 &&
        ::fstat(descriptor, &st) == 0 && st.st_ino == deepest) {
      done = true;
      meanwhile();
    }
    return PlatformApi::FindFirstFileExA(pattern, level, data, operation, filter, flags);
  }

  bool done = false;

 private:
  ino_t deepest;
  std::function<void()> meanwhile;
};

class DeepTrees : public FileSystemBus {
 protected:
  std::string const deep = files.root + "/deep";
  std::string const copies = files.root + "/copies";
};

TEST_F(DeepTrees, WhatACopyOfATreeTenThousandDeepLeavesIsRemovedWhole) {
  MakeChain(deep, Deep);
  std::filesystem::create_directory(copies);
  // A copy goes 256 folders deep and fails there, after what it copied.
  EXPECT_EQ(Answer({Codes::CopyFolder, {Text("{t}/../copies"), Text("{t}/../deep")}}), "Error 3");
  EXPECT_EQ(EndOfChain(copies + "/deep").depth, 255);
  EXPECT_EQ(Answer({Codes::DeleteFolder, {Text("{t}/../copies")}}), "DeleteFolderAnswer");
  EXPECT_FALSE(TemporaryTree::Exists(copies));
  EXPECT_EQ(Answer({Codes::DeleteFolder, {Text("{t}/../deep")}}), "DeleteFolderAnswer");
  EXPECT_FALSE(TemporaryTree::Exists(deep));
}

TEST_F(DeepTrees, ATreeMadeByALoopOfCreateFolderIsRemovedWhole) {
  // Each request makes one folder; the loop goes past where walks used to stop.
  std::string path = "{t}/../made";
  for (int level = 0; level < 300; ++level, path += "/d")
    ASSERT_EQ(Answer({Codes::CreateFolder, {Text(path)}}), "CreateFolderAnswer");
  EXPECT_EQ(EndOfChain(files.root + "/made").depth, 299);
  EXPECT_EQ(Answer({Codes::DeleteFolder, {Text("{t}/../made")}}), "DeleteFolderAnswer");
  EXPECT_FALSE(TemporaryTree::Exists(files.root + "/made"));
}

class DeepWalks : public ::testing::Test {
 protected:
  TemporaryTree files;
};

TEST_F(DeepWalks, ADeletionHoldsABoundedNumberOfDescriptorsWhateverTheDepth) {
  ino_t const deepest = MakeChain(files.root + "/deep", 1000);
  int const before = OpenDescriptors();
  int atTheBottom = 0;
  SmartPointer<AtTheDeepest> counting;
  counting.Attach(new AtTheDeepest(deepest, [&] { atTheBottom = OpenDescriptors(); }));
  PlatformSwap const swap(counting);
  RecursiveDeleteDirectory(files.root + "/deep", true, "*");
  EXPECT_TRUE(counting->done);
  EXPECT_LE(atTheBottom - before, static_cast<int>(2 * FolderStack::MaxOpenFolders) + 4);
  EXPECT_FALSE(TemporaryTree::Exists(files.root + "/deep"));
}

TEST_F(DeepWalks, AFolderLetGoIsReadOnFromWhereTheWalkLeftIt) {
  // Chains side by side below a folder that the walks let go while they are down any of them.
  int const depth = static_cast<int>(FolderStack::MaxOpenFolders) + 10;
  std::string const top = files.root + "/three";
  for (char const* name : {"/a", "/b", "/c"}) MakeChain(top + name, depth);
  RecursiveAttributes(top, FILE_ATTRIBUTE_READONLY, "*");
  for (char const* name : {"/a", "/b", "/c"}) EXPECT_EQ(EndOfChain(top + name).fileMode, 0444u);
  RecursiveAttributes(top, FILE_ATTRIBUTE_NORMAL, "*");
  EXPECT_EQ(RecursiveDeleteFilesByMask(top, "f", true), 3);
  for (char const* name : {"/a", "/b", "/c"}) EXPECT_EQ(EndOfChain(top + name), (ChainEnd{depth, 0}));
  RecursiveDeleteDirectory(top, false, "*");
  EXPECT_TRUE(std::filesystem::is_empty(top));
}

// A bind mount of the tree inside itself would take a deletion down for ever: entering the
// tree again ends it, in a mount namespace of the test's own.
TEST_F(DeepWalks, ADeletionThatWouldEnterAFolderItIsInAlreadyEnds) {
  std::string const tree = files.tree;
  std::filesystem::create_directory(tree + "/sub/again");
  int const result = Kernel::Testing::RunWithPrivateMounts([&] {
    if (::mount(tree.c_str(), (tree + "/sub/again").c_str(), nullptr, MS_BIND, nullptr) != 0)
      return Kernel::Testing::NoMountNamespace;
    try {
      RecursiveDeleteDirectory(tree, false, "*");
    } catch (CFileSystemFailureException const&) {
      return 0;
    } catch (...) {
      return 2;
    }
    return 1;
  });
  if (result == Kernel::Testing::NoMountNamespace)
    GTEST_SKIP() << "this machine gives no mount namespace, not even in a user namespace";
  EXPECT_EQ(result, 0) << "1: the deletion answered success, 2: another failure";
  EXPECT_EQ(TemporaryTree::Read(files.outside + "/keep.txt"), "keep");
}

TEST_F(DeepWalks, AFolderMovedOrSwappedForALinkAboveADeletionEndsItOutsideTheTreeUntouched) {
  struct Row {
    char const* name;
    // What another process does while the deletion reads the deepest folder.
    std::function<void(std::string const& tree, std::string const& outside)> meanwhile;
    std::vector<std::string> changedOutside;
    std::string kept;  // below the tree
  };
  Row const rows[] = {
      {"the tenth folder moved out of the tree",
       [](std::string const& tree, std::string const& outside) {
         std::filesystem::rename(tree + Chain(10), outside + "/moved");
       },
       {"+{o}/moved"},
       Chain(9)},
      {"the first folder swapped for a link to outside the tree",
       [](std::string const& tree, std::string const& outside) {
         std::filesystem::rename(tree + "/d", tree + "/x");
         std::filesystem::create_directory_symlink(outside, tree + "/d");
       },
       {},
       "/d"},
  };
  int const depth = static_cast<int>(FolderStack::MaxOpenFolders) + 40;
  std::string const tree = files.root + "/chain";
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(tree);
    std::filesystem::remove_all(files.outside + "/moved");
    SmartPointer<AtTheDeepest> interfering;
    interfering.Attach(new AtTheDeepest(MakeChain(tree, depth), [&] { row.meanwhile(tree, files.outside); }));
    PlatformSwap const swap(interfering);
    auto const changes = Kernel::Testing::ChangesIn({{"{o}", files.outside}}, [&] {
      EXPECT_THROW(RecursiveDeleteDirectory(tree, true, "*"), FileSystemException);
    });
    EXPECT_TRUE(interfering->done);
    EXPECT_EQ(changes, row.changedOutside);
    EXPECT_TRUE(TemporaryTree::Exists(tree + row.kept));
  }
  EXPECT_EQ(TemporaryTree::Read(files.outside + "/keep.txt"), "keep");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem::Testing
