// Files and folders through the file-system platform object, in a real folder: copies,
// folders, attributes, open files with their times and sizes, and the C streams.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/commonplatformapi.h"
#include "platform/filesystemplatformapi.h"
#include "platform/tests/tempfolder.h"
#include "testing/nullstreams.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

using PlatformTesting::TempFolder;

// Runs the platform object against a real temporary folder and checks each effect through the
// standard library or plain system calls, so that a mistake in one method is not hidden by
// another. Two objects work together here: `api` does the file work, while `common` reads the last
// error and closes the handles that `api` opened. Failures are compared as errno values, whether
// they are read from errno itself or through GetLastError. Names are given relative to the test's
// folder and turned into paths with At.
class Files : public TempFolder {
 protected:
  PlatformApi api;
  CommonApi::PlatformApi common;
};

// Each row is one copy from a known layout, with its result, its error and what the target holds
// afterwards. A refused copy must leave the old text in place; a copy onto itself is refused with
// EINVAL even where replacing is allowed, also when the target is a link to the source.
TEST_F(Files, CopyReplacesOrRefusesAndNeverLosesTheOldTarget) {
  struct Case {
    char const* name;
    char const* from;
    char const* to;
    BOOL failIfExists;
    BOOL result;
    int error;
    char const* targetAfter;  // nullptr: the target does not exist
  } const cases[] = {
      {"new target", "src", "new", TRUE, TRUE, 0, "source"},
      {"replaced target", "src", "old", FALSE, TRUE, 0, "source"},
      {"kept target", "src", "old", TRUE, FALSE, EEXIST, "old"},
      {"missing source", "none", "old", FALSE, FALSE, ENOENT, "old"},
      {"folder source", "dir", "old", FALSE, FALSE, EISDIR, "old"},
      {"onto itself", "src", "src", FALSE, FALSE, EINVAL, "source"},
      {"onto itself through a link", "src", "linktosrc", FALSE, FALSE, EINVAL, "source"},
      {"into a missing folder", "src", "none/x", FALSE, FALSE, ENOENT, nullptr},
  };
  for (Case const& c : cases) {
    // Rows change "old" and add "new", so the folder is laid out afresh each time; otherwise "kept
    // target" would find the text that "replaced target" had put there.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    Write("src", "source", 0751);
    Write("old", "old", 0600);
    Folder("dir");
    Link(At("src"), "linktosrc");
    // Cleared so that an error left by an earlier row cannot pass for this one's.
    errno = 0;
    EXPECT_EQ(api.CopyFileA(At(c.from).c_str(), At(c.to).c_str(), c.failIfExists), c.result) << c.name;
    if (!c.result) {
      EXPECT_EQ(static_cast<int>(common.GetLastError()), c.error) << c.name;
    }
    if (c.targetAfter) {
      EXPECT_EQ(Read(c.to), c.targetAfter) << c.name;
    } else {
      EXPECT_FALSE(std::filesystem::exists(At(c.to))) << c.name;
    }
    if (c.result) {
      // The old target was laid out with 0600, so a replacement that kept the target's mode
      // instead of taking the source's 0751 would show here.
      EXPECT_EQ(Mode(c.to), 0751u) << c.name << ": the source's permission bits";
    }
    // Nothing half-written is left beside the target.
    for (auto const& entry : std::filesystem::directory_iterator(root))
      EXPECT_EQ(entry.path().filename().string().find(".copy-"), std::string::npos)
          << c.name << ": " << entry.path();
  }
  EXPECT_EQ(api.CopyFileA(nullptr, At("x").c_str(), FALSE), FALSE);
}

// A sparse file above 4 GiB is copied whole, its data where it was, without writing its holes.
TEST_F(Files, ALargeSparseFileIsCopiedWhole) {
  // 4 GiB plus 12288 bytes, which is 4294979584: too large for 32 bits, so a size or offset cut
  // short on the way shows.
  off_t const size = (4LL << 30) + 4096 * 3;
  int fd = ::open(At("big").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
  // The offset 2147483748 is past what a signed 32-bit number holds, and the extra 100 keeps the
  // data off a block boundary.
  ASSERT_EQ(::pwrite(fd, "middle", 6, (2LL << 30) + 100), 6);
  // This write also gives the file its full length, since it ends exactly at `size`.
  ASSERT_EQ(::pwrite(fd, "tail", 4, size - 4), 4);
  ::close(fd);
  ASSERT_EQ(api.CopyFileA(At("big").c_str(), At("copy").c_str(), TRUE), TRUE) << std::strerror(errno);
  EXPECT_EQ(std::filesystem::file_size(At("copy")), static_cast<uintmax_t>(size));
  fd = ::open(At("copy").c_str(), O_RDONLY);
  char bytes[7] = {};
  EXPECT_EQ(::pread(fd, bytes, 4, 0), 4);
  EXPECT_STREQ(bytes, "head");
  EXPECT_EQ(::pread(fd, bytes, 6, (2LL << 30) + 100), 6);
  EXPECT_STREQ(bytes, "middle");
  EXPECT_EQ(::pread(fd, bytes, 4, size - 4), 4);
  // Compared by length, because `bytes` still holds the end of "middle" behind these four
  // characters.
  EXPECT_EQ(std::string(bytes, 4), "tail");
  // 1 GiB lies in the hole between "head" and "middle", which has to read as zeros in the copy
  // too.
  EXPECT_EQ(::pread(fd, bytes, 4, 1LL << 30), 4);
  EXPECT_EQ(std::string(bytes, 4), std::string(4, '\0'));
  ::close(fd);

  void* handle = api.CreateFileA(At("copy").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  DWORD high = 0;
  // The size comes back in two halves: 1 in the high one and 12288 in the low one, that is 1 *
  // 4294967296 + 12288.
  EXPECT_EQ(api.GetFileSize(handle, &high), 4096u * 3);
  EXPECT_EQ(high, 1u);
  EXPECT_EQ(common.CloseHandle(handle), TRUE);
}

TEST_F(Files, CreateDirectoryMakesOneFolderAndTouchesNothingExisting) {
  Folder("existing");
  ::chmod(At("existing").c_str(), 0700);
  Write("file", "x", 0600);
  struct Case {
    char const* path;
    BOOL result;
    int error;
  } const cases[] = {
      {"made", TRUE, 0},
      {"existing", TRUE, 0},
      {"file", FALSE, EEXIST},
      {"missing/child", FALSE, ENOENT},
  };
  for (Case const& c : cases) {
    errno = 0;
    EXPECT_EQ(api.CreateDirectoryA(At(c.path).c_str(), nullptr), c.result) << c.path;
    // Runs on the same path just after CreateDirectoryA, so for "made" it meets a folder that
    // already exists and must still answer 0. This call returns the error itself, and ENOENT for
    // "missing/child" shows that it makes no parent folders.
    EXPECT_EQ(api.SHCreateDirectoryExA(nullptr, At(c.path).c_str(), nullptr), c.error) << c.path;
    if (!c.result) {
      EXPECT_EQ(errno, c.error) << c.path;
    }
  }
  EXPECT_EQ(Mode("existing"), 0700u) << "an existing folder keeps its permissions";
  EXPECT_EQ(Mode("file"), 0600u);
  EXPECT_TRUE(std::filesystem::is_directory(At("made")));
  // The umask can only be read by setting it, so it is set to 0 and put back at once. With a umask
  // of 022, for example, "made" must have mode 0755.
  mode_t const mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(Mode("made"), 0777u & ~mask) << "a new folder follows the umask";
  EXPECT_EQ(api.CreateDirectoryA(nullptr, nullptr), FALSE);
}

// The read-only bit takes away every write permission and leaves the others, so 0755 becomes 0555.
// A value without it gives the owner write access back, 0444 becoming 0644, but adds nothing for
// group or others and leaves a file its owner can write as it was. The hidden and system bits
// change no permission.
TEST_F(Files, AttributeBitsMapOntoWriteAccess) {
  struct Case {
    mode_t before;
    DWORD value;
    mode_t after;
  } const cases[] = {
      {0664, FILE_ATTRIBUTE_READONLY, 0444},
      {0444, FILE_ATTRIBUTE_NORMAL, 0644},
      {0444, FILE_ATTRIBUTE_ARCHIVE, 0644},
      {0640, FILE_ATTRIBUTE_NORMAL, 0640},
      {0600, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 0600},
      {0755, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, 0555},
  };
  for (Case const& c : cases) {
    Write("f", "x", c.before);
    EXPECT_EQ(api.SetFileAttributesA(At("f").c_str(), c.value), TRUE) << std::hex << c.value;
    EXPECT_EQ(Mode("f"), c.after) << std::oct << c.before << " with " << std::hex << c.value;
  }
  EXPECT_EQ(api.SetFileAttributesA(At("missing").c_str(), FILE_ATTRIBUTE_NORMAL), FALSE);
  EXPECT_EQ(errno, ENOENT);
  // The value is refused here, not the path: "f" exists and took every value in the table.
  EXPECT_EQ(api.SetFileAttributesA(At("f").c_str(), INVALID_FILE_ATTRIBUTES), FALSE);

  Folder("dir");
  ::mkfifo(At("fifo").c_str(), 0600);
  struct Kind {
    std::string path;
    DWORD attributes;
  } const kinds[] = {{At("f"), 0x80},
                     {At("dir"), 0x10},
                     {At("fifo"), 0x04},
                     {"/dev/null", 0x40},
                     {At("missing"), 0xFFFFFFFF}};
  // The expected values follow the kind of entry. "f" still has mode 0555 from the last row above,
  // and its value is nevertheless that of a plain file.
  for (Kind const& k : kinds) EXPECT_EQ(api.GetFileAttributesA(k.path.c_str()), k.attributes) << k.path;
}

TEST_F(Files, OpenFilesGiveTimesAndSizeAndAreClosedByCloseHandle) {
  Write("f", "12345");
  Folder("dir");
  // Sets the access and modification times to the start of 1970, so that the expected file time is
  // a fixed number.
  struct timespec const epoch[2] = {{0, 0}, {0, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, At("f").c_str(), epoch, 0), 0);
  void* file = api.CreateFileA(At("f").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  _FILETIME creation{}, write{};
  EXPECT_EQ(api.GetFileTime(file, &creation, nullptr, &write), TRUE);
  // A FILETIME counts steps of 100 ns from 1601, which is 11644473600 seconds before 1970; times
  // 10000000 steps a second this gives 116444736000000000.
  EXPECT_EQ((static_cast<uint64_t>(write.dwHighDateTime) << 32) | write.dwLowDateTime, 116444736000000000ULL);
  // utimensat leaves the inode's change time at the present, so a creation time taken from there
  // would not match the write time.
  EXPECT_EQ(creation.dwLowDateTime, write.dwLowDateTime);
  EXPECT_EQ(api.GetFileSize(file, nullptr), 5u);

  void* folder = api.CreateFileA(At("dir").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  EXPECT_NE(folder, INVALID_HANDLE_VALUE) << "backup semantics open folders";
  // Every time is optional; with none asked for, the call only tells whether the handle is good.
  EXPECT_EQ(api.GetFileTime(folder, nullptr, nullptr, nullptr), TRUE);
  EXPECT_EQ(api.CreateFileA(At("dir").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(errno, EISDIR);

  EXPECT_EQ(common.CloseHandle(file), TRUE);
  EXPECT_EQ(common.CloseHandle(folder), TRUE);
  // Closed handles, and handles that never were files, are refused.
  for (void* stale : {file, static_cast<void*>(nullptr), INVALID_HANDLE_VALUE}) {
    EXPECT_EQ(common.CloseHandle(stale), FALSE);
    EXPECT_EQ(api.GetFileTime(stale, &write, nullptr, nullptr), FALSE);
    EXPECT_EQ(api.GetFileSize(stale, nullptr), INVALID_FILE_SIZE);
    // Read after the last of the three calls. Nothing is opened between closing `file` and this
    // loop, so no new handle can have taken its value.
    EXPECT_EQ(errno, EBADF);
  }

  EXPECT_EQ(api.CreateFileA(At("missing").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(common.GetLastError(), static_cast<DWORD>(ENOENT));
  void* created = api.CreateFileA(At("new").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(created, INVALID_HANDLE_VALUE);
  EXPECT_EQ(common.CloseHandle(created), TRUE);
  // The handle from the first call is already closed, so it is the file's existence alone that
  // makes CREATE_NEW fail.
  EXPECT_EQ(api.CreateFileA(At("new").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(api.CreateFileA(At("f").c_str(), GENERIC_READ, 0, nullptr, 99, 0, nullptr), INVALID_HANDLE_VALUE);
}

TEST_F(Files, DeleteMoveAndWorkingDirectory) {
  Write("f", "x");
  Write("g", "old g");
  Folder("dir");
  EXPECT_EQ(api.DeleteFileA(At("dir").c_str()), FALSE) << "a folder is no file";
  // "g" exists, and the move replaces it rather than refusing.
  EXPECT_EQ(api.MoveFileA(At("f").c_str(), At("g").c_str()), TRUE);
  EXPECT_EQ(Read("g"), "x");
  EXPECT_EQ(api.MoveFileA(At("f").c_str(), At("h").c_str()), FALSE);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(api.DeleteFileA(At("g").c_str()), TRUE);
  EXPECT_FALSE(std::filesystem::exists(At("g")));
  Write("dir/inner", "x");
  EXPECT_EQ(api.RemoveDirectoryA(At("dir").c_str()), FALSE) << "not empty";
  EXPECT_EQ(api.DeleteFileA(At("dir/inner").c_str()), TRUE);
  EXPECT_EQ(api.RemoveDirectoryA(At("dir").c_str()), TRUE);

  // The working directory belongs to the whole process, so it is kept here and restored at the end
  // for whatever runs next.
  auto const before = std::filesystem::current_path();
  EXPECT_EQ(api.SetCurrentDirectoryA(root.c_str()), TRUE);
  char cwd[MaxPathBuffer];
  DWORD const length = api.GetCurrentDirectoryA(sizeof cwd, cwd);
  EXPECT_EQ(length, std::strlen(cwd));
  // The system reports the path with links resolved, so `root` is resolved as well before the two
  // are compared.
  EXPECT_EQ(std::filesystem::path(cwd), std::filesystem::canonical(root));
  // Two bytes have room for one character and the terminator, too little for this path: the answer
  // is 0 with ERANGE, not a shortened path.
  EXPECT_EQ(api.GetCurrentDirectoryA(2, cwd), 0u);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(api._chdir(At("missing").c_str()), -1);
  EXPECT_EQ(api.SetCurrentDirectoryA(At("missing").c_str()), FALSE);
  EXPECT_EQ(api._chdir(before.c_str()), 0);
}

// Moving to another file system copies the file and removes the source.
TEST_F(Files, AFileMovesToAnotherFileSystem) {
  struct stat here {
  }, there{};
  // On one and the same device a plain rename would do, and the copy would go untested.
  if (::stat(root.c_str(), &here) != 0 || ::stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev ||
      ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second file system to move to";
  std::string const away = "/dev/shm/" + root.filename().string();
  Write("f", "moved", 0640);
  ASSERT_EQ(api.MoveFileA(At("f").c_str(), away.c_str()), TRUE) << std::strerror(errno);
  EXPECT_FALSE(std::filesystem::exists(At("f")));
  std::ifstream in(away);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "moved");
  struct stat moved {};
  ::stat(away.c_str(), &moved);
  EXPECT_EQ(moved.st_mode & 07777, 0640u);
  // This file lies outside the test's folder, so it is removed here by name.
  std::filesystem::remove(away);
  Folder("dir");
  // Only files are copied across; a folder is refused with EXDEV and stays where it was.
  EXPECT_EQ(api.MoveFileA(At("dir").c_str(), (away + "dir").c_str()), FALSE);
  EXPECT_EQ(errno, EXDEV);
  EXPECT_TRUE(std::filesystem::is_directory(At("dir")));
}

TEST_F(Files, StreamsOpenReadAndRefuseNullStreams) {
  Write("f", "abc");
  FILE* file = nullptr;
  EXPECT_EQ(api.fopen_s(&file, At("missing").c_str(), "rb"), ENOENT);
  EXPECT_EQ(file, nullptr);
  ASSERT_EQ(api.fopen_s(&file, At("f").c_str(), "rb"), 0);
  char bytes[4] = {};
  // Asks for one byte more than the file has: the read has to run into the end for feof to be set,
  // which a request for exactly three would not do.
  EXPECT_EQ(api.fread(bytes, 1, 4, file), 3u);
  EXPECT_NE(api.feof(file), 0);
  api.rewind(file);
  EXPECT_EQ(api.ftell(file), 0);
  EXPECT_EQ(api.fseek(file, 1, SEEK_SET), 0);
  EXPECT_EQ(api.fclose(file), 0);
  FILE* shared = api._fsopen(At("f").c_str(), "rb", 0x40);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(api.fclose(shared), 0);

  Testing::ExpectNullArgumentsRefused(api, At("f").c_str());
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem
