// Schemes brought up end to end through the console host: the host object creates the
// scheme loader, hands it the scheme file and the scheme named on the command line, and
// the application ends with the exit code and text that the scheme's modules or the
// loader's Fail leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hostoutput.h"
#include "tests/hostrun.h"

namespace {

using namespace HostOutput;

char const RunLimitSeconds[] = "120";

std::string HostPath() {
  return std::string(SCHEME_FIXTURES_DIR) + "/Corvantis.Framework.Kernel.ConsoleHost";
}

std::string Fixture(char const* name) {
  return std::string(E2E_SOURCE_DIR) + "/" + name;
}

std::string Ended(int code, std::string const& details) {
  std::string const fatal = code == 0 ? "" : Line(Red, "FATAL", details);
  return Banner + Loading + Starting + Started + fatal + Unloading + Exit(code);
}

struct RunCase {
  char const* name;
  std::vector<std::string> args;
  int exitStatus;
  std::string out;
};

void PrintTo(RunCase const& c, std::ostream* os) {
  *os << c.name;
}

class SchemeRun : public testing::TestWithParam<RunCase> {};

TEST_P(SchemeRun, EndsWithTheCodeAndTextOfTheScheme) {
  RunCase const& c = GetParam();
  std::vector<std::string> args = {RunLimitSeconds, HostPath()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  ProgramRun const run = RunProgram({"timeout", args, "", ""});
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  EXPECT_EQ(WithoutTimeStamps(run.out), c.out);
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SchemeRun,
    testing::Values(RunCase{"SchemeComesUp",
                            {"-scheme", "Greeting", "-schemefile", Fixture("schemes.ytx")},
                            0,
                            Ended(0, "")}),
    [](testing::TestParamInfo<RunCase> const& info) { return std::string(info.param.name); });

}  // namespace
