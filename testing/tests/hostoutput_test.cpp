// What the host printed, as plain lines: colours, the stamps at line ends and their padding
// go; a terminal's carriage returns go only where the output came through a terminal.
#include "testing/hostoutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::Testing::HostOutput {
namespace {

// Each row gives raw output, how its line ends are treated and the lines expected. In the colours
// row the reset code follows the last newline and must not count as another line. The action row
// expects 4 letters, 74 spaces and a 6-character mark, 84 columns in all.
TEST(HostOutput, PlainLines) {
  struct Case {
    char const* name;
    std::string out;
    LineEnds ends;
    std::vector<std::string> lines;
  } const cases[] = {
      {"the end of the output adds no line", "a\n\nb\n", LineEnds::AsWritten, {"a", "", "b"}},
      {"a last line without its end counts", "a\nb", LineEnds::AsWritten, {"a", "b"}},
      {"a stamp padded to its column",
       "[TESTER] Loading    [12:03:07.045]\n",
       LineEnds::AsWritten,
       {"[TESTER] Loading"}},
      {"a stamp only", "  [12:03:07.045]\n", LineEnds::AsWritten, {""}},
      {"a stamp inside a line stays",
       "at [12:03:07.045] on\n",
       LineEnds::AsWritten,
       {"at [12:03:07.045] on"}},
      {"what only looks like a stamp stays", "x [12:03:07]\n", LineEnds::AsWritten, {"x [12:03:07]"}},
      {"colours",
       "\x1b[1;37m[HOST] Loading core..[12:03:07.045]\n\x1b[0m",
       LineEnds::AsWritten,
       {"[HOST] Loading core.."}},
      {"action marks",
       ConsoleModule::Action("Step", true),
       LineEnds::AsWritten,
       {"Step" + std::string(74, ' ') + "[ OK ]"}},
      {"a carriage return written through a pipe stays", "a\r\n", LineEnds::AsWritten, {"a\r"}},
      {"a terminal's carriage returns go", "a  [12:03:07.045]\r\nb\r\n", LineEnds::FromTerminal, {"a", "b"}},
      {"a terminal takes one carriage return per line", "a\r\r\n", LineEnds::FromTerminal, {"a\r"}},
  };
  // The row's name is printed on a mismatch, since all rows share this one check.
  for (Case const& c : cases) EXPECT_EQ(PlainLines(c.out, c.ends), c.lines) << c.name;
}

TEST(HostOutput, TimeStampsBecomeMarks) {
  // The hour needs two digits: 12:03:07.045 becomes the mark, while 1:03:07.045 stays as it was.
  EXPECT_EQ(WithoutTimeStamps("[A] x[12:03:07.045]\n[B] y[1:03:07.045]\n"),
            "[A] x[TS]\n[B] y[1:03:07.045]\n");
  // Ties Exit to the host's real exit line: the text it gives for code 3 must equal the raw line
  // once the stamp has been replaced.
  EXPECT_EQ(WithoutTimeStamps("\x1b[1;31m[HOST] Exit with code 3[23:59:59.999]\n\x1b[0m"), Exit(3));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Testing::HostOutput
