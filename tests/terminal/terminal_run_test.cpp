// The console host at a pseudo-terminal in its ordinary line mode, where what is typed
// reaches the program a line at a time, at Enter: a test script asks the console module for
// lines, and each is typed only once the answer to the one before has been written; and an
// application that ends while a line it asked for is still awaited.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "testing/hostoutput.h"
#include "tests/hostrun.h"

namespace {

namespace HostOutput = Corvantis::Framework::Kernel::Testing::HostOutput;

// How long an answer may take to appear once its line is typed, before it counts as lost:
// far beyond what any answer takes, so that only a fault makes the test slow.
constexpr std::chrono::milliseconds AnswerLimit{30000};

std::string const Host = std::string(CORVANTIS_OUTPUT_DIR) + "/Corvantis.Framework.Kernel.ConsoleHost";

// The console host running the tester on a script of scripts/.
ProgramLaunch TesterRun(char const* script) {
  return {
      "timeout",
      {RunLimitSeconds, Host, "-silent", "-module", "Corvantis.Framework.Kernel.Tester", "-script", script},
      std::string(E2E_SOURCE_DIR) + "/scripts",
      ""};
}

// How the tester shows the line of a GetLineAnswer that it received.
std::string Answered(std::string const& line) {
  return "- Data - : \"" + line + "\"";
}

TEST(TerminalDialogue, EachTypedLineIsAnsweredBeforeTheNextIsTyped) {
  TerminalSession session(TesterRun("dialogue.ytx"), {"TERM=dumb"}, TerminalSession::Mode::Line);
  ASSERT_TRUE(session.Started()) << "no pseudo-terminal";
  struct Typed {
    std::string keys;
    char const* answer;  // null: none is due yet
  } const typed[] = {
      {"abc\n", "abc"},
      {"12345678\n", "12345678"},
      // Longer than one read of the module's.
      {"a line of more than ten bytes\n", "a line of more than ten bytes"},
      {"\n", ""},
      // Ctrl-D hands over what was typed of the line, and at the start of a line ends the input.
      {"no end\x04", nullptr},
      {"\x04", "no end"},
  };
  for (Typed const& step : typed) {
    SCOPED_TRACE("typed " + step.keys);
    session.Type(step.keys);
    if (!step.answer) continue;
    ASSERT_TRUE(session.WaitFor(Answered(step.answer), AnswerLimit)) << "not answered:\n" << session.Output();
  }
  ProgramRun const run = session.Finish();
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_NE(run.out.find("[TEST SCRIPT COMPLETED]"), std::string::npos) << run.out;
}

TEST(TerminalDialogue, AnApplicationEndsWhileALineIsStillAwaited) {
  TerminalSession session(TesterRun("unanswered.ytx"), {"TERM=dumb"}, TerminalSession::Mode::Line);
  ASSERT_TRUE(session.Started()) << "no pseudo-terminal";
  // Nothing is typed: the run ends by itself, with the code of the failed wait.
  ProgramRun const run = session.Finish();
  EXPECT_EQ(run.exitStatus, 9) << run.out;
  std::vector<std::string> const lines = HostOutput::PlainLines(run.out, HostOutput::LineEnds::FromTerminal);
  auto const has = [&](auto const& test) { return std::any_of(lines.begin(), lines.end(), test); };
  EXPECT_TRUE(has([](std::string const& line) {
    return line.find("written before the end") != std::string::npos;
  })) << run.out;
  // The console that still waits is named; the rest of the line is Windows-1251 text, or
  // UTF-8 at a UTF-8 terminal.
  EXPECT_TRUE(has([](std::string const& line) {
    return line.find("[FATAL] ") != std::string::npos &&
           line.find(" Corvantis.Framework.Kernel.Console ") != std::string::npos;
  })) << run.out;
}

}  // namespace
