// The folder walks and the comparisons called directly on the tree of fstesting.h: what each
// walk visits, skips, changes and returns, and that no walk reaches through a link.
#include <gtest/gtest.h>
#include <utime.h>

#include <algorithm>
#include <set>
#include <vector>

#include "modules/filesystem/comparison.h"
#include "modules/filesystem/errors.h"
#include "modules/filesystem/folderwalks.h"
#include "modules/filesystem/tests/fstesting.h"
#include "platform/platformpointers.h"

namespace Corvantis::Framework::Kernel::FileSystem::Testing {
namespace {

using Protocol::G2::CompareTests;

std::vector<std::string> Sorted(std::list<std::string> const& list) {
  std::vector<std::string> names(list.begin(), list.end());
  std::sort(names.begin(), names.end());
  return names;
}

// The file-system platform object with every search answered in the reverse of the
// platform's order, so that a walk cannot depend on that order.
class ReversingPlatform : public FileSystem::PlatformApi {
 public:
  void* FindFirstFileA(char const* pattern, _WIN32_FIND_DATAA* data) override {
    auto entries = std::make_unique<std::vector<_WIN32_FIND_DATAA>>();
    _WIN32_FIND_DATAA record;
    void* search = PlatformApi::FindFirstFileA(pattern, &record);
    if (search == INVALID_HANDLE_VALUE) return search;
    do entries->push_back(record);
    while (PlatformApi::FindNextFileA(search, &record));
    PlatformApi::FindClose(search);
    *data = entries->back();
    entries->pop_back();
    void* handle = entries.get();
    open.insert(entries.release());
    return handle;
  }
  void* FindFirstFileExA(char const* pattern, _FINDEX_INFO_LEVELS, void* data, _FINDEX_SEARCH_OPS, void*,
                         DWORD) override {
    return FindFirstFileA(pattern, static_cast<_WIN32_FIND_DATAA*>(data));
  }
  BOOL FindNextFileA(void* search, _WIN32_FIND_DATAA* data) override {
    auto* entries = static_cast<std::vector<_WIN32_FIND_DATAA>*>(search);
    if (!open.count(entries)) return PlatformApi::FindNextFileA(search, data);
    if (entries->empty()) {
      errno = ERROR_NO_MORE_FILES;
      return FALSE;
    }
    *data = entries->back();
    entries->pop_back();
    return TRUE;
  }
  BOOL FindClose(void* search) override {
    auto* entries = static_cast<std::vector<_WIN32_FIND_DATAA>*>(search);
    if (!open.erase(entries)) return PlatformApi::FindClose(search);
    delete entries;
    return TRUE;
  }

 private:
  std::set<std::vector<_WIN32_FIND_DATAA>*> open;
};

class Walks : public ::testing::Test {
 protected:
  TemporaryTree files;
};

TEST_F(Walks, DeletingATreeRemovesLinksAsLinksAndKeepsWhatTheyLeadTo) {
  RecursiveDeleteDirectory(files.tree + "/sub", true, "*");
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/sub"));
  // The tree's dot file stays, so the tree itself cannot go; its links went as links.
  EXPECT_THROW(RecursiveDeleteDirectory(files.tree, true, "*"), CFileSystemFailureException);
  EXPECT_EQ(TemporaryTree::Read(files.tree + "/.hidden"), "h");
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/toOutside"));
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/dangling"));
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/fileLink"));
  EXPECT_EQ(TemporaryTree::Read(files.outside + "/keep.txt"), "keep");
  // A folder that matches nothing, or is missing, is no failure.
  EXPECT_NO_THROW(RecursiveDeleteDirectory(files.tree, false, "*.none"));
  EXPECT_NO_THROW(RecursiveDeleteDirectory(files.root + "/missing", false, "*"));
  // An empty folder name searches the working folder's names, never the root's.
  EXPECT_NO_THROW(RecursiveDeleteDirectory("", false, "corvantis-no-such-name-*"));
}

TEST_F(Walks, DeletingByMaskCountsEveryLevelItEntersAndNeverEntersLinks) {
  TemporaryTree::Write(files.outside + "/x.txt", "x");
  EXPECT_EQ(RecursiveDeleteFilesByMask(files.tree, "*.txt", false), 2);  // a.txt, ro.txt
  EXPECT_TRUE(TemporaryTree::Exists(files.tree + "/sub/c.txt"));
  EXPECT_EQ(RecursiveDeleteFilesByMask(files.tree, "*.txt", true), 2);  // c.txt, d.txt
  EXPECT_EQ(RecursiveDeleteFilesByMask(files.tree, "*.txt", true), 0);
  EXPECT_EQ(TemporaryTree::Read(files.outside + "/x.txt"), "x");
  EXPECT_EQ(TemporaryTree::Read(files.tree + "/b.log"), "bravo");
}

TEST_F(Walks, AttributesStopAtLinks) {
  unsigned const keep = TemporaryTree::Mode(files.outside + "/keep.txt");
  unsigned const outside = TemporaryTree::Mode(files.outside);
  RecursiveAttributes(files.tree, FILE_ATTRIBUTE_READONLY, "*");
  EXPECT_EQ(TemporaryTree::Mode(files.tree + "/sub/deeper/d.txt") & 0222, 0u);
  EXPECT_EQ(TemporaryTree::Mode(files.tree + "/sub/deeper") & 0555, 0555u);
  EXPECT_EQ(TemporaryTree::Mode(files.outside + "/keep.txt"), keep);
  EXPECT_EQ(TemporaryTree::Mode(files.outside), outside);
  EXPECT_THROW(RecursiveAttributes(files.root + "/missing", 0, "*"), CNotExistException);
}

TEST_F(Walks, CopiesMergeOverwriteAndReadThroughLinks) {
  std::filesystem::remove(files.tree + "/dangling");
  std::string const copy = files.root + "/copy";
  std::filesystem::create_directory(copy);
  TemporaryTree::Write(copy + "/a.txt", "old");
  TemporaryTree::Write(copy + "/own.txt", "own");
  RecursiveCopyDirectory(files.tree, copy);
  EXPECT_EQ(TemporaryTree::Read(copy + "/a.txt"), "alpha");
  EXPECT_EQ(TemporaryTree::Read(copy + "/own.txt"), "own");
  EXPECT_EQ(TemporaryTree::Read(copy + "/sub/deeper/d.txt"), "delta");
  // Links are read as what they lead to: the copy holds folders and files, no links.
  EXPECT_EQ(TemporaryTree::Read(copy + "/toOutside/keep.txt"), "keep");
  EXPECT_EQ(TemporaryTree::Read(copy + "/fileLink"), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(copy + "/toOutside"));
  EXPECT_FALSE(std::filesystem::is_symlink(copy + "/fileLink"));
  EXPECT_FALSE(TemporaryTree::Exists(copy + "/.hidden"));
  EXPECT_THROW(RecursiveCopyDirectory(files.tree, files.root + "/none/copy"), CNotExistException);

  std::string const masked = files.root + "/masked";
  std::filesystem::create_directory(masked);
  EXPECT_TRUE(CopyFilesMasked(files.tree, masked, "*", true, false));
  EXPECT_EQ(TemporaryTree::Read(masked + "/.hidden"), "h");  // dot names are files too here
  EXPECT_EQ(TemporaryTree::Read(masked + "/fileLink"), "keep");
  EXPECT_FALSE(TemporaryTree::Exists(masked + "/sub"));
  EXPECT_FALSE(TemporaryTree::Exists(masked + "/toOutside"));
  EXPECT_FALSE(CopyFilesMasked(files.root + "/missing", masked, "*", true, false));
  // Copied onto themselves the files are refused and kept.
  EXPECT_THROW(CopyFilesMasked(files.tree, files.tree, "a.txt", true, false), CFileSystemFailureException);
  EXPECT_EQ(TemporaryTree::Read(files.tree + "/a.txt"), "alpha");

  // A link that leads nowhere has nothing to copy: the tree copy fails on it, the copy by
  // mask passes it (a search calls it a reparse point) and goes on.
  std::filesystem::create_symlink(files.tree + "/missing", files.tree + "/dangling");
  EXPECT_THROW(RecursiveCopyDirectory(files.tree, files.root + "/again"), FileSystemException);
  std::filesystem::remove_all(masked);
  std::filesystem::create_directory(masked);
  EXPECT_TRUE(CopyFilesMasked(files.tree, masked, "*", true, false));
  EXPECT_FALSE(TemporaryTree::Exists(masked + "/dangling"));
  EXPECT_EQ(TemporaryTree::Read(masked + "/ro.txt"), "read only");
}

TEST_F(Walks, ListingsAndTimeOrders) {
  EXPECT_EQ(Sorted(FindObjectsInFolder(files.tree, "*", false)),
            (std::vector<std::string>{files.tree + "/a.txt", files.tree + "/b.log", files.tree + "/fileLink",
                                      files.tree + "/ro.txt"}));
  // A link that leads nowhere is neither a file nor a folder.
  EXPECT_EQ(Sorted(FindObjectsInFolder(files.tree + "/", "*", true)),
            (std::vector<std::string>{files.tree + "/sub", files.tree + "/toOutside"}));
  EXPECT_TRUE(FindObjectsInFolder(files.root + "/missing", "*", false).empty());

  for (auto [name, seconds] : {std::pair<char const*, long>{"a.txt", 300}, {"b.log", 100}, {"ro.txt", 100}}) {
    ::utimbuf const times{seconds, seconds};
    ASSERT_EQ(::utime((files.tree + "/" + name).c_str(), &times), 0);
  }
  auto const byTime =
      MakeFileTimeNameMap({files.tree + "/a.txt", files.tree + "/b.log", files.tree + "/ro.txt"});
  EXPECT_EQ(byTime,
            (std::map<long, std::string>{{100, files.tree + "/b.log"}, {300, files.tree + "/a.txt"}}));
  EXPECT_TRUE(MakeFileTimeNameMap({}).empty());
  EXPECT_THROW(MakeFileTimeNameMap({files.tree + "/missing"}), FileSystemException);
}

TEST_F(Walks, ContentComparesByteForByteAcrossTheReadChunks) {
  struct Case {
    char const* name;
    std::string first;
    std::string second;
    bool equal;
  } const cases[] = {
      {"empty", "", "", true},
      {"3000 equal bytes", std::string(3000, 'a'), std::string(3000, 'a'), true},
      {"6000 equal bytes", std::string(6000, 'b'), std::string(6000, 'b'), true},
      {"one byte more", std::string(3000, 'a'), std::string(3001, 'a'), false},
      {"last byte differs", std::string(5999, 'a') + "x", std::string(5999, 'a') + "y", false},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryTree::Write(files.root + "/one", c.first);
    TemporaryTree::Write(files.root + "/two", c.second);
    CFileComprasion const result = CFileComprasion::Compare(files.root + "/one", files.root + "/two", true);
    EXPECT_EQ(result.GetEqualContent(), c.equal);
    EXPECT_EQ(result.GetEqualSize(), c.first.size() == c.second.size());
    EXPECT_FALSE(CFileComprasion::Compare(files.root + "/one", files.root + "/two", false).GetEqualContent());
  }
}

TEST_F(Walks, FoldersCompareByTheSelectedTestsWhateverTheListingOrder) {
  std::string const copy = files.root + "/copy";
  std::filesystem::copy(
      files.tree, copy,
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
  // The copies are younger than the tree's files, so their times are left out.
  auto const all = CompareTests::Content | CompareTests::Size | CompareTests::SubFolders;
  EXPECT_TRUE(CFolderComprasion::Compare(files.tree, copy, all).GetEqual());
  std::list<std::string> forward, reversed, subfolders;
  FileEnumerator(files.tree, forward, subfolders, "*");
  {
    SmartPointer<ReversingPlatform> reversing;
    reversing.Attach(new ReversingPlatform());
    PlatformSwap const swap(reversing);
    FileEnumerator(files.tree, reversed, subfolders, "*");
    // The copy is listed in the reverse of the tree's order (one search each, the tree first).
    EXPECT_TRUE(CFolderComprasion::Compare(files.tree, copy, all).GetEqual());
  }
  forward.reverse();
  EXPECT_EQ(reversed, forward);
  TemporaryTree::Write(copy + "/sub/deeper/d.txt", "DELTA");
  EXPECT_FALSE(CFolderComprasion::Compare(files.tree, copy, CompareTests::Content | CompareTests::SubFolders)
                   .GetEqual());
  // Without the subfolder test only the first level's file names and contents count.
  EXPECT_TRUE(CFolderComprasion::Compare(files.tree, copy, CompareTests::Content).GetEqual());
  TemporaryTree::Write(copy + "/a.txt", "other content");
  EXPECT_TRUE(CFolderComprasion::Compare(files.tree, copy, static_cast<CompareTests>(0)).GetEqual());
  EXPECT_FALSE(CFolderComprasion::Compare(files.tree, copy, CompareTests::Size).GetEqual());
  std::filesystem::create_directory(copy + "/extra");
  EXPECT_FALSE(CFolderComprasion::Compare(files.tree, copy, CompareTests::SubFolders).GetEqual());
  TemporaryTree::Write(copy + "/.invisible", "x");
  EXPECT_TRUE(CFolderComprasion::Compare(files.tree, copy, static_cast<CompareTests>(0)).GetEqual());
  EXPECT_THROW(CFolderComprasion::Compare(files.tree + "/a.txt", copy, all), InvalidArgumentException);
  EXPECT_THROW(CFolderComprasion::Compare(files.root + "/missing", copy, all), FileSystemException);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem::Testing
