// Units without compiled code run end to end: the console host starts the real kernel and
// host object, which creates the unit; the kernel's built-in player plays its state machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hostoutput.h"
#include "tests/hostrun.h"

namespace {

using namespace HostOutput;

// How long a run may take before it counts as hung; a run takes well under a second.
char const RunLimitSeconds[] = "120";

// What a verbose run prints when its application ends with code 0.
std::string const EndedWell = Banner + Loading + Starting + Started + Unloading + Exit(0);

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
        // The relay asks its host object for the echo, plays it the ball three times and
        // leaves the exit code 0: the README's main job, word for word.
        DeclarativeCase{"ExampleRelayPlaysItsEchoThreeTimes",
                        CORVANTIS_OUTPUT_DIR,
                        {"-module", "Corvantis.Examples.Relay"},
                        0,
                        EndedWell},
        // Without the echo unit no ball comes back: the relay gives up after its time-out and
        // leaves the exit code 1 (the relay is the third address the run hands out).
        DeclarativeCase{"ExampleRelayWithoutItsEchoGivesUp",
                        HOST_OBJECT_FIXTURES_DIR,
                        {"-silent", "-module", "Corvantis.Examples.Relay"},
                        1,
                        Line(Red, "FATAL", "Module 3 set the exit code 1")},
        DeclarativeCase{"UnitWithoutAStateMachineCannotBeCreated",
                        HOST_OBJECT_FIXTURES_DIR,
                        {"-silent", "-module", "Fixture.Host.NoMachine"},
                        4,
                        Line(Red, "FATAL",
                             "Описатель машины состояний Fixture.Host.NoMachine поврежден или недоступен! "
                             "Загрузка прервана")}),
    [](testing::TestParamInfo<DeclarativeCase> const& info) { return std::string(info.param.name); });

}  // namespace
