// The console host program run end to end against stand-in kernels (see fixtures/).
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/hostoutput.h"
#include "tests/hostrun.h"

namespace {

using namespace HostOutput;

char const kHostName[] = "Corvantis.Framework.Kernel.ConsoleHost";

std::string FixtureDir(std::string const& folder) {
  return std::string(HOST_FIXTURES_DIR) + "/" + folder;
}

std::string RealPath(std::string const& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : path;
}

std::string const kNoHost = Line(Red, "FATAL", " Application could not be started! (Host is null).");
std::string const kNotLoaded = Line(Red, "FATAL", "Core was not loaded!..");
std::string const kStdException = Line(Red, "HOST", "Exit with code -4 [KernelException]");
std::string const kOtherException = Line(Red, "HOST", "Exit with code -5 [FATAL EXCEPTION]");
std::string const kUnloadCalled = "fake kernel: UnloadKernelApi\n";

std::string Fatal(std::string const& text) {
  return Line(Red, "FATAL", text);
}

std::string const kSuccess = kBanner + kLoading + kStarting + kStarted + kUnloading + Exit(0);

struct HostCase {
  char const* name;
  char const* folder;
  std::vector<std::string> args;
  int exitStatus;
  std::string out;  // "{dir}" stands for the fixture folder
  std::string err;
};

void PrintTo(HostCase const& c, std::ostream* os) {
  *os << c.name;
}

std::string Expand(std::string text, std::string const& dir) {
  for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at + dir.size()))
    text.replace(at, 5, dir);
  return text;
}

class ConsoleHostRun : public testing::TestWithParam<HostCase> {};

TEST_P(ConsoleHostRun, PrintsItsStatusLinesAndReturnsTheExitCode) {
  HostCase const& c = GetParam();
  std::string const dir = FixtureDir(c.folder);
  ProgramRun const run = RunProgram({dir + "/" + kHostName, c.args, "", ""});
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  EXPECT_EQ(WithoutTimeStamps(run.out), Expand(c.out, dir));
  EXPECT_EQ(run.err, c.err);
}

std::string const kMissingKernel =
    "[KERNEL] Load error: {dir}/Corvantis.Framework.Kernel.so: cannot open shared "
    "object file: No such file or directory\r\n";
std::string const kMissingEntry =
    "[KERNEL] Function location error: {dir}/Corvantis.Framework.Kernel.so: undefined symbol: "
    "LoadKernelApi\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleHostRun,
    testing::Values(
        HostCase{"Success", "app", {}, 0, kSuccess, kUnloadCalled},
        HostCase{"WithoutUnloadEntry", "nounload", {}, 0, kSuccess, ""},
        HostCase{
            "ExitCodeWithDetails",
            "app",
            {"-exit", "3", "-details", "Модуль не ответил"},
            3,
            kBanner + kLoading + kStarting + kStarted + Fatal("Модуль не ответил") + kUnloading + Exit(3),
            kUnloadCalled},
        HostCase{"ExitCodeWithoutDetails",
                 "app",
                 {"-exit", "2"},
                 2,
                 kBanner + kLoading + kStarting + kStarted + Fatal("") + kUnloading + Exit(2),
                 kUnloadCalled},
        HostCase{"NegativeExitCode",
                 "app",
                 {"-exit", "-7", "-details", "x"},
                 249,
                 kBanner + kLoading + kStarting + kStarted + Fatal("x") + kUnloading + Exit(-7),
                 kUnloadCalled},
        HostCase{"SilentSuccess", "app", {"-silent"}, 0, "", kUnloadCalled},
        HostCase{"SilentKeepsFatalLines",
                 "app",
                 {"-silent", "-exit", "3", "-details", "d"},
                 3,
                 Fatal("d"),
                 kUnloadCalled},
        HostCase{"SilentOnlyAsFirstArgument", "app", {"-exit", "0", "-silent"}, 0, kSuccess, kUnloadCalled},
        // A run whose application never started fails even though nothing left a code.
        HostCase{"ApplicationNotStarted",
                 "app",
                 {"-nohost"},
                 1,
                 kBanner + kLoading + kStarting + kNoHost + kUnloading + Exit(1),
                 kUnloadCalled},
        HostCase{"NotStartedKeepsTheCodeLeft",
                 "app",
                 {"-nohost", "-exit", "6"},
                 6,
                 kBanner + kLoading + kStarting + kNoHost + Fatal("") + kUnloading + Exit(6),
                 kUnloadCalled},
        HostCase{"SilentNotStarted", "app", {"-silent", "-nohost"}, 1, kNoHost, kUnloadCalled},
        HostCase{"KernelException",
                 "app",
                 {"-throw", "Ключ Main не найден"},
                 252,
                 kBanner + kLoading + kStarting + kStdException + Fatal("Details: Ключ Main не найден"),
                 ""},
        // The host object is still held when the exception ends the run; releasing it at exit
        // would reach into the kernel after its statics are gone (the stand-in reports that).
        HostCase{"ExceptionWhileWaiting",
                 "app",
                 {"-throw-in-wait"},
                 252,
                 kBanner + kLoading + kStarting + kStarted + kStdException + Fatal("Details: wait failed"),
                 ""},
        HostCase{"ExitCodeThatIsNoNumber",
                 "app",
                 {"-exit-unconvertible"},
                 252,
                 kBanner + kLoading + kStarting + kStarted + kStdException +
                     Fatal("Details: Конверсия не определена"),
                 ""},
        HostCase{"OtherException",
                 "app",
                 {"-throw-other"},
                 251,
                 kBanner + kLoading + kStarting + kOtherException,
                 ""},
        HostCase{"SilentException", "app", {"-silent", "-throw", "x"}, 252, "", ""},
        HostCase{
            "VersionOfTheDefaultImage",
            "app",
            {"-version"},
            0,
            kBanner + kLoading + Line(Green, "HOST", "Продукт Fixture.Product t0999 Версия: 2.3.4") + Exit(0),
            ""},
        HostCase{"VersionWithDefaults",
                 "app",
                 {"-version", "Fixture.VersionOnly"},
                 0,
                 kBanner + kLoading +
                     Line(Green, "HOST", "Продукт Corvantis.Framework.Kernel.ConsoleHost t0500 Версия: 7.0") +
                     Exit(0),
                 ""},
        HostCase{"VersionMissing",
                 "app",
                 {"-version", "Fixture.NoVersion"},
                 252,
                 kBanner + kLoading + kStdException + Fatal("Details: Ключ ProductVersion не найден"),
                 ""},
        HostCase{"VersionOnlyAsFirstArgument", "app", {"-silent", "-version"}, 0, "", kUnloadCalled},
        HostCase{"AddressesDrawnFromManyThreads", "app", {"-ids", "2000"}, 0, kSuccess, kUnloadCalled},
        HostCase{"SystemRootIsTheProgramsDirectory",
                 "app",
                 {"-exit-with-root"},
                 4,
                 kBanner + kLoading + kStarting + kStarted + Fatal("{dir}") + kUnloading + Exit(4),
                 kUnloadCalled},
        HostCase{"KernelMissing",
                 "nokernel",
                 {},
                 1,
                 kBanner + kLoading + kMissingKernel + kNotLoaded + Exit(1),
                 ""},
        HostCase{"KernelMissingSilent", "nokernel", {"-silent"}, 1, kMissingKernel + kNotLoaded, ""},
        HostCase{"KernelWithoutEntryPoint",
                 "noentry",
                 {},
                 1,
                 kBanner + kLoading + kMissingEntry + kNotLoaded + Exit(1),
                 ""}),
    [](testing::TestParamInfo<HostCase> const& info) { return std::string(info.param.name); });

// How the host is started decides where it looks for the kernel.
TEST(ConsoleHostStart, FindsItsKernelWhateverTheProgramPath) {
  struct Start {
    char const* how;
    ProgramLaunch launch;
    std::string root;
  };
  std::string const app = FixtureDir("app");
  Start const starts[] = {
      {"full path", {app + "/" + kHostName, {"-silent", "-exit-with-root"}, "/", ""}, app},
      {"relative path",
       {std::string("app/") + kHostName, {"-silent", "-exit-with-root"}, HOST_FIXTURES_DIR, ""},
       "app"},
      // Through PATH the program path holds no separator: the host's own file tells the folder.
      {"through PATH", {kHostName, {"-silent", "-exit-with-root"}, "/", app}, RealPath(app)},
  };
  for (auto const& start : starts) {
    SCOPED_TRACE(start.how);
    ProgramRun const run = RunProgram(start.launch);
    EXPECT_EQ(run.exitStatus, 4);
    EXPECT_EQ(WithoutTimeStamps(run.out), Fatal(start.root));
  }
}

}  // namespace
