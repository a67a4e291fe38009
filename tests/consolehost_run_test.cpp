// The console host program run end to end against stand-in kernels (see fixtures/).
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <regex>
#include <string>
#include <vector>

#include "testing/hostoutput.h"
#include "tests/hostrun.h"

namespace {

namespace HostOutput = Corvantis::Framework::Kernel::Testing::HostOutput;
using namespace HostOutput;

char const HostName[] = "Corvantis.Framework.Kernel.ConsoleHost";

std::string FixtureDir(std::string const& folder) {
  return std::string(HOST_FIXTURES_DIR) + "/" + folder;
}

// Resolves links, since a host that finds its folder from its own file reports the resolved path;
// a path that cannot be resolved comes back unchanged.
std::string RealPath(std::string const& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : path;
}

// Expected when the kernel was loaded but gave no host object: the run still prints the unloading
// line and ends with 1, unless another code was left.
std::string const NoHost = Line(Red, "FATAL", " Application could not be started! (Host is null).");
// Expected when the library or its entry point is missing. The run stops before the starting line,
// and there is nothing to unload.
std::string const NotLoaded = Line(Red, "FATAL", "Core was not loaded!..");
// A line with a negative code goes with a different process status, because the system keeps only
// the low eight bits: -4 is seen as 252, and -5 below as 251. In the table a details line follows
// this one, but none follows the -5 line.
std::string const StdException = Line(Red, "HOST", "Exit with code -4 [KernelException]");
std::string const OtherException = Line(Red, "HOST", "Exit with code -5 [FATAL EXCEPTION]");
std::string const UnloadCalled = "fake kernel: UnloadKernelApi\n";

std::string Fatal(std::string const& text) {
  return Line(Red, "FATAL", text);
}

// One such line is expected for each object left running, in the order of the arguments, and it is
// printed even when the run is silent.
std::string NotStopped(std::string const& type, std::string const& address) {
  return Fatal("Объект " + type + " с адресом " + address + " не остановился!..");
}

// The whole output of a run that ends with 0; the rows that fail build theirs from the same
// pieces, stopping or adding lines where the run departs from this one.
std::string const Success = Banner + Loading + Starting + Started + Unloading + Exit(0);

struct HostCase {
  char const* name;
  char const* folder;
  std::vector<std::string> args;
  // The status as the parent process sees it, 0 to 255, while the code printed in out keeps its
  // sign.
  int exitStatus;
  std::string out;  // "{dir}" stands for the fixture folder
  std::string err;
};

// GoogleTest finds this overload by the type's namespace and names a failing row with it instead
// of dumping the struct's bytes.
void PrintTo(HostCase const& c, std::ostream* os) {
  *os << c.name;
}

// The search goes on behind the inserted folder, so a folder whose own name holds the mark is not
// expanded again and the loop ends. With dir "/f/app", a mark found at 12 is replaced and the next
// search starts at 18.
std::string Expand(std::string text, std::string const& dir) {
  for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at + dir.size()))
    text.replace(at, 5, dir);
  return text;
}

class ConsoleHostRun : public testing::TestWithParam<HostCase> {};

TEST_P(ConsoleHostRun, PrintsItsStatusLinesAndReturnsTheExitCode) {
  HostCase const& c = GetParam();
  std::string const dir = FixtureDir(c.folder);
  // The program is named by its full path, with no working folder or search path given, so the
  // fixture folder alone decides which kernel lies beside it.
  ProgramRun const run = RunProgram({dir + "/" + HostName, c.args, "", ""});
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  // Times differ between runs and are taken out before the comparison; all other output must match
  // exactly, so an extra or missing line fails the row.
  EXPECT_EQ(WithoutTimeStamps(run.out), Expand(c.out, dir));
  EXPECT_EQ(run.err, c.err);
}

// The part after the prefix is the dynamic loader's own message, so it depends on the C library's
// wording. It is expected on standard output, and under -silent too.
std::string const MissingKernel =
    "[KERNEL] Load error: {dir}/Corvantis.Framework.Kernel.so: cannot open shared "
    "object file: No such file or directory\r\n";
std::string const MissingEntry =
    "[KERNEL] Function location error: {dir}/Corvantis.Framework.Kernel.so: undefined symbol: "
    "LoadKernelApi\r\n";

// Each row is a separate run, and its name becomes part of the test's name, so it must be unique
// and hold only letters and digits. The statuses follow from the low eight bits: -7 gives 249.
// With -silent as the first argument the status lines go, but fatal lines stay, except for the
// details of an exception, which are hidden as well. Rows with an exception expect neither an
// unloading line nor a closing exit line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleHostRun,
    testing::Values(
        HostCase{"Success", "app", {}, 0, Success, UnloadCalled},
        HostCase{"WithoutUnloadEntry", "nounload", {}, 0, Success, ""},
        HostCase{"ExitCodeWithDetails",
                 "app",
                 {"-exit", "3", "-details", "Модуль не ответил"},
                 3,
                 Banner + Loading + Starting + Started + Fatal("Модуль не ответил") + Unloading + Exit(3),
                 UnloadCalled},
        HostCase{"ExitCodeWithoutDetails",
                 "app",
                 {"-exit", "2"},
                 2,
                 Banner + Loading + Starting + Started + Fatal("") + Unloading + Exit(2),
                 UnloadCalled},
        HostCase{"NegativeExitCode",
                 "app",
                 {"-exit", "-7", "-details", "x"},
                 249,
                 Banner + Loading + Starting + Started + Fatal("x") + Unloading + Exit(-7),
                 UnloadCalled},
        HostCase{"SilentSuccess", "app", {"-silent"}, 0, "", UnloadCalled},
        HostCase{"SilentKeepsFatalLines",
                 "app",
                 {"-silent", "-exit", "3", "-details", "d"},
                 3,
                 Fatal("d"),
                 UnloadCalled},
        // Objects that did not stop may still run in the kernel: the host object is not
        // released, the kernel is not unloaded and no static of either is destroyed (the
        // stand-in reports each on standard error).
        HostCase{"ObjectsLeftRunning",
                 "app",
                 {"-exit", "3", "-details", "d", "-left-running", "Fixture.Stuck", "7", "-left-running",
                  "Fixture.Other", "screen"},
                 3,
                 Banner + Loading + Starting + Started + Fatal("d") + NotStopped("Fixture.Stuck", "7") +
                     NotStopped("Fixture.Other", "screen") + Exit(3),
                 ""},
        HostCase{"SilentObjectLeftRunningKeepsCodeZero",
                 "app",
                 {"-silent", "-left-running", "Fixture.Stuck", "7"},
                 0,
                 NotStopped("Fixture.Stuck", "7"),
                 ""},
        HostCase{"SilentOnlyAsFirstArgument", "app", {"-exit", "0", "-silent"}, 0, Success, UnloadCalled},
        // A run whose application never started fails even though nothing left a code.
        HostCase{"ApplicationNotStarted",
                 "app",
                 {"-nohost"},
                 1,
                 Banner + Loading + Starting + NoHost + Unloading + Exit(1),
                 UnloadCalled},
        HostCase{"NotStartedKeepsTheCodeLeft",
                 "app",
                 {"-nohost", "-exit", "6"},
                 6,
                 Banner + Loading + Starting + NoHost + Fatal("") + Unloading + Exit(6),
                 UnloadCalled},
        HostCase{"SilentNotStarted", "app", {"-silent", "-nohost"}, 1, NoHost, UnloadCalled},
        HostCase{"KernelException",
                 "app",
                 {"-throw", "Ключ Main не найден"},
                 252,
                 Banner + Loading + Starting + StdException + Fatal("Details: Ключ Main не найден"),
                 ""},
        // The host object is still held when the exception ends the run; releasing it at exit
        // would reach into the kernel after its statics are gone (the stand-in reports that).
        HostCase{"ExceptionWhileWaiting",
                 "app",
                 {"-throw-in-wait"},
                 252,
                 Banner + Loading + Starting + Started + StdException + Fatal("Details: wait failed"),
                 ""},
        HostCase{
            "ExitCodeThatIsNoNumber",
            "app",
            {"-exit-unconvertible"},
            252,
            Banner + Loading + Starting + Started + StdException + Fatal("Details: Конверсия не определена"),
            ""},
        HostCase{
            "OtherException", "app", {"-throw-other"}, 251, Banner + Loading + Starting + OtherException, ""},
        HostCase{"SilentException", "app", {"-silent", "-throw", "x"}, 252, "", ""},
        HostCase{
            "VersionOfTheDefaultImage",
            "app",
            {"-version"},
            0,
            Banner + Loading + Line(Green, "HOST", "Продукт Fixture.Product t0999 Версия: 2.3.4") + Exit(0),
            ""},
        HostCase{"VersionWithDefaults",
                 "app",
                 {"-version", "Fixture.VersionOnly"},
                 0,
                 Banner + Loading +
                     Line(Green, "HOST", "Продукт Corvantis.Framework.Kernel.ConsoleHost t0500 Версия: 7.0") +
                     Exit(0),
                 ""},
        HostCase{"VersionMissing",
                 "app",
                 {"-version", "Fixture.NoVersion"},
                 252,
                 Banner + Loading + StdException + Fatal("Details: Ключ ProductVersion не найден"),
                 ""},
        HostCase{"VersionOnlyAsFirstArgument", "app", {"-silent", "-version"}, 0, "", UnloadCalled},
        HostCase{"AddressesDrawnFromManyThreads", "app", {"-ids", "2000"}, 0, Success, UnloadCalled},
        HostCase{"SystemRootIsTheProgramsDirectory",
                 "app",
                 {"-exit-with-root"},
                 4,
                 Banner + Loading + Starting + Started + Fatal("{dir}") + Unloading + Exit(4),
                 UnloadCalled},
        HostCase{
            "KernelMissing", "nokernel", {}, 1, Banner + Loading + MissingKernel + NotLoaded + Exit(1), ""},
        HostCase{"KernelMissingSilent", "nokernel", {"-silent"}, 1, MissingKernel + NotLoaded, ""},
        HostCase{"KernelWithoutEntryPoint",
                 "noentry",
                 {},
                 1,
                 Banner + Loading + MissingEntry + NotLoaded + Exit(1),
                 ""}),
    [](testing::TestParamInfo<HostCase> const& info) { return std::string(info.param.name); });

// How the host is started decides where it looks for the kernel.
TEST(ConsoleHostStart, FindsItsKernelWhateverTheProgramPath) {
  // The launch holds the program, its arguments, the working folder and the folder for PATH; root
  // is the text the host must report as its system root.
  struct Start {
    char const* how;
    ProgramLaunch launch;
    std::string root;
  };
  std::string const app = FixtureDir("app");
  // The full path and PATH rows start in "/", so a host that looked in its working folder would
  // not find the fixture's kernel. The relative row expects "app" as it was given, not made
  // absolute.
  Start const starts[] = {
      {"full path", {app + "/" + HostName, {"-silent", "-exit-with-root"}, "/", ""}, app},
      {"relative path",
       {std::string("app/") + HostName, {"-silent", "-exit-with-root"}, HOST_FIXTURES_DIR, ""},
       "app"},
      // Through PATH the program path holds no separator: the host's own file tells the folder.
      {"through PATH", {HostName, {"-silent", "-exit-with-root"}, "/", app}, RealPath(app)},
  };
  for (auto const& start : starts) {
    SCOPED_TRACE(start.how);
    ProgramRun const run = RunProgram(start.launch);
    // The argument -exit-with-root makes the run end with 4 and the root as its details; under
    // -silent that fatal line is the whole output, so it can be compared on its own.
    EXPECT_EQ(run.exitStatus, 4);
    EXPECT_EQ(WithoutTimeStamps(run.out), Fatal(start.root));
  }
}

}  // namespace
