// The console host run end to end with the real kernel and the real host object, which runs
// the fixture modules of fixtures/hostobjectmodule.cpp. They all lie in a folder of their own
// beside a copy of the console host, so the output folder holds no test units.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "kernel/core/nestinglimits.h"
#include "testing/hostoutput.h"
#include "tests/hostrun.h"

namespace {

namespace HostOutput = Corvantis::Framework::Kernel::Testing::HostOutput;
using namespace HostOutput;

std::string HostPath() {
  return std::string(HOST_OBJECT_FIXTURES_DIR) + "/Corvantis.Framework.Kernel.ConsoleHost";
}

// Time stamps become "[TS]" and the address of a module in the host object's and the console
// host's texts "N", which the bus chooses.
std::string Normalised(std::string const& text) {
  static std::regex const module(R"(Module [0-9]+ )");
  static std::regex const object("с адресом [0-9]+ ");
  return std::regex_replace(std::regex_replace(WithoutTimeStamps(text), module, "Module N "), object,
                            "с адресом N ");
}

// What a verbose run prints when its application ends with code and details.
std::string Ended(int code, std::string const& details) {
  std::string const fatal = code == 0 ? "" : Line(Red, "FATAL", details);
  return Banner + Loading + Starting + Started + fatal + Unloading + Exit(code);
}

// The line that names an object of type that did not stop.
std::string NotStopped(std::string const& type) {
  return Line(Red, "FATAL", "Объект " + type + " с адресом N не остановился!..");
}

// What a verbose run prints when its application ends with code and details while an object
// of type still runs a handler: the kernel is not unloaded.
std::string EndedWhileRunning(int code, std::string const& details, std::string const& type) {
  return Banner + Loading + Starting + Started + Line(Red, "FATAL", details) + NotStopped(type) + Exit(code);
}

struct RunCase {
  char const* name;
  std::vector<std::string> args;
  int exitStatus;
  std::string out;
  // A "-version" run ends with the kernel still loaded, as the console host leaves it on that
  // path, so the kernel's tables are still held when the process ends: no leak check then.
  bool leavesKernelLoaded = false;
};

void PrintTo(RunCase const& c, std::ostream* os) {
  *os << c.name;
}

class HostObjectRun : public testing::TestWithParam<RunCase> {};

TEST_P(HostObjectRun, EndsWithTheExitCodeAndTextOfItsModules) {
  RunCase const& c = GetParam();
  std::vector<std::string> args = {RunLimitSeconds};
  if (c.leavesKernelLoaded) args.insert(args.end(), {"env", "ASAN_OPTIONS=detect_leaks=0"});
  args.push_back(HostPath());
  args.insert(args.end(), c.args.begin(), c.args.end());
  ProgramRun const run = RunProgram({"timeout", args, "", ""});
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  EXPECT_EQ(Normalised(run.out), c.out);
  EXPECT_EQ(run.err, "");
}

// The time stamp of the first line of out that holds text, in milliseconds of the day; -1
// without one.
long StampOf(std::string const& out, std::string const& text) {
  static std::regex const stamp(R"(\[([0-9]{2}):([0-9]{2}):([0-9]{2})\.([0-9]{3})\])");
  size_t const at = out.find(text);
  std::smatch found;
  if (at == std::string::npos ||
      !std::regex_search(out.begin() + static_cast<long>(at), out.end(), found, stamp))
    return -1;
  return ((std::stol(found[1]) * 60 + std::stol(found[2])) * 60 + std::stol(found[3])) * 1000 +
         std::stol(found[4]);
}

// The stop has one deadline: fifty objects that never return from the handler of Stop hold
// the end no longer than one does, and every one of them is named.
TEST(HostObjectStop, FiftyObjectsStuckInHandlersEndWithinTheBoundAndAreAllNamed) {
  constexpr int Stuck = 50;
  ProgramRun const run =
      RunProgram({"timeout", {RunLimitSeconds, HostPath(), "-module", "Fixture.Host.Crowd"}, "", ""});
  std::string named;
  for (int i = 0; i < Stuck; ++i) named += NotStopped("Fixture.Host.Crowd");
  EXPECT_EQ(run.exitStatus, 8);
  EXPECT_EQ(Normalised(run.out), Banner + Loading + Starting + Started +
                                     Line(Red, "FATAL", "Module N (Fixture.Host.Crowd) set the exit code 8") +
                                     named + Exit(8));
  EXPECT_EQ(run.err, "");
  // From the start of the application to the exit, as the host stamps its lines: the stop,
  // without the time the process takes to come up and to go.
  long const started = StampOf(run.out, "Application started");
  long const ended = StampOf(run.out, "Exit with code");
  ASSERT_GE(started, 0);
  ASSERT_GE(ended, 0);
  // The bound is 5 s and one grace of 0.5 s; a grace for each stuck object would take 30 s.
  // The rest leaves room for a busy machine that prints fifty lines slowly.
  long const day = 24L * 60 * 60 * 1000;
  EXPECT_LT((ended - started + day) % day, 10000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostObjectRun,
    testing::Values(
        RunCase{"ModuleGivesUpWithThree",
                {"-module", "Fixture.Host.GiveUp"},
                3,
                Ended(3, "Module N (Fixture.Host.GiveUp) set the exit code 3")},
        RunCase{"SilentRunKeepsTheFatalLine",
                {"-silent", "-module", "Fixture.Host.GiveUp"},
                3,
                Line(Red, "FATAL", "Module N (Fixture.Host.GiveUp) set the exit code 3")},
        // The module's exit code tells what it was answered: 21 plus the value's length.
        RunCase{"OptionGiven",
                {"-module", "Fixture.Host.AskOption", "-probe", "hello"},
                26,
                Ended(26, "Module N (Fixture.Host.AskOption) set the exit code 26")},
        RunCase{"OptionGivenWithoutValue",
                {"-module", "Fixture.Host.AskOption", "-probe"},
                21,
                Ended(21, "Module N (Fixture.Host.AskOption) set the exit code 21")},
        // Braces a value leaves open are dropped with what they hold, however many: the value
        // is the innermost list, {abc} and {x"} here (an item in quotation marks ends at the
        // closing brace).
        RunCase{"OptionWith10000BracesLeftOpen",
                {"-module", "Fixture.Host.AskOption", "-probe", "{" + std::string(10000, '{') + "abc}"},
                26,
                Ended(26, "Module N (Fixture.Host.AskOption) set the exit code 26")},
        RunCase{"OptionWithBracesInQuotationMarks",
                {"-module", "Fixture.Host.AskOption", "-probe", "{\"" + std::string(300, '{') + "x\"}"},
                25,
                Ended(25, "Module N (Fixture.Host.AskOption) set the exit code 25")},
        RunCase{"OptionNotGiven",
                {"-module", "Fixture.Host.AskOption"},
                20,
                Ended(20, "Module N (Fixture.Host.AskOption) set the exit code 20")},
        RunCase{
            "NoModuleGiven", {}, 2, Ended(2, "No module to run: give -module <type> on the command line")},
        RunCase{"ModuleThatCannotBeCreated",
                {"-module", "Fixture.Host.Missing"},
                4,
                Ended(4, "Не удалось загрузить модуль Fixture.Host.Missing. Код проблемы 2.")},
        RunCase{
            "ModuleFailsOnStart",
            {"-module", "Fixture.Host.FailOnStart"},
            5,
            Ended(5,
                  "Module N (Fixture.Host.FailOnStart) failed on message 0x3 (std::exception [RT]): Fixture "
                  "module refuses to start")},
        RunCase{"EndsWhenEveryModuleHasLeft",
                {"-module", "Fixture.Host.Finish", "Fixture.Host.GiveUp"},
                3,
                Ended(3, "Module N (Fixture.Host.GiveUp) set the exit code 3")},
        RunCase{"ModuleFinishesCleanly", {"-module", "Fixture.Host.Finish"}, 0, Ended(0, "")},
        // A module that never returns from a handler holds the end up to the bound of the
        // stop only, whether Stop waits behind the handler or is the message handled.
        RunCase{"ModuleNeverReturnsBeforeStop",
                {"-module", "Fixture.Host.BlockOnStart"},
                6,
                EndedWhileRunning(6, "Module N (Fixture.Host.BlockOnStart) set the exit code 6",
                                  "Fixture.Host.BlockOnStart")},
        RunCase{"ModuleNeverReturnsFromStop",
                {"-module", "Fixture.Host.BlockOnStop"},
                7,
                EndedWhileRunning(7, "Module N (Fixture.Host.BlockOnStop) set the exit code 7",
                                  "Fixture.Host.BlockOnStop")},
        RunCase{"SilentRunNamesTheObjectThatDidNotStop",
                {"-silent", "-module", "Fixture.Host.BlockOnStop"},
                7,
                Line(Red, "FATAL", "Module N (Fixture.Host.BlockOnStop) set the exit code 7") +
                    NotStopped("Fixture.Host.BlockOnStop")},
        RunCase{"VersionOfTheHostObject",
                {"-version"},
                0,
                Banner + Loading +
                    Line(Green, "HOST",
                         "Продукт Corvantis Framework for Linux t0001 Версия: 20261215000000 Linux32") +
                    Exit(0),
                true}),
    [](testing::TestParamInfo<RunCase> const& info) { return std::string(info.param.name); });

// An option value of braces nested far deeper than the kernel reads them, as the host object's
// -module, the kernel's own -host and the scheme option take it: 40,000 levels, and 65,000, about
// as long as one argument may be (128 KiB). The kernel refuses the literal as it refuses any
// command line it cannot read, and no walk over the value overflows a stack. That path leaves
// the kernel loaded, as the console host does for every exception, so no leak check then.
std::vector<RunCase> DeepLiteralCases() {
  std::string const refused =
      Banner + Loading + Starting + Line(Red, "HOST", "Exit with code -4 [KernelException]") +
      Line(Red, "FATAL", std::string("Details: ") + Corvantis::Framework::Kernel::TextArraysTooDeep);
  struct Deep {
    char const* name;
    char const* option;
    size_t levels;
  };
  std::vector<RunCase> cases;
  for (Deep const& deep :
       {Deep{"ModuleOf40000Levels", "-module", 40000}, Deep{"ModuleOf65000Levels", "-module", 65000},
        Deep{"HostOf40000Levels", "-host", 40000}, Deep{"HostOf65000Levels", "-host", 65000},
        Deep{"SchemeOf40000Levels", "-scheme", 40000}, Deep{"SchemeOf65000Levels", "-scheme", 65000}}) {
    std::string const value = std::string(deep.levels, '{') + "1" + std::string(deep.levels, '}');
    cases.push_back({deep.name, {deep.option, value}, 252, refused, true});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(DeepLiterals, HostObjectRun, testing::ValuesIn(DeepLiteralCases()),
                         [](testing::TestParamInfo<RunCase> const& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
