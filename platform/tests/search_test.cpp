// Searches of the file-system platform object in a real folder: patterns, the record of each
// match, links, the error numbers callers rely on, and handles that are no search.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/filesystemplatformapi.h"
#include "platform/tests/tempfolder.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

using PlatformTesting::TempFolder;

// Each test starts from this layout: plain files, a name that begins with a dot, a folder, and
// links to a file, to a folder and to nothing. The expected maps below list these entries, so a
// new entry here has to be added to each pattern that matches it.
class Search : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    Write("a.txt", "aaaa");
    Write("b.log", "b");
    Write("c.txt", "cc");
    Write(".hidden.txt", "");
    // The folder is named like a text file, so "*.txt" finds it and only its attribute 0x10 tells
    // it apart.
    Folder("sub.txt");
    // The targets are relative, so they resolve from the folder that holds the links.
    Link("a.txt", "tofile.txt");
    Link("sub.txt", "tofolder.txt");
    Link("missing", "dangling.txt");
  }

  // Every name the pattern finds, with its attribute bits; the search's last errno in error.
  std::map<std::string, DWORD> FindAll(std::string const& pattern, int& error) {
    std::map<std::string, DWORD> found;
    _WIN32_FIND_DATAA data{};
    void* search = api.FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
      error = errno;
      return found;
    }
    // FindFirstFileA has already filled data with the first match, so it is recorded before
    // FindNextFileA overwrites it.
    do {
      // emplace refuses a name that is already there, so an entry reported twice fails here
      // instead of vanishing in the map.
      EXPECT_TRUE(found.emplace(data.cFileName, data.dwFileAttributes).second) << "twice: " << data.cFileName;
    } while (api.FindNextFileA(search, &data));
    // Taken before FindClose, which could change errno.
    error = errno;
    EXPECT_EQ(api.FindClose(search), TRUE);
    return found;
  }

  PlatformApi api;
};

// In "?.*" the '?' takes one character and the dot must follow: ".." fits with '*' empty, while
// "." is too short and ".hidden.txt" has an 'h' in second place.
TEST_F(Search, PatternsFindTheirEntriesWithTheirAttributes) {
  struct Case {
    std::string pattern;
    std::map<std::string, DWORD> expected;
  } const cases[] = {
      // A link is described as what it leads to, as stat describes it; one that leads nowhere
      // as the link itself.
      {At("*.txt"),
       {{"a.txt", 0x80},
        {"c.txt", 0x80},
        {".hidden.txt", 0x80},
        {"sub.txt", 0x10},
        {"tofile.txt", 0x80},
        {"tofolder.txt", 0x10},
        {"dangling.txt", FILE_ATTRIBUTE_REPARSE_POINT}}},
      // '?' and '*' match a dot too.
      {At("?.*"), {{"..", 0x10}, {"a.txt", 0x80}, {"b.log", 0x80}, {"c.txt", 0x80}}},
      {At("b.log"), {{"b.log", 0x80}}},
      {At("*"),
       {{".", 0x10},
        {"..", 0x10},
        {"a.txt", 0x80},
        {"b.log", 0x80},
        {"c.txt", 0x80},
        {".hidden.txt", 0x80},
        {"sub.txt", 0x10},
        {"tofile.txt", 0x80},
        {"tofolder.txt", 0x10},
        {"dangling.txt", FILE_ATTRIBUTE_REPARSE_POINT}}},
  };
  for (Case const& c : cases) {
    int error = 0;
    EXPECT_EQ(FindAll(c.pattern, error), c.expected) << c.pattern;
    // Shows that the search ran to its end and did not stop early on another error.
    EXPECT_EQ(error, ERROR_NO_MORE_FILES) << c.pattern;
  }
}

TEST_F(Search, TheRecordHoldsTheSizeAndTimesOfTheEntry) {
  // The size is 5 * 2^32 + 7, so the high half must be 5 and the low half 7; different values
  // expose swapped or dropped halves.
  ASSERT_EQ(::truncate(At("a.txt").c_str(), (5LL << 32) + 7), 0);  // sparse, 20 GiB
  struct timespec const times[2] = {{1000000000, 0}, {1500000000, 0}};
  // Comes after truncate, which sets the modification time itself. The first time is the access,
  // the second the modification.
  ASSERT_EQ(::utimensat(AT_FDCWD, At("a.txt").c_str(), times, 0), 0);
  _WIN32_FIND_DATAA data{};
  void* search = api.FindFirstFileA(At("a.*").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "a.txt");
  EXPECT_EQ(data.nFileSizeHigh, 5u);
  EXPECT_EQ(data.nFileSizeLow, 7u);
  // Widened before the shift, because shifting a 32-bit value by 32 is undefined.
  auto ticks = [](_FILETIME t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  // 11644473600 is the number of seconds from 1601 to 1970, and a second has ten million ticks.
  EXPECT_EQ(ticks(data.ftLastAccessTime), (1000000000ULL + 11644473600ULL) * 10000000ULL);
  EXPECT_EQ(ticks(data.ftLastWriteTime), (1500000000ULL + 11644473600ULL) * 10000000ULL);
  EXPECT_EQ(ticks(data.ftCreationTime), ticks(data.ftLastWriteTime));
  EXPECT_EQ(data.cAlternateFileName[0], '\0');
  EXPECT_EQ(api.FindClose(search), TRUE);
}

TEST_F(Search, NothingFoundLeavesTheRecordAndSaysWhy) {
  struct Case {
    std::string pattern;
    int error;
  } const cases[] = {
      {At("*.none"), ERROR_FILE_NOT_FOUND},
      {At("missing/*.txt"), ENOENT},
      {At("a.txt/*"), ENOTDIR},
  };
  for (Case const& c : cases) {
    _WIN32_FIND_DATAA data{};
    // A marker value: finding it unchanged afterwards shows that the failed search did not write
    // the attributes.
    data.dwFileAttributes = 0x1234;
    errno = 0;
    EXPECT_EQ(api.FindFirstFileA(c.pattern.c_str(), &data), INVALID_HANDLE_VALUE) << c.pattern;
    // On Linux ENOENT is 2, the same number as ERROR_FILE_NOT_FOUND, so the first two cases expect
    // equal values.
    EXPECT_EQ(errno, c.error) << c.pattern;
    EXPECT_EQ(data.dwFileAttributes, 0x1234u) << c.pattern;
  }
  _WIN32_FIND_DATAA data{};
  EXPECT_EQ(api.FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(api.FindFirstFileExA(At("*.txt").c_str(), FindExInfoStandard, nullptr, FindExSearchNameMatch,
                                 nullptr, 0),
            INVALID_HANDLE_VALUE);
}

TEST_F(Search, APatternWithoutAFolderSearchesTheWorkingDirectory) {
  auto const before = std::filesystem::current_path();
  std::filesystem::current_path(root);
  int error = 0;
  std::map<std::string, DWORD> found = FindAll("?.txt", error);
  // The working directory belongs to the whole process, so it is put back before the comparison
  // and before the fixture removes the folder.
  std::filesystem::current_path(before);
  EXPECT_EQ(found, (std::map<std::string, DWORD>{{"a.txt", 0x80}, {"c.txt", 0x80}}));
}

TEST_F(Search, HandlesThatAreNoSearchAreRefused) {
  _WIN32_FIND_DATAA data{};
  int notASearch = 0;
  // The last handle is a valid address that no search returned, so checking for null and
  // INVALID_HANDLE_VALUE alone would not pass.
  for (void* handle : {static_cast<void*>(nullptr), INVALID_HANDLE_VALUE, static_cast<void*>(&notASearch)}) {
    errno = 0;
    EXPECT_EQ(api.FindClose(handle), FALSE);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(api.FindNextFileA(handle, &data), FALSE);
  }
  void* search =
      api.FindFirstFileExA(At("*.log").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "b.log");
  EXPECT_EQ(api.FindClose(search), TRUE);
  EXPECT_EQ(api.FindClose(search), FALSE) << "a closed search is gone";
  EXPECT_EQ(api.FindNextFileA(search, &data), FALSE);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem
