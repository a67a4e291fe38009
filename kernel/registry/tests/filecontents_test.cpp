/*
 * Checks GetFileContents and SetFileContents, and the file-access object Io::Platform through
 * which they work. Two tests use the default object on real files, a pipe and a device. The next
 * ones install a RecordingApi, which forwards to the real functions, logs their names and
 * falsifies chosen results. The last two take the object away or swap it with Exchange.
 * Io::Platform is shared by the tests, so the fixture puts a default object back after each one.
 */
#include "kernel/registry/filecontents.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/registry/ioplatformapi.h"
#include "testing/namedpipe.h"
#include "testing/temporaryfolder.h"

namespace Corvantis::Framework::Kernel {
namespace {

namespace fs = std::filesystem;

class FileContents : public ::testing::Test {
 protected:
  void TearDown() override {
    // Whatever a test installed, the next one starts with the default object.
    SmartPointer<Io::IIoPlatformApi> old;
    // Exchange(nullptr) installs a new default object and hands back the former one with its
    // reference; old adopts that reference, which would otherwise leak.
    old.Attach(Io::Platform.Exchange(nullptr));
  }
  std::string PathOf(char const* name) const { return folder / name; }
  void Write(char const* name, std::string const& bytes) const { folder.Write(name, bytes); }
  Testing::TemporaryFolder const folder{"filecontents"};
};

TEST_F(FileContents, ReadsTheWholeFileFollowedByAZeroByte) {
  Write("empty", "");
  Testing::NamedPipe const pipe(PathOf("pipe"));
  // The literal is split because an octal escape takes up to three digits: "\056789" would be the
  // character \056 followed by "789". The length 10 (4 + 1 + 5) is given because the zero byte
  // would otherwise end the text.
  Write("ten", std::string("0123\0"
                           "56789",
                           10));
  struct Case {
    std::string path;
    std::string expected;
  };
  // A missing file gives an empty string and an empty file gives one zero byte, so a caller can
  // tell them apart by size. The ten bytes come back as eleven.
  std::vector<Case> const cases = {
      {PathOf("missing"), ""},
      {PathOf("empty"), std::string(1, '\0')},
      {PathOf("ten"), std::string("0123\0"
                                  "56789\0",
                                  11)},
      // Neither a folder nor a pipe nobody writes to is a file to read; the pipe is refused at
      // once, not waited for.
      {folder.Path(), ""},
      {PathOf("pipe"), ""},
  };
  for (Case const& c : cases) EXPECT_EQ(GetFileContents(c.path.c_str()), c.expected) << c.path;
}

TEST_F(FileContents, WritesTheWholeFileAndReportsFailures) {
  struct Case {
    std::string path;
    std::string text;
    int expected;
  };
  // The expected number is 0 for success, otherwise the error number of the step that failed.
  std::vector<Case> const cases = {
      {PathOf("out"), "hello", 0},
      {PathOf("blank"), "", 0},
      {PathOf("no/such/folder/out"), "x", ENOENT},
      // The bytes fit the stream's buffer; the device refuses them when the file is closed.
      {"/dev/full", "buffered", ENOSPC},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(SetFileContents(c.path.c_str(), c.text), c.expected) << c.path;
    if (c.expected == 0) {
      EXPECT_TRUE(fs::exists(c.path));
      // The read adds its zero byte to what was written, so the blank file must read back as one
      // byte; an empty result would mean that it could not be read.
      EXPECT_EQ(GetFileContents(c.path.c_str()), c.text + '\0') << c.path;
    }
  }
}

// Records the calls made through it and can be told to fail some of them.
class RecordingApi : public Io::PlatformApi {
 public:
  int fopen_s(FILE** file, char const* path, char const* mode) override {
    calls.push_back("fopen_s");
    return PlatformApi::fopen_s(file, path, mode);
  }
  unsigned int fread(void* buffer, unsigned int size, unsigned int count, FILE* file) override {
    calls.push_back("fread");
    return PlatformApi::fread(buffer, size, count, file);
  }
  int fclose(FILE* file) override {
    calls.push_back("fclose");
    // The real stream is closed before the failure is reported, so a failing close leaks no
    // stream.
    int result = PlatformApi::fclose(file);
    if (failClose) {
      errno = 0;  // a replacement need not set the error number
      return EOF;
    }
    return result;
  }
  int fseek(FILE* file, long offset, int origin) override {
    calls.push_back("fseek");
    return PlatformApi::fseek(file, offset, origin);
  }
  long ftell(FILE* file) override {
    calls.push_back("ftell");
    // The real ftell runs even when tellSize replaces its result.
    long size = PlatformApi::ftell(file);
    return tellSize ? *tellSize : size;
  }
  void rewind(FILE* file) override {
    calls.push_back("rewind");
    PlatformApi::rewind(file);
  }
  unsigned int fwrite(void const* buffer, unsigned int size, unsigned int count, FILE* file) override {
    calls.push_back("fwrite");
    unsigned int written = PlatformApi::fwrite(buffer, size, count, file);
    // Everything is written but half is reported, which falls short of any count above zero: 10
    // becomes 5, and 1 becomes 0.
    return shortWrite ? written / 2 : written;
  }

  std::vector<std::string> calls;
  // Empty means that the true size is reported.
  std::optional<long> tellSize;
  bool failClose = false;
  bool shortWrite = false;
};

// An exported object that is not a file-access object.
class Stranger : public Exportable<IExportable> {};

// Makes a RecordingApi the installed object and drops the former one. The returned pointer holds a
// reference, so a test can set the switches and read the calls while the object is in use.
SmartPointer<RecordingApi> Install() {
  SmartPointer<RecordingApi> api;
  api.Attach(new RecordingApi());
  SmartPointer<Io::IIoPlatformApi> old;
  old.Attach(Io::Platform.Exchange(api.operator->()));
  return api;
}

TEST_F(FileContents, ReadsGoThroughTheInstalledObjectInOrder) {
  Write("ten", "0123456789");
  auto api = Install();
  EXPECT_EQ(GetFileContents(PathOf("ten").c_str()).size(), 11u);
  EXPECT_EQ(api->calls, (std::vector<std::string>{"fopen_s", "fseek", "ftell", "rewind", "fread", "fclose"}));
}

TEST_F(FileContents, AnUntellableSizeIsAFailureAndNothingIsRead) {
  Write("ten", "0123456789");
  auto api = Install();
  // -1 is how ftell reports failure. INT32_MAX leaves no room for the added zero byte in a signed
  // 32-bit size, and the last value does not fit 32 bits at all.
  for (long size : {-1L, long{INT32_MAX}, 0x7FFFFFFFFFFFL}) {
    api->calls.clear();
    api->tellSize = size;
    EXPECT_EQ(GetFileContents(PathOf("ten").c_str()), "") << size;
    // There is no fread, but fclose is still there: the refused file must not stay open.
    EXPECT_EQ(api->calls, (std::vector<std::string>{"fopen_s", "fseek", "ftell", "rewind", "fclose"}))
        << size;
  }
}

TEST_F(FileContents, AShortWriteOrAFailedCloseIsReported) {
  auto api = Install();
  api->shortWrite = true;
  EXPECT_EQ(SetFileContents(PathOf("short").c_str(), "0123456789"), -1);
  // Switched off so that the second failure can come from the close alone.
  api->shortWrite = false;
  api->failClose = true;
  EXPECT_EQ(SetFileContents(PathOf("close").c_str(), "0123456789"), -1);
  EXPECT_EQ(api->calls.back(), "fclose");
}

TEST_F(FileContents, WithoutAFileAccessObjectEveryAccessThrows) {
  // Attach(nullptr) leaves no object at all, unlike Exchange(nullptr), which would install a
  // default one.
  Io::Platform.Attach(nullptr);
  try {
    GetFileContents(PathOf("x").c_str());
    FAIL() << "no exception";
  } catch (NullReferenceException const& e) {
    EXPECT_STREQ(e.what(), "Обращение по неинициализированному указателю p");
  }
  EXPECT_THROW(SetFileContents(PathOf("x").c_str(), "x"), NullReferenceException);
}

TEST_F(FileContents, ExchangeHandsBackTheFormerObject) {
  Io::IIoPlatformApi* first = Io::Platform;
  // This reference keeps first alive and comparable whatever Exchange does with the kernel's own.
  first->AddRef();
  SmartPointer<Io::IIoPlatformApi> taken;
  taken.Attach(Io::Platform.Exchange(nullptr));
  EXPECT_EQ(taken, first) << "the former object comes back with its reference";
  EXPECT_NE(static_cast<Io::IIoPlatformApi*>(Io::Platform), first) << "a new default object is installed";
  // The count was 2, the kernel's reference and the one added above. The kernel's has passed to
  // taken, so 1 remains after this release.
  EXPECT_EQ(first->Release(), 1);

  // An object that is no file-access object is refused: the kernel keeps the one it has.
  Io::IIoPlatformApi* installed = Io::Platform;
  SmartPointer<IExportable> stranger;
  stranger.Attach(new Stranger());
  // The refusal returns null, and attaching it makes taken release the former object, so first
  // must not be used from here on.
  taken.Attach(Io::Platform.Exchange(stranger));
  EXPECT_EQ(taken, nullptr);
  EXPECT_EQ(static_cast<Io::IIoPlatformApi*>(Io::Platform), installed);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
