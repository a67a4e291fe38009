// Lines from input that arrives in chunks: several lines in one chunk, line ends split
// across chunks, long lines, the end of the input and a failed read.
#include "modules/console/linereader.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::Console {
namespace {

// One read of the input: the bytes it gives, or a failure.
struct Read {
  std::string bytes;
  bool fails = false;
};
Read const Fails{"", true};

// Serves the reads in order, each cut to the size asked for; after the last, the end of
// the input (0 bytes).
class ScriptedInput {
 public:
  explicit ScriptedInput(std::vector<Read> reads) : reads(reads.begin(), reads.end()) {}

  bool operator()(char* buffer, std::uint32_t size, std::uint32_t& count) {
    ++calls;
    count = 0;
    if (reads.empty()) return true;
    Read read = reads.front();
    reads.pop_front();
    if (read.fails) return false;
    count = static_cast<std::uint32_t>(std::min<size_t>(size, read.bytes.size()));
    read.bytes.copy(buffer, count);
    return true;
  }

  int calls = 0;

 private:
  std::deque<Read> reads;
};

struct LineCase {
  char const* name;
  std::vector<Read> reads;
  // The answer of each GetLine in turn; "!" for a failed read.
  std::vector<std::string> lines;
};

void PrintTo(LineCase const& c, std::ostream* os) {
  *os << c.name;
}

class LineReaderTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineReaderTest, AnswersEachLineInTurn) {
  LineReader reader;
  ScriptedInput input(GetParam().reads);
  std::vector<std::string> lines;
  for (size_t i = 0; i < GetParam().lines.size(); ++i) {
    std::string line;
    lines.push_back(reader.ReadLine(input, line) ? line : "!");
  }
  EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineReaderTest,
    testing::Values(
        LineCase{"LineFeedEndsTheLine", {{"abc\n"}}, {"abc", ""}},
        LineCase{"CarriageReturnAndLineFeedInOneChunk", {{"abc\r\n"}}, {"abc", ""}},
        // Piped input arrives in one chunk; nothing after the first end is lost.
        LineCase{"SeveralLinesInOneChunk", {{"a\nb\nc\n"}}, {"a", "b", "c", ""}},
        LineCase{"LinesAcrossChunks", {{"first\nsec"}, {"ond\nthird"}}, {"first", "second", "third", ""}},
        LineCase{"EndsOfEitherKindMixed", {{"a\rb\r\nc\n\nd\n"}}, {"a", "b", "c", "", "d", ""}},
        // The line feed that follows a carriage return at the end of a chunk belongs to it.
        LineCase{"CarriageReturnEndsOneChunkLineFeedStartsTheNext",
                 {{"abcdefghi\r"}, {"\ndef\n"}},
                 {"abcdefghi", "def", ""}},
        LineCase{"TenBytesThenTheLineFeed", {{"0123456789"}, {"\n"}}, {"0123456789", ""}},
        LineCase{"LongLineWithoutEndUpToTheEndOfTheInput",
                 {{"0123456789"}, {"abcdefghij"}, {"ABCDE"}},
                 {"0123456789abcdefghijABCDE", ""}},
        // A short chunk is what a terminal or a pipe had so far, not the end of a line.
        LineCase{"ShortChunksWithoutEndAreOneLine", {{"ab"}, {"c"}, {"d\ne"}, {"f\n"}}, {"abcd", "ef", ""}},
        LineCase{"InputAlreadyAtItsEnd", {}, {"", ""}},
        // What was read before a failed read is answered with the next line.
        LineCase{"FailedReadKeepsThePartOfTheLineRead",
                 {{"0123456789"}, Fails, {"rest\nnext\n"}},
                 {"!", "0123456789rest", "next", ""}}),
    [](testing::TestParamInfo<LineCase> const& info) { return std::string(info.param.name); });

// A line typed at a terminal arrives short, with its end: it is answered at once, without a
// read that would wait for the next line to be typed.
TEST(LineReader, ALineThatArrivesWithItsEndIsAnsweredWithoutReadingMore) {
  LineReader reader;
  ScriptedInput input({{"abc\n"}, {"12345678\n"}, {"a line of "}, {"more than "}, {"ten bytes\n"}});
  std::vector<std::string> lines;
  std::vector<int> reads;
  for (int i = 0; i < 3; ++i) {
    std::string line;
    ASSERT_TRUE(reader.ReadLine(input, line));
    lines.push_back(line);
    reads.push_back(input.calls);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"abc", "12345678", "a line of more than ten bytes"}));
  // The long line comes in three chunks of 10 bytes.
  EXPECT_EQ(reads, (std::vector<int>{1, 2, 5}));
}

// A line that the bytes already read hold is answered without reading again.
TEST(LineReader, ReadsOnlyWhenNoLineIsPending) {
  LineReader reader;
  ScriptedInput input({{"a\nb\n"}});
  std::string line;
  ASSERT_TRUE(reader.ReadLine(input, line));
  ASSERT_TRUE(reader.ReadLine(input, line));
  EXPECT_EQ(line, "ab");
  EXPECT_EQ(input.calls, 1);
  EXPECT_EQ(reader.Pending(), "");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Console
