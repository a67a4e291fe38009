// The console module with its real platform objects: what reaches standard output when it
// is a pipe, escape sequences included, and lines read from standard input fed by a pipe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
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
std::string const BrightRed = "\x1b[0;40m\x1b[1;31m";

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

// Two consoles of one process write to the one terminal at once, as the consoles of a scheme
// do: every coloured line reaches it whole, in its own colour, however their writes fall.
TEST_F(ConsoleOnTerminal, ConsolesWritingAtOnceNeverGiveALineAnotherOnesColour) {
  SmartPointer<Machine> other;
  other.Attach(new Machine(api));
  ASSERT_TRUE(
      bus->Connect("other", static_cast<ICoreObject*>(static_cast<ISystemObject*>(other.operator->()))));
  Kernel::Testing::StdoutCapture capture;
  int const lines = 300;
  for (int i = 0; i < lines; ++i) {
    Send(StatusRequest(10, "green"));
    peer->OwnDispatcher()->SendMessage("other", StatusRequest(12, "red"));
  }
  peer->OwnDispatcher()->SendMessage("other", StatusRequest(0, "settle"));
  ASSERT_TRUE(peer->WaitFor(1)) << "the other console does not answer";
  EXPECT_EQ(Settle(1), std::vector<std::string>{"Error 2 from other"});
  std::string const bytes = capture.Finish();

  int green = 0, red = 0;
  std::istringstream written(bytes);
  for (std::string line; std::getline(written, line);) {
    // A line is its colour and text; the normal colour that closes the line before it leads it.
    if (line.rfind(Normal, 0) == 0) line.erase(0, Normal.size());
    if (line == BrightGreen + "green")
      ++green;
    else if (line == BrightRed + "red")
      ++red;
    else if (!line.empty())
      ADD_FAILURE() << "a line in pieces: " << line;
  }
  EXPECT_EQ(green, lines);
  EXPECT_EQ(red, lines);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Console::Testing
