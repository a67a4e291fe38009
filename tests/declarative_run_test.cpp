// Units without compiled code run end to end: the console host starts the real kernel and
// host object, which creates the unit; the kernel's built-in player plays its state machine.
#include <gtest/gtest.h>
#include <locale.h>

#include <string>
#include <vector>

#include "kernel/core/terminaltext.h"
#include "testing/hostoutput.h"
#include "tests/hostrun.h"

namespace {

namespace HostOutput = Corvantis::Framework::Kernel::Testing::HostOutput;
using namespace HostOutput;

// What the relay writes through the console module: its header, one action line per ball
// closed with its mark, and its result.
namespace Relay {
using namespace ConsoleModule;
// "[RELAY] Реле: три мяча для эха" is 30 bytes: its stamp starts at byte 61.
std::string const Header =
    BrightWhite + "[RELAY] Реле: три мяча для эха" + std::string(30, ' ') + "[TS]\n" + Normal;
// The line of one ball served to the echo, marked by whether it came back.
std::string Ball(int number, bool passed) {
  return Action("Мяч " + std::to_string(number) + " подан эху", passed);
}
std::string const Played =
    Header + Ball(1, true) + Ball(2, true) + Ball(3, true) + BrightGreen + "Мяч отыгран трижды\n" + Normal;
// Without its echo the first ball never comes back.
std::string const GaveUp = Header + Ball(1, false) + BrightRed + "Эхо не вернуло мяч\n" + Normal;
}  // namespace Relay

// What a verbose run of the relay prints: the host's lines around the relay's.
std::string const RelayPlayed = Banner + Loading + Starting + Started + Relay::Played + Unloading + Exit(0);

struct DeclarativeCase {
  char const* name;
  char const* folder;
  std::vector<std::string> args;
  int exitStatus;
  std::string out;
};

void PrintTo(DeclarativeCase const& c, std::ostream* os) {
  *os << c.name;
}

class DeclarativeRun : public testing::TestWithParam<DeclarativeCase> {};

TEST_P(DeclarativeRun, EndsWithTheExitCodeOfItsPlayedMachine) {
  DeclarativeCase const& c = GetParam();
  std::vector<std::string> args = {RunLimitSeconds,
                                   std::string(c.folder) + "/Corvantis.Framework.Kernel.ConsoleHost"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  ProgramRun const run = RunProgram({"timeout", args, "", ""});
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  EXPECT_EQ(WithoutTimeStamps(run.out), c.out);
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeclarativeRun,
    testing::Values(
        // The countdown ends its machine on its own: the host object sees its last module
        // leave and the application ends well.
        DeclarativeCase{"ExampleCountdownRunsToItsEnd",
                        CORVANTIS_OUTPUT_DIR,
                        {"-silent", "-module", "Corvantis.Examples.Countdown"},
                        0,
                        ""},
        // The relay asks its host object for the console module and the echo, plays the echo
        // the ball three times, writing its progress, and leaves the exit code 0: the
        // README's main job, word for word. A pipe gets the Windows-1251 bytes themselves.
        DeclarativeCase{"ExampleRelayPlaysItsEchoThreeTimes",
                        CORVANTIS_OUTPUT_DIR,
                        {"-module", "Corvantis.Examples.Relay"},
                        0,
                        RelayPlayed},
        // Without the echo unit no ball comes back: the relay gives up after its time-out,
        // says why on the console and leaves the exit code 1, which the host object reports
        // in the name of its address and type (the relay is the third address the run hands
        // out).
        DeclarativeCase{
            "ExampleRelayWithoutItsEchoGivesUp",
            HOST_OBJECT_FIXTURES_DIR,
            {"-silent", "-module", "Corvantis.Examples.Relay"},
            1,
            Relay::GaveUp + Line(Red, "FATAL", "Module 3 (Corvantis.Examples.Relay) set the exit code 1")},
        DeclarativeCase{"UnitWithoutAStateMachineCannotBeCreated",
                        HOST_OBJECT_FIXTURES_DIR,
                        {"-silent", "-module", "Fixture.Host.NoMachine"},
                        4,
                        Line(Red, "FATAL",
                             "Описатель машины состояний Fixture.Host.NoMachine поврежден или недоступен! "
                             "Загрузка прервана")}),
    [](testing::TestParamInfo<DeclarativeCase> const& info) { return std::string(info.param.name); });

// A person at a UTF-8 terminal reads the relay's texts and the host's own lines in UTF-8: the
// same run as on a pipe, with every Windows-1251 text converted.
TEST(DeclarativeRunOnTerminal, ExampleRelayWritesUtf8ToAUtf8Terminal) {
  locale_t const utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 == static_cast<locale_t>(0)) GTEST_SKIP() << "no C.UTF-8 locale here";
  freelocale(utf8);
  ProgramRun const run = RunOnTerminal(
      {"timeout",
       {RunLimitSeconds, std::string(CORVANTIS_OUTPUT_DIR) + "/Corvantis.Framework.Kernel.ConsoleHost",
        "-module", "Corvantis.Examples.Relay"},
       "",
       ""},
      {"LC_ALL=C.UTF-8", "TERM=dumb"});
  ASSERT_NE(run.exitStatus, -1) << "no pseudo-terminal";
  EXPECT_EQ(run.exitStatus, 0);
  // The host clears a terminal before its banner.
  std::string const clear = "\x1b[H\x1b[2J\x1b[3J";
  EXPECT_EQ(WithoutTimeStamps(run.out),
            clear + Corvantis::Framework::Kernel::TerminalText::Cp1251ToUtf8(RelayPlayed));
  EXPECT_NE(run.out.find(reinterpret_cast<char const*>(u8"Мяч отыгран трижды")), std::string::npos);
}

}  // namespace
