// Writing a text file through the module: which bytes each request produces, the answers,
// and what the module does with requests that its writing state does not serve.
#include <gtest/gtest.h>

#include <string>

#include "modules/io/tests/iotesting.h"

namespace Corvantis::Framework::Kernel::System::Io::Testing {
namespace {

class Writing : public IoBus, public ::testing::WithParamInterface<Script> {};

TEST_P(Writing, RequestsGetTheirAnswersAndTheFileItsBytes) {
  Run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Writing,
    ::testing::Values(
        Script{"IndentationIsWrittenOnceAtTheStartOfALine",
               {},
               {{{Rewrite("{dir}/out.txt"), Increase(2), Write("a"), Write("b"), WriteLine("c"), NewLine(),
                  WriteLine(""), CloseFile()},
                 {"FileOpened", "FileClosed"}}},
               {{"out.txt", "  abc\n\n  \n"}}},
        Script{"AnIndentationChangeWaitsForTheNextLine",
               {},
               {{{Rewrite("{dir}/out.txt"), Write("x"), Increase(4), WriteLine("y"), WriteLine("z"),
                  CloseFile()},
                 {"FileOpened", "FileClosed"}}},
               {{"out.txt", "xy\n    z\n"}}},
        Script{"RefusedIndentationChangesKeepTheIndentation",
               {},
               {{{Rewrite("{dir}/out.txt"), Increase(2), Decrease(3), Decrease(0), Increase(0), Increase(-1),
                  WriteLine("a"), Decrease(2), WriteLine("b"), Increase(2147483647), Increase(1),
                  Decrease(2147483647), WriteLine("c"), CloseFile()},
                 {"FileOpened", "Error -3", "Error -2", "Error -2", "Error -2", "Error -2", "FileClosed"}}},
               {{"out.txt", "  a\nb\nc\n"}}},
        // Windows-1251 letters, a tab, a carriage return and a line feed inside a Write: no
        // conversion, and the line feed inside starts no line of the writer's.
        Script{"BytesAreWrittenUnchanged",
               {},
               {{{Rewrite("{dir}/out.txt"), Increase(2), Write("\xC0\xE1\xE2\t\r\nd"), WriteLine("\xFF"),
                  CloseFile()},
                 {"FileOpened", "FileClosed"}}},
               {{"out.txt", "  \xC0\xE1\xE2\t\r\nd\xFF\n"}}},
        Script{"AppendContinuesAFileAndRewriteEmptiesIt",
               {{"kept.txt", "old\n"}, {"emptied.txt", "old\n"}},
               {{{Append("{dir}/kept.txt"), WriteLine("new"), CloseFile(), Rewrite("{dir}/emptied.txt"),
                  WriteLine("new"), CloseFile()},
                 {"FileOpened", "FileClosed", "FileOpened", "FileClosed"}}},
               {{"kept.txt", "old\nnew\n"}, {"emptied.txt", "new\n"}}},
        // What Write left without a line end reaches the file at the close; the next file
        // starts a fresh line at indentation 0.
        Script{"AFileOpenedAfterAnUnfinishedLineStartsAFreshOne",
               {},
               {{{Rewrite("{dir}/a.txt"), Increase(3), Write("x"), CloseFile(), Rewrite("{dir}/b.txt"),
                  WriteLine("y"), CloseFile()},
                 {"FileOpened", "FileClosed", "FileOpened", "FileClosed"}}},
               {{"a.txt", "   x"}, {"b.txt", "y\n"}}},
        // Each failed open returns the module to Idle, where the request behind it is served.
        Script{"OpensThatFailAnswerFileNotOpened",
               {{"data.txt", "data"}, {"sub/", ""}},
               {{{Rewrite("{dir}/missing/out.txt"), Rewrite("{dir}/sub"), Append("{dir}/" + LongName),
                  Rewrite(std::string("{dir}/data.txt\0x", 16)), GetText("{dir}/data.txt")},
                 {"FileNotOpened", "FileNotOpened", "FileNotOpened", "FileNotOpened",
                  "GetTextFileContentAnswer \"data\""}}},
               {{"data.txt", "data"}}},
        // The Error says why; FileNotOpened ends the open as every failed open does.
        Script{"AModeThatIsNeitherRewriteNorAppendOpensNothing",
               {{"data.txt", "data"}},
               {{{OpenForWrite(3, "{dir}/out.txt"), OpenForWrite(0, "{dir}/out.txt"), Write("x"),
                  GetText("{dir}/data.txt")},
                 {"Error 22", "FileNotOpened", "Error 22", "FileNotOpened", "Error -1",
                  "GetTextFileContentAnswer \"data\""}}},
               {{"out.txt", "<missing>"}}},
        // Messages that Idle does not name at all (an answer, FileOpened) are dropped unanswered.
        Script{"WritingRequestsInIdleAreRefused",
               {},
               {{{Write("x"), WriteLine("x"), NewLine(), Increase(1), Decrease(1), CloseFile(), ReadLine(),
                  Read(), Request{Codes::FileOpened, {}}, Request{Codes::ReadAnswer, {Variant(1)}}},
                 {"Error -1", "Error -1", "Error -1", "Error -1", "Error -1", "Error -1", "Error -1",
                  "Error -1"}}},
               {}},
        Script{"ASecondOpenOrAReadIsRefusedWhileAFileIsWritten",
               {{"data.txt", "data"}},
               {{{Rewrite("{dir}/a.txt"), Rewrite("{dir}/b.txt"), OpenForRead("{dir}/data.txt"),
                  GetText("{dir}/data.txt"), GetBytes("{dir}/data.txt"), Read(), ReadLine(),
                  WriteLine("still a"), CloseFile()},
                 {"FileOpened", "Error -1", "Error -1", "Error -1", "Error -1", "Error -1", "Error -1",
                  "FileClosed"}}},
               {{"a.txt", "still a\n"}, {"b.txt", "<missing>"}}},
        Script{"WholeFileWritesWaitUntilTheFileIsClosed",
               {},
               {{{Rewrite("{dir}/a.txt"), SetBytes("x", "{dir}/b.bin"), SetText("y", "{dir}/c.txt"),
                  WriteLine("z"), CloseFile()},
                 {"FileOpened", "FileClosed", "SetFileContentAnswer", "SetTextFileContentAnswer"}}},
               {{"a.txt", "z\n"}, {"b.bin", "x"}, {"c.txt", "y"}}},
        // A full disk refuses the bytes at the flush of a line, or at the close for a line
        // not yet ended: the close says so before FileClosed, and the module serves on.
        Script{"AFullDiskIsReportedAtTheClose",
               {{"data.txt", "data"}},
               {{{Rewrite("/dev/full"), WriteLine("x"), CloseFile(), Append("/dev/full"), Write("y"),
                  CloseFile(), GetText("{dir}/data.txt")},
                 {"FileOpened", "Error 28", "FileClosed", "FileOpened", "Error 28", "FileClosed",
                  "GetTextFileContentAnswer \"data\""}}},
               {}}),
    [](auto const& info) { return std::string(info.param.name); });

class Rewriting : public IoBus {};

// A file opened for rewriting is emptied at the open, and each line reaches it as it is
// written, so that a reader of the file sees the lines before CloseFile.
TEST_F(Rewriting, TheFileIsEmptiedAtTheOpenAndGetsEachLineAsItIsWritten) {
  MakeFile(folder / "out.txt", "old lines\n");
  ConnectModule();
  EXPECT_EQ(Exchange({Rewrite("{dir}/out.txt")}, 1), std::vector<std::string>{"FileOpened"});
  EXPECT_EQ(FileBytes(folder / "out.txt"), "");
  // The refused change is answered only after the line before it was written.
  EXPECT_EQ(Exchange({WriteLine("first"), Increase(0)}, 1), std::vector<std::string>{"Error -2"});
  EXPECT_EQ(FileBytes(folder / "out.txt"), "first\n");
  EXPECT_EQ(Exchange({Write("sec"), NewLine(), Increase(0)}, 1), std::vector<std::string>{"Error -2"});
  EXPECT_EQ(FileBytes(folder / "out.txt"), "first\nsec\n");
  EXPECT_EQ(Exchange({CloseFile()}, 1), std::vector<std::string>{"FileClosed"});
  EXPECT_EQ(FileBytes(folder / "out.txt"), "first\nsec\n");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::System::Io::Testing
