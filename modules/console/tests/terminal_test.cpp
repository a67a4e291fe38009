// The console module with its real platform objects: what reaches standard output when it
// is a pipe, escape sequences included, and lines read from standard input fed by a pipe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "modules/console/tests/consolebus.h"
#include "platform/console/tests/stdoutcapture.h"

namespace Corvantis::Framework::Kernel::Console::Testing {
namespace {

using ConsoleOnTerminal = ConsoleOnBus;

std::string const Normal = "\x1b[0;40m\x1b[0;37m";
std::string const BrightGreen = "\x1b[0;40m\x1b[1;32m";
std::string const BrightYellow = "\x1b[0;40m\x1b[1;33m";

TEST_F(ConsoleOnTerminal, WritesTextAndEscapeSequencesInOrderIntoAPipe) {
  Kernel::Testing::StdoutCapture capture;
  Send(HeaderRequest(10, "T", "m", false));
  Send(StatusRequest(7, "s"));
  Send(ActionRequest("act"));
  Send(ResultRequest(0));
  Send(BarRequest(2, true, false));
  Send(SetRequest(1));
  Send(ClearRequest());
  Send(WriteLineRequest("Мяч"));
  std::vector<std::string> const answers = Settle(0);
  std::string const bytes = capture.Finish();

  EXPECT_EQ(answers, std::vector<std::string>{});
  // A pipe gets the Windows-1251 bytes themselves.
  EXPECT_EQ(bytes, BrightGreen + "[T] m\n" + Normal +                                                //
                       Normal + "s\n" + Normal +                                                     //
                       "act" + std::string(74, ' ') + "[" + BrightGreen + " OK " + Normal + "]\n" +  //
                       BrightYellow + std::string(70, '\xB7') + " 0%\n" + Normal +                   //
                       BrightYellow + std::string(35, '\xBB') + std::string(35, '\xB7') + " 50%\n" + Normal +
                       "\x1b[2J" + "\xCC\xFF\xF7\n");
}

// Standard input is a pipe that holds several lines at once, then ends.
TEST_F(ConsoleOnTerminal, AnswersEveryLineOfAPipeOnStandardInput) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string const input = "one\ntwo\r\nthree\nlast without end";
  ASSERT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(ends[1]);
  int const saved = dup(STDIN_FILENO);
  dup2(ends[0], STDIN_FILENO);
  close(ends[0]);

  for (int i = 0; i < 5; ++i) Send(GetLineRequest());
  std::vector<std::string> const answers = Settle(5);

  dup2(saved, STDIN_FILENO);
  close(saved);
  std::clearerr(stdin);
  EXPECT_EQ(answers,
            (std::vector<std::string>{
                "GetLineAnswer \"one\" from console", "GetLineAnswer \"two\" from console",
                "GetLineAnswer \"three\" from console", "GetLineAnswer \"last without end\" from console",
                "GetLineAnswer \"\" from console"}));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Console::Testing
