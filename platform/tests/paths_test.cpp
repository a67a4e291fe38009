// The path functions of the file-system platform object: joining, canonical forms, the last
// component and the folder part, and the limit of the callers' buffers.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/filesystemplatformapi.h"
#include "platform/paths.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

struct Row {
  char const* input;
  char const* second;  // the name of PathCombineA; unused elsewhere
  char const* expected;
};

void PrintTo(Row const& row, std::ostream* out) {
  *out << '"' << row.input << "\" \"" << (row.second ? row.second : "") << '"';
}

class Paths : public testing::Test {
 protected:
  PlatformApi api;
  char buffer[MaxPathBuffer];
};

TEST_F(Paths, CombineJoinsWithOneSlash) {
  Row const rows[] = {
      {"/a/", "b", "/a/b"}, {"/a", "b", "/a/b"}, {"", "b", "b"}, {"/", "b", "/b"}, {"/a", "", "/a/"},
  };
  for (Row const& row : rows) {
    EXPECT_EQ(api.PathCombineA(buffer, row.input, row.second), buffer) << testing::PrintToString(row);
    EXPECT_STREQ(buffer, row.expected) << testing::PrintToString(row);
  }
  // The folder may be the caller's buffer itself.
  std::strcpy(buffer, "/x");
  EXPECT_STREQ(api.PathCombineA(buffer, buffer, "y"), "/x/y");
}

TEST_F(Paths, CanonicalizeRemovesDotAndDotDotComponents) {
  Row const rows[] = {
      {"/a/b/../c", nullptr, "/a/c"},
      {"/a/./b", nullptr, "/a/b"},
      {"/a/b/..", nullptr, "/a"},
      {"/a/b/../../c", nullptr, "/c"},
      {"/a/b/../", nullptr, "/a/"},
      {"/a/b/.", nullptr, "/a/b"},
      {"/..", nullptr, "/"},
      {"/../a", nullptr, "/a"},
      {"a/../..", nullptr, ".."},
      {"../x/./y", nullptr, "../x/y"},
      {"a/..", nullptr, "."},
      {"a//b", nullptr, "a/b"},
      {"/a/.b/..c", nullptr, "/a/.b/..c"},
      {"", nullptr, ""},
  };
  for (Row const& row : rows) {
    EXPECT_EQ(api.PathCanonicalizeA(buffer, row.input), TRUE) << testing::PrintToString(row);
    EXPECT_STREQ(buffer, row.expected) << testing::PrintToString(row);
  }
}

TEST_F(Paths, FileNameAndFolderPart) {
  Row const names[] = {{"/a/b", nullptr, "b"}, {"a/b/", nullptr, "b/"}, {"name", nullptr, "name"},
                       {"/", nullptr, "/"},    {"", nullptr, ""},       {"/a", nullptr, "a"}};
  for (Row const& row : names) {
    char const* found = api.PathFindFileNameA(row.input);
    EXPECT_STREQ(found, row.expected) << testing::PrintToString(row);
    EXPECT_TRUE(found >= row.input && found <= row.input + std::strlen(row.input))
        << "a pointer into the path";
  }
  struct Cut {
    char const* path;
    BOOL result;
    char const* after;
  } const cuts[] = {{"/a/b", TRUE, "/a"},
                    {"/name", FALSE, "/name"},
                    {"name", FALSE, "name"},
                    {"", FALSE, ""},
                    {"a/b/c", TRUE, "a/b"}};
  for (Cut const& cut : cuts) {
    std::strcpy(buffer, cut.path);
    EXPECT_EQ(api.PathRemoveFileSpecA(buffer), cut.result) << cut.path;
    EXPECT_STREQ(buffer, cut.after) << cut.path;
  }
  // The folder that holds a file, where a temporary beside it is made.
  Row const folders[] = {{"/a/b", nullptr, "/a"},
                         {"/name", nullptr, "/"},
                         {"name", nullptr, "."},
                         {"a/b/c", nullptr, "a/b"},
                         {"a/", nullptr, "a"}};
  for (Row const& row : folders) EXPECT_EQ(Kernel::Paths::FolderOf(row.input), row.expected) << row.input;
}

// Folders and names come from request messages: a result longer than the callers' buffers
// is refused, and nothing is written past them.
TEST_F(Paths, AResultThatDoesNotFitTheBufferIsRefused) {
  std::string const longFolder(MaxPathBuffer - 2, 'f');
  char guarded[MaxPathBuffer + 16];
  std::memset(guarded, '#', sizeof guarded);
  errno = 0;
  EXPECT_EQ(api.PathCombineA(guarded, longFolder.c_str(), "name"), nullptr);
  EXPECT_EQ(errno, ENAMETOOLONG);
  EXPECT_STREQ(guarded, "");
  EXPECT_EQ(std::string(guarded + MaxPathBuffer, 16), std::string(16, '#'));

  // Exactly full: MaxPathBuffer - 1 characters and the zero.
  EXPECT_EQ(api.PathCombineA(guarded, longFolder.c_str(), ""), guarded);
  EXPECT_EQ(std::strlen(guarded), MaxPathBuffer - 1);

  std::string const longPath = "/" + std::string(MaxPathBuffer + 10, 'p');
  std::memset(guarded, '#', sizeof guarded);
  EXPECT_EQ(api.PathCanonicalizeA(guarded, longPath.c_str()), FALSE);
  EXPECT_EQ(errno, ENAMETOOLONG);
  EXPECT_EQ(std::string(guarded + MaxPathBuffer, 16), std::string(16, '#'));
  // A long text that comes down to a short one fits.
  std::string const shrinking = longPath + "/..";
  EXPECT_EQ(api.PathCanonicalizeA(guarded, shrinking.c_str()), TRUE);
  EXPECT_STREQ(guarded, "/");

  EXPECT_EQ(api.PathCombineA(nullptr, "a", "b"), nullptr);
  EXPECT_EQ(api.PathCanonicalizeA(buffer, nullptr), FALSE);
  EXPECT_EQ(api.PathFindFileNameA(nullptr), nullptr);
  EXPECT_EQ(api.PathRemoveFileSpecA(nullptr), FALSE);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem
