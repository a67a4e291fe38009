// Whole files through the module: read as text or bytes, written from text or bytes, and the
// error numbers of the files that cannot be.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/io/tests/iotesting.h"

namespace Corvantis::Framework::Kernel::System::Io::Testing {
namespace {

class WholeFiles : public IoBus, public ::testing::WithParamInterface<Script> {};

TEST_P(WholeFiles, RequestsGetTheirAnswersAndTheFilesTheirBytes) {
  Run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Table, WholeFiles,
    ::testing::Values(
        // A failure is answered once, with the error number alone.
        Script{"MissingFilesAndFoldersAnswerErrorTwo",
               {},
               {{{GetText("{dir}/missing.txt"), GetBytes("{dir}/missing.bin"),
                  SetText("x", "{dir}/none/x.txt"), SetBytes("x", "{dir}/a/b/c.bin")},
                 {"Error 2", "Error 2", "Error 2", "Error 2"}}},
               {{"a", "<missing>"}}},
        Script{"AFolderGivenAsTheFileAnswersErrorTwentyOne",
               {{"sub/", ""}},
               {{{GetText("{dir}/sub"), GetBytes("{dir}/sub"), SetText("x", "{dir}/sub"),
                  SetBytes("x", "{dir}/sub")},
                 {"Error 21", "Error 21", "Error 21", "Error 21"}}},
               {}},
        Script{"ANamePastTheLimitAnswersErrorThirtySix",
               {},
               {{{GetText("{dir}/" + LongName), GetBytes("{dir}/" + LongName),
                  SetText("x", "{dir}/" + LongName), SetBytes("x", "{dir}/" + LongName)},
                 {"Error 36", "Error 36", "Error 36", "Error 36"}}},
               {}},
        // A zero byte would cut the path short and name data.txt: no file is touched.
        Script{
            "APathHoldingAZeroByteNamesNoFile",
            {{"data.txt", "data"}},
            {{{GetText(std::string("{dir}/data.txt\0x", 16)), GetBytes(std::string("{dir}/data.txt\0x", 16)),
               SetText("x", std::string("{dir}/data.txt\0x", 16)),
               SetBytes("x", std::string("{dir}/data.txt\0x", 16))},
              {"Error 22", "Error 22", "Error 22", "Error 22"}}},
            {{"data.txt", "data"}}},
        Script{"AnEmptyFileHasEmptyContent",
               {{"empty.txt", ""}},
               {{{GetText("{dir}/empty.txt"), GetBytes("{dir}/empty.txt")},
                 {"GetTextFileContentAnswer \"\"", "GetFileContentAnswer Bytes \"\""}}},
               {}},
        Script{"WritesCreateOrEmptyTheirFile",
               {{"old.txt", "old content"}, {"old.bin", "old content"}},
               {{{SetText("new", "{dir}/old.txt"), SetBytes("new", "{dir}/old.bin"),
                  SetText("", "{dir}/new.txt")},
                 {"SetTextFileContentAnswer", "SetFileContentAnswer", "SetTextFileContentAnswer"}}},
               {{"old.txt", "new"}, {"old.bin", "new"}, {"new.txt", ""}}},
        // One missing folder level is made for a byte write; text writes make none.
        Script{"AByteWriteCreatesTheFolderOfItsFile",
               {},
               {{{SetBytes("x", "{dir}/x/y.bin"), SetText("x", "{dir}/t/y.txt")},
                 {"SetFileContentAnswer", "Error 2"}}},
               {{"x/y.bin", "x"}, {"t", "<missing>"}}},
        Script{"AFullDiskAnswersErrorTwentyEight",
               {},
               {{{SetText("x", "/dev/full"), SetBytes("x", "/dev/full")}, {"Error 28", "Error 28"}}},
               {}}),
    [](auto const& info) { return std::string(info.param.name); });

class WholeFileRoundTrip : public IoBus {
 protected:
  // What the module answers to the two reads of path, as received.
  void ReadBack(std::string const& path, std::string& text, std::vector<unsigned char>& bytes) {
    std::size_t const before = client->Count();
    Send(GetText(path));
    Send(GetBytes(path));
    ASSERT_TRUE(client->WaitFor(before + 2));
    auto const received = client->Received();
    ASSERT_EQ(MessageName(received[before]->GetKind()), "GetTextFileContentAnswer");
    ASSERT_EQ(MessageName(received[before + 1]->GetKind()), "GetFileContentAnswer");
    text = Protocol::G1::GetTextFileContentAnswer(received[before]).GetData();
    bytes = Protocol::G1::GetFileContentAnswer(received[before + 1]).GetData();
  }
};

TEST_F(WholeFileRoundTrip, AWindows1251TextComesBackByteForByte) {
  ConnectModule();
  // The source is compiled to Windows-1251: these are its single-byte letters.
  std::string const text = "Съешь же ещё этих мягких французских булок, да выпей чаю.\r\nЁё №\n";
  ASSERT_EQ(text.size(), 64u);
  EXPECT_EQ(Exchange({SetText(text, "{dir}/text.txt")}, 1),
            std::vector<std::string>{"SetTextFileContentAnswer"});
  EXPECT_EQ(FileBytes(folder / "text.txt"), text);
  std::string readText;
  std::vector<unsigned char> readBytes;
  ReadBack("{dir}/text.txt", readText, readBytes);
  EXPECT_EQ(readText, text);
  EXPECT_EQ(readBytes, Bytes(text));
}

TEST_F(WholeFileRoundTrip, EveryByteValueComesBackUnchanged) {
  ConnectModule();
  std::vector<unsigned char> all;
  for (int value = 0; value < 256; ++value) all.push_back(static_cast<unsigned char>(value));
  EXPECT_EQ(Exchange({SetBytes(all, "{dir}/all.bin")}, 1), std::vector<std::string>{"SetFileContentAnswer"});
  EXPECT_EQ(FileBytes(folder / "all.bin"), std::string(all.begin(), all.end()));
  std::string readText;
  std::vector<unsigned char> readBytes;
  ReadBack("{dir}/all.bin", readText, readBytes);
  EXPECT_EQ(readBytes, all);
  EXPECT_EQ(readText, std::string(all.begin(), all.end()));
}

TEST_F(WholeFileRoundTrip, AByteWriteLeavesTheModeOfAnExistingFolderAlone) {
  ConnectModule();
  std::string const existing = folder / "private";
  ASSERT_EQ(::mkdir(existing.c_str(), 0700), 0);
  EXPECT_EQ(Exchange({SetBytes("x", "{dir}/private/f.bin")}, 1),
            std::vector<std::string>{"SetFileContentAnswer"});
  struct stat status {};
  ASSERT_EQ(::stat(existing.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  EXPECT_EQ(FileBytes(existing + "/f.bin"), "x");
}

// A whole-file write writes the file itself: a hard link to it sees the new content, and the
// file keeps its inode and mode.
TEST_F(WholeFileRoundTrip, AWholeFileWriteWritesTheFileItself) {
  ConnectModule();
  for (bool const bytes : {false, true}) {
    SCOPED_TRACE(bytes ? "SetFileContent" : "SetTextFileContent");
    std::string const file = folder / "f", hard = folder / "hard";
    MakeFile(file, "old content");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    std::filesystem::remove(hard);
    std::filesystem::create_hard_link(file, hard);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    EXPECT_EQ(Exchange({bytes ? SetBytes("new", "{dir}/f") : SetText("new", "{dir}/f")}, 1),
              std::vector<std::string>{bytes ? "SetFileContentAnswer" : "SetTextFileContentAnswer"});
    EXPECT_EQ(FileBytes(hard), "new");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
  }
}

// The folder of a path longer than any fixed buffer of the platform is the whole path's.
TEST_F(WholeFileRoundTrip, AByteWriteFindsTheFolderOfAVeryLongPath) {
  ConnectModule();
  std::string deep = folder.Path();
  while (deep.size() < 1100) deep += "/" + std::string(100, 'd');
  std::filesystem::create_directories(deep);
  EXPECT_EQ(Exchange({SetBytes("x", deep + "/new/f.bin")}, 1),
            std::vector<std::string>{"SetFileContentAnswer"});
  EXPECT_EQ(FileBytes(deep + "/new/f.bin"), "x");
}

// A path without a folder names a file of the working folder and makes no folder.
TEST_F(WholeFileRoundTrip, AByteWriteToABareNameWritesTheWorkingFolder) {
  ConnectModule();
  std::string const name = "corvantis-io-" + std::to_string(::getpid()) + ".bin";
  EXPECT_EQ(Exchange({SetBytes("x", name)}, 1), std::vector<std::string>{"SetFileContentAnswer"});
  EXPECT_EQ(FileBytes(name), "x");
  std::filesystem::remove(name);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::System::Io::Testing
