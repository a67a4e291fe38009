// The file-system library on its own: path checks, error mapping, path joining and file
// times, called directly.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "modules/filesystem/errors.h"
#include "modules/filesystem/fileinfo.h"
#include "modules/filesystem/pathchecks.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

TEST(PathChecks, TellsAbsoluteFromRelativeInEitherDivider) {
  struct Case {
    char const* path;
    int withoutWildcards;
    int withWildcards;
  } const cases[] = {
      {"C:\\dir\\file.txt", 1, 1},
      {"\\dir\\file.txt", 1, 1},
      {"\\\\server\\share", 1, 1},
      {"\\dir\\sub\\", 1, 1},
      {"dir\\file.txt", 0, 0},
      {"file.txt", -1, -1},
      {"C:\\", -1, -1},
      {"dir\\sub\\", -1, -1},
      {"a\\...\\b", -1, -1},
      {"a\\..\\b", 0, 0},
      {"\\dir\\*.txt", -1, 1},
      {"dir\\*.txt", -1, 0},
      {"C:\\dir\\*.txt", -1, -1},
      {"\\dir\\a?.txt", -1, -1},
      {"\\dir/file", -1, -1},
      {"/dir/file.txt", 1, 1},
      {"/dir/sub/", 1, 1},
      {"dir/file.txt", 0, 0},
      {"../dir/file.txt", 0, 0},
      {"dir/*.txt", -1, 0},
      {"/dir/*.txt", -1, 1},
      {"*/dir", -1, -1},
      {"a/.../b", -1, -1},
      {"dir/a\\b", -1, -1},
      {"dir/a|b", -1, -1},
      {"", -1, -1},
      {"/", -1, -1},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CheckPath(c.path, false), c.withoutWildcards);
    EXPECT_EQ(CheckPath(c.path, true), c.withWildcards);
  }
}

// The path is 200000 segments of 8 characters, 1.6 million in all, so a matcher that recursed once
// per segment would exhaust the stack instead of answering.
TEST(PathChecks, ALongPathIsCheckedInBoundedStack) {
  std::string path;
  for (int i = 0; i < 200000; ++i) path += "/segment";
  EXPECT_EQ(CheckPath(path, false), 1);
  // Dropping the first character removes the leading divider, which makes the same path relative.
  EXPECT_EQ(CheckPath(path.substr(1), true), 0);
}

TEST(PathChecks, MaskRefusesTheEmptyMaskAndPathCharacters) {
  EXPECT_TRUE(CheckMask("*.txt"));
  EXPECT_TRUE(CheckMask("a*b"));
  // The question mark is refused here, although Validator::ValidateMask accepts "a?b" further
  // down: the two checks are not interchangeable.
  for (char const* mask : {"", "a?b", "a/b", "a|b", "a<b", "a:b", "a\"b"})
    EXPECT_FALSE(CheckMask(mask)) << mask;
}

TEST(FileSystemErrors, MapsWindowsCodesToKindsAndKindsToErrorValues) {
  struct Case {
    unsigned long code;
    int errorValue;  // 0: nothing thrown
  } const cases[] = {
      {0, 0},  {2, 5},  {3, 5},   {15, 5},  {55, 5}, {5, 1},   {16, 1}, {32, 1},
      {65, 1}, {39, 6}, {112, 6}, {183, 2}, {18, 0}, {145, 0}, {31, 0},
  };
  // A row ends in one of two ways: the code comes back unchanged, or an exception is turned into
  // an error message whose value is compared.
  for (auto const& c : cases) {
    SCOPED_TRACE(c.code);
    try {
      EXPECT_EQ(Validator::ValidateLastError(c.code), c.code);
      // Reached only when nothing was thrown, so a row that expects an error value fails here if
      // the validator lets its code pass.
      EXPECT_EQ(c.errorValue, 0);
    } catch (FileSystemException const& failure) {
      Protocol::G2::Error error;
      ASSERT_TRUE(Validator::InitializeNotification(failure, error));
      EXPECT_EQ(static_cast<int>(error.GetErrorValue()), c.errorValue);
      EXPECT_STREQ(failure.what(), "Отказ модуля FileSystem");
    }
  }
  Protocol::G2::Error untouched;
  // Kind 6 is cast in from outside the mapped kinds. The answer must be false and the message must
  // keep its empty first argument, not carry a half-made error.
  EXPECT_FALSE(Validator::InitializeNotification(FileSystemException(static_cast<FileSystemExceptionKind>(6)),
                                                 untouched));
  SmartPointer<IVariant> value;
  value.Attach(untouched.GetMessage()->GetArgument(0));
  EXPECT_EQ(value->GetType(), VariantType::Empty);
}

TEST(FileSystemErrors, ReadsTheLastErrorInTheWindowsNumbering) {
  struct Case {
    int error;
    unsigned long windows;
  } const cases[] = {
      {0, 0},
      {ENOENT, 2},
      {ENOTDIR, 3},
      {EACCES, 5},
      {EPERM, 5},
      {EIO, 31},
      {EEXIST, 183},
      {ENOSPC, 112},
      {ENOTEMPTY, 145},
      {EBUSY, 32},
      {ERROR_NO_MORE_FILES, 18},
      {ENAMETOOLONG, 206},
  };
  for (auto const& c : cases) {
    // Set directly before the call, because a library call in between could change errno.
    errno = c.error;
    EXPECT_EQ(LastError(), c.windows) << c.error;
  }
  // Cleared, an error of an earlier call is no longer reported.
  errno = ENOENT;
  ClearLastError();
  // The cleared error is not 18 either, yet nothing is thrown: no error at all counts as no
  // failure.
  EXPECT_NO_THROW(Validator::ThrowExceptionIfLastErrorIsNot<CFileSystemFailureException>(18, "x"));
  // Here the cleared error does throw: the template argument is the exception used when the last
  // error has no kind of its own.
  EXPECT_THROW(Validator::ThrowExceptionByLastError<CAccessException>(), CAccessException);
  // EEXIST reads as 183, which has its own exception, so that type wins over the one named in the
  // call.
  errno = EEXIST;
  EXPECT_THROW(Validator::ThrowExceptionByLastError<CFileSystemFailureException>("x"),
               CAlreadyExistsException);
  // EIO reads as 31, a code without a kind, so the named type is thrown with the caller's text.
  errno = EIO;
  try {
    Validator::ThrowExceptionIfLastErrorIsNot<CFileSystemFailureException>(18, "Error enumerating directory");
    ADD_FAILURE() << "nothing thrown";
  } catch (CFileSystemFailureException const& failure) {
    EXPECT_STREQ(failure.what(), "Error enumerating directory");
  }
}

TEST(FileSystemErrors, RefusesMasksThatLeaveTheirFolder) {
  for (char const* mask : {"*", "*.txt", "a?b", "", "..x", ".*"})
    EXPECT_NO_THROW(Validator::ValidateMask(mask)) << mask;
  // These are std::string with a given length because a literal would end at the zero byte, and
  // "a\0b" would arrive as a harmless "a".
  for (std::string const& mask :
       {std::string("../*"), std::string(".."), std::string("a/b"), std::string("a\0b", 3)})
    EXPECT_THROW(Validator::ValidateMask(mask), InvalidArgumentException) << mask;
  EXPECT_THROW(Validator::ValidatePath(std::string("a\0/b", 4)), InvalidArgumentException);
}

// The two joiners differ in two rows: for an empty name only SimplePathApply adds a divider, and
// after a trailing backslash only CreatePath adds none before "*". An empty folder gets no
// divider, since "/a" would point at the root.
TEST(PathJoining, JoinsWithOneDividerAndNeverMakesTheRoot) {
  struct Case {
    char const* folder;
    char const* name;
    char const* created;  // CreatePath
    char const* applied;  // SimplePathApply
  } const cases[] = {
      {"", "", "", ""},
      {"dir", "", "dir", "dir/"},
      {"", "*", "*", "*"},
      {"dir\\", "*", "dir\\*", "dir\\/*"},
      {"dir", "*", "dir/*", "dir/*"},
      {"dir", "a.txt", "dir/a.txt", "dir/a.txt"},
      {"dir/", "a", "dir/a", "dir/a"},
      {"dir\\", "a", "dir\\/a", "dir\\/a"},
      {"", "a", "a", "a"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
    EXPECT_EQ(CreatePath(c.folder, c.name), c.created);
    EXPECT_EQ(SimplePathApply(c.folder, c.name), c.applied);
  }
  std::string const longFolder(5000, 'd');
  // 5000 characters, one divider and one for the name: a long result is not cut.
  EXPECT_EQ(CreatePath(longFolder, "a").size(), 5002u);
  EXPECT_TRUE(HasEnding("abc", ""));
  // An ending longer than the text must be answered false before any position is computed from the
  // difference of the lengths.
  EXPECT_FALSE(HasEnding("ab", "abc"));
}

// A tick is 100 nanoseconds. From the first row to the third are 10000000000000000 ticks, divided
// by 10000000 that is 1000000000 seconds; a further 9999999 ticks are less than a second and are
// dropped.
TEST(FileTimes, CountWholeSecondsSince1970) {
  struct Case {
    unsigned long long ticks;
    long seconds;
  } const cases[] = {
      {116444736000000000ULL, 0},
      {116444736000000000ULL + 9999999, 0},
      {126444736000000000ULL, 1000000000},
      {126444736000000000ULL + 9999999, 1000000000},
  };
  for (auto const& c : cases) {
    // The low half comes first in FILETIME; the cast keeps the lower 32 bits and the shift brings
    // down the upper ones.
    FILETIME const time{static_cast<DWORD>(c.ticks), static_cast<DWORD>(c.ticks >> 32)};
    EXPECT_EQ(FileTimeToTimet(time), c.seconds) << c.ticks;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem
