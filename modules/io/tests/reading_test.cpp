// Reading a text file through the module, line by line and token by token, and what the
// module does with requests that its reading state does not serve.
#include <gtest/gtest.h>

#include <string>

#include "modules/io/tests/iotesting.h"

namespace Corvantis::Framework::Kernel::System::Io::Testing {
namespace {

// Joins the bus fixture to gtest's parameter interface, so that one test body serves the whole
// table and a new case is a new row. GetParam() hands that body the Script of the row being run.
class Reading : public IoBus, public ::testing::WithParamInterface<Script> {};

// A row carries the files laid out beforehand, the requests with their expected answers in order,
// and the files expected afterwards. The answers need not follow the order of the requests: in
// WholeFileWritesWaitUntilTheFileIsClosed the two writes are sent right after the open, yet
// FileOpened, ReadLineAnswer and FileClosed come first and the writes answer last, in the order
// they were sent. Reordering either list of a row therefore changes what the row checks.
TEST_P(Reading, RequestsGetTheirAnswers) {
  Run(GetParam());
}

// The path with a zero byte needs its explicit length: 14 characters up to the end of data.txt,
// the zero byte and the x make 16. Without it the string would stop at the zero byte and name the
// existing data.txt. In TokensBecomeValues 4294967296 is one past what 32 bits hold, hence Int64.
// The 300 opening and 300 closing braces hold no white space, so they are one token, used up by
// the failed read. The lambda makes each row's name part of its test name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Reading,
    ::testing::Values(
        Script{"ALineEndsAtALineFeedAndKeepsACarriageReturn",
               {{"in.txt", "a\r\n\nb"}},
               {{{OpenForRead("{dir}/in.txt"), ReadLine(), ReadLine(), ReadLine(), ReadLine(), ReadLine(),
                  CloseFile()},
                 {"FileOpened", "ReadLineAnswer \"a\\x0D\"", "ReadLineAnswer \"\"", "ReadLineAnswer \"b\"",
                  "EndOfFile", "EndOfFile", "FileClosed"}}},
               {}},
        Script{"TokensBecomeValues",
               {{"in.txt", "first line\n  12 -7 0x10 4294967296 True Truth \"q\""}},
               {{{OpenForRead("{dir}/in.txt"), ReadLine(), Read(), Read(), Read(), Read(), Read(), Read(),
                  Read(), Read(), ReadLine(), CloseFile()},
                 {"FileOpened", "ReadLineAnswer \"first line\"", "ReadAnswer Int32 12", "ReadAnswer Int32 -7",
                  "ReadAnswer Int32 16", "ReadAnswer Int64 4294967296", "ReadAnswer Boolean true",
                  "ReadAnswer String \"Truth\"", "ReadAnswer String \"q\"", "EndOfFile", "EndOfFile",
                  "FileClosed"}}},
               {}},
        Script{"EveryKindOfWhiteSpaceSeparatesTokens",
               {{"in.txt", "a\tb\vc\fd\re\n\xC0\xE1 \n \n"}},
               {{{OpenForRead("{dir}/in.txt"), Read(), Read(), Read(), Read(), Read(), Read(), Read(),
                  CloseFile()},
                 {"FileOpened", "ReadAnswer String \"a\"", "ReadAnswer String \"b\"",
                  "ReadAnswer String \"c\"", "ReadAnswer String \"d\"", "ReadAnswer String \"e\"",
                  "ReadAnswer String \"\\xC0\\xE1\"", "EndOfFile", "FileClosed"}}},
               {}},
        // A token of arrays nested past the parser's bound fails its read; the next is read.
        Script{"ATokenNestedTooDeepFailsItsRead",
               {{"in.txt", std::string(300, '{') + std::string(300, '}') + " next"}},
               {{{OpenForRead("{dir}/in.txt"), Read(), Read(), CloseFile()},
                 {"FileOpened", "Error 5", "ReadAnswer String \"next\"", "FileClosed"}}},
               {}},
        Script{"AnEmptyFileEndsAtOnce",
               {{"in.txt", ""}},
               {{{OpenForRead("{dir}/in.txt"), ReadLine(), Read(), CloseFile()},
                 {"FileOpened", "EndOfFile", "EndOfFile", "FileClosed"}}},
               {}},
        // The module returns to Idle after each, where the next request is served.
        Script{"OpensThatFailAnswerFileNotOpened",
               {{"data.txt", "data"}, {"sub/", ""}},
               {{{OpenForRead("{dir}/missing.txt")}, {"FileNotOpened"}},
                {{OpenForRead("{dir}/sub")}, {"FileNotOpened"}},
                {{OpenForRead("{dir}/" + std::string(300, 'n'))}, {"FileNotOpened"}},
                {{OpenForRead(std::string("{dir}/data.txt\0x", 16))}, {"FileNotOpened"}},
                {{GetText("{dir}/data.txt")}, {"GetTextFileContentAnswer \"data\""}}},
               {}},
        Script{"WritingAndWholeFileReadsAreRefusedWhileAFileIsRead",
               {{"in.txt", "line\n"}},
               {{{OpenForRead("{dir}/in.txt"), Write("x"), WriteLine("x"), NewLine(), Increase(1),
                  Decrease(1), Rewrite("{dir}/out.txt"), OpenForRead("{dir}/in.txt"), GetText("{dir}/in.txt"),
                  GetBytes("{dir}/in.txt"), ReadLine(), CloseFile()},
                 {"FileOpened", "Error -1", "Error -1", "Error -1", "Error -1", "Error -1", "Error -1",
                  "Error -1", "Error -1", "Error -1", "ReadLineAnswer \"line\"", "FileClosed"}}},
               {{"out.txt", "<missing>"}, {"in.txt", "line\n"}}},
        Script{"WholeFileWritesWaitUntilTheFileIsClosed",
               {{"in.txt", "line\n"}},
               {{{OpenForRead("{dir}/in.txt"), SetText("y", "{dir}/c.txt"), SetBytes("x", "{dir}/b.bin"),
                  ReadLine(), CloseFile()},
                 {"FileOpened", "ReadLineAnswer \"line\"", "FileClosed", "SetTextFileContentAnswer",
                  "SetFileContentAnswer"}}},
               {{"c.txt", "y"}, {"b.bin", "x"}}}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Corvantis::Framework::Kernel::System::Io::Testing
