// Opening without waiting, through the platform objects as every module meets it: what a
// read, a copy, a write and an information handle do with a regular file, a folder and a
// named pipe nobody writes to (refused or served at once, never waited for).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "kernel/core/nonblockingopen.h"
#include "platform/commonplatformapi.h"
#include "platform/filesystemplatformapi.h"
#include "platform/tests/tempfolder.h"
#include "testing/namedpipe.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

using PlatformTesting::TempFolder;
using Testing::NamedPipe;

class OpeningWithoutWaiting : public TempFolder {
 protected:
  PlatformApi api;
  // A handle opened through api is closed through this second object, so both have to work with
  // the same handles.
  CommonApi::PlatformApi common;
};

// A writer-less pipe would hold an ordinary blocking read open until someone writes; here it has
// to come back at once with EINVAL. The mode text is checked too: "q" and "rz" fail with EINVAL
// although the file itself could be read.
TEST_F(OpeningWithoutWaiting, ReadsTakeRegularFilesAloneAndNeverWaitForAWriter) {
  Write("file", "abc");
  Folder("folder");
  NamedPipe const pipe(At("pipe"));
  struct Case {
    char const* name;
    char const* mode;
    int error;
  } const cases[] = {
      {"file", "rb", 0},         {"file", "r", 0},       {"file", "r+", 0},
      {"folder", "rb", EISDIR},  {"pipe", "rb", EINVAL}, {"pipe", "r+", EINVAL},
      {"missing", "rb", ENOENT}, {"file", "q", EINVAL},  {"file", "rz", EINVAL},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.mode);
    // A non-null start value shows that fopen_s itself sets the pointer to null on a refusal; had
    // it been left alone, the check for null below would fail.
    FILE* file = reinterpret_cast<FILE*>(1);
    EXPECT_EQ(api.fopen_s(&file, At(c.name).c_str(), c.mode), c.error);
    EXPECT_EQ(file != nullptr, c.error == 0);
    if (file && c.error == 0) {
      // Blocking again once open: a read of the file is an ordinary read.
      char bytes[4] = {};
      EXPECT_EQ(api.fread(bytes, 1, 3, file), 3u);
      EXPECT_EQ(std::string(bytes), "abc");
    }
    if (file) api.fclose(file);
    // _fsopen returns nothing but the pointer, so its error is read from errno. Clearing it first
    // keeps the fopen_s result out, and a successful open has to leave it at 0.
    errno = 0;
    FILE* shared = api._fsopen(At(c.name).c_str(), c.mode, 0);
    EXPECT_EQ(errno, c.error);
    if (shared) api.fclose(shared);
  }
}

// The rows build on each other and must keep their order. "file" holds "old", "ab" makes it
// "old+", then "wb" empties it and leaves "+". The first "wbx" creates "new", so the second meets
// EEXIST. Where the open fails, the after column is not compared.
TEST_F(OpeningWithoutWaiting, WritesCreateEmptyOrAppendAndRefuseAPipeWithoutReader) {
  Write("file", "old");
  NamedPipe const pipe(At("pipe"));
  struct Case {
    char const* name;
    char const* mode;
    int error;
    char const* after;
  } const cases[] = {
      {"file", "ab", 0, "old+"},   {"file", "wb", 0, "+"},    {"new", "wbx", 0, "+"},
      {"new", "wbx", EEXIST, "+"}, {"pipe", "wb", ENXIO, ""}, {"none/f", "wb", ENOENT, ""},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.mode);
    FILE* file = nullptr;
    EXPECT_EQ(api.fopen_s(&file, At(c.name).c_str(), c.mode), c.error);
    if (file) {
      EXPECT_EQ(api.fwrite("+", 1, 1, file), 1u);
      EXPECT_EQ(api.fclose(file), 0);
      EXPECT_EQ(Read(c.name), c.after);
    }
  }
  struct stat st {};
  ASSERT_EQ(::stat(At("new").c_str(), &st), 0);
  // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
  // 022 the new file must have mode 0644.
  mode_t const mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

TEST_F(OpeningWithoutWaiting, CopiesRefuseAPipeAndInformationHandlesOpenOne) {
  Write("file", "abc");
  NamedPipe const pipe(At("pipe"));
  errno = 0;
  // The source is refused before a target appears: the check below finds no empty "copy" left
  // behind.
  EXPECT_EQ(api.CopyFileA(At("pipe").c_str(), At("copy").c_str(), FALSE), FALSE);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_FALSE(std::filesystem::exists(At("copy")));
  // The pipe as a copy's target is replaced by the copy, never opened.
  EXPECT_EQ(api.CopyFileA(At("file").c_str(), At("pipe").c_str(), FALSE), TRUE);
  EXPECT_EQ(Read("pipe"), "abc");

  // The first pipe's name now belongs to a regular file, so the handle needs a pipe of its own.
  NamedPipe const other(At("other"));
  void* handle = api.CreateFileA(At("other").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  FILETIME written{};
  EXPECT_EQ(api.GetFileTime(handle, nullptr, nullptr, &written), TRUE);
  EXPECT_EQ(common.CloseHandle(handle), TRUE);
}

TEST_F(OpeningWithoutWaiting, TheDescriptorLevelSaysWhatItRefused) {
  Folder("folder");
  NamedPipe const pipe(At("pipe"));
  struct Case {
    char const* name;
    bool regularOnly;
    int error;
  } const cases[] = {
      {"folder", true, EISDIR},
      {"pipe", true, EINVAL},
      {"pipe", false, 0},
      {"missing", false, ENOENT},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    errno = 0;
    int const descriptor = OpenWithoutWaiting(At(c.name).c_str(), O_RDONLY, 0, c.regularOnly);
    // errno counts only when the open failed; a valid descriptor is taken as 0. The pipe rows
    // differ in regularOnly alone: true gives EINVAL, false opens the pipe although nobody writes
    // to it.
    EXPECT_EQ(descriptor >= 0 ? 0 : errno, c.error);
    if (descriptor >= 0) ::close(descriptor);
  }
  errno = 0;
  EXPECT_EQ(OpenWithoutWaiting(nullptr, O_RDONLY, 0, false), -1);
  EXPECT_EQ(errno, EINVAL);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem
