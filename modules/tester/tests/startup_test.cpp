// A run from its start to its end: the options, the script and its sections, the data file
// and data sets, the modules under test and the exit code of every way a run can end.
#include <gtest/gtest.h>

#include <algorithm>

#include "modules/tester/tests/testerbus.h"

namespace Corvantis::Framework::Kernel::Tester::Testing {
namespace {

using Options = std::vector<std::pair<std::string, char const*>>;

// The smallest script that passes, for rows whose fault lies in the options and not in the script.
constexpr char PassingScript[] = "Script\n  S1 : \"DumpCall\"\n";

// One way to start a run and the way it must end. A null failLine stands for a run that completes,
// which is then checked by its closing line.
struct StartCase {
  // Used as the suffix of the test's name, so it must be unique in the table and free of blanks
  // and punctuation.
  char const* name;
  char const* script;  // nullptr: no script file is written
  char const* data;    // Data/data.ytx beside the script, or nullptr
  // A null value gives the option without a value, as in the row EmptyDataSetName.
  Options extra;       // options after -script
  int exitCode;
  // Written without the "[FAIL] " prefix, which the test adds, unlike the lines in the tables of
  // the other tests.
  char const* failLine;  // the FAIL line, or nullptr for a run without one
};

// GoogleTest calls this to print the parameter, so a failure shows the row's name and not the
// struct's bytes.
void PrintTo(StartCase const& c, std::ostream* out) {
  *out << c.name;
}

class StartTest : public TesterBusTest, public ::testing::WithParamInterface<StartCase> {};

// Writes the files the row asks for, runs the tester and checks the code first. After that either
// the FAIL line or the completion line must be there, depending on failLine.
TEST_P(StartTest, EndsWithItsCodeAndText) {
  StartCase const& c = GetParam();
  // Without a script the path names a file that is not created, so loading fails. The string has
  // to live until the run is over, because the options hold only a pointer to its characters.
  std::string const path = c.script ? Write("suite/t.ytx", c.script) : (folder / "suite/none.ytx").string();
  // The data file goes into a Data folder next to the script; a null leaves it out, and a
  // reference such as [A.B] then has nothing to be looked up in.
  if (c.data) Write("suite/Data/data.ytx", c.data);
  Options options{{"script", path.c_str()}};
  // The extra options follow -script, in the order the row gives them.
  options.insert(options.end(), c.extra.begin(), c.extra.end());
  Outcome const run = RunTester(options);
  EXPECT_EQ(run.exitCode, c.exitCode) << Dump(run);
  if (c.failLine) {
    // The message has to be spelled here exactly as the tester prints it, blanks included, or the
    // line is not found.
    EXPECT_TRUE(HasLine(run, std::string("[FAIL] ") + c.failLine)) << Dump(run);
  } else {
    EXPECT_TRUE(HasLine(run, "[TEST SCRIPT COMPLETED]")) << Dump(run);
  }
}

// Exit codes go by kind of fault: 2 and 3 for loading the script, 16 for a malformed option, 55
// for a data set that is absent and 52 for a reference that cannot be resolved. An empty set is an
// error, 56, when it is the one selected, while an empty Default passes. [A.B] is a path into the
// data file: it finds 5 under A and B, whereas [A.C] finds nothing. Modules that cannot be loaded
// or lack a generation or protocol give 15, and filters give 34, 35 or 36.
INSTANTIATE_TEST_SUITE_P(
    Runs, StartTest,
    ::testing::Values(
        StartCase{"Passes", PassingScript, nullptr, {}, 0, nullptr},
        StartCase{"MissingFile", nullptr, nullptr, {}, 2, "Test script was not loaded correcty!"},
        StartCase{"EmptyFile", "", nullptr, {}, 3, "Test script was not loaded correcty!"},
        StartCase{"NoScriptSection",
                  "Modules\n",
                  nullptr,
                  {},
                  3,
                  "Test script was not loaded correcty! No script section found in script."},
        StartCase{"EmptyDataSetName",
                  PassingScript,
                  nullptr,
                  {{"dataset", nullptr}},
                  16,
                  "Имя набора данных задано некорректно"},
        StartCase{"NoDataSetsButOneAsked",
                  PassingScript,
                  nullptr,
                  {{"dataset", "Night"}},
                  55,
                  "Наборы данных в скрипте отсутствуют"},
        StartCase{"DataSetsWithoutDefault",
                  "Script\n  S1 : \"DumpCall\"\nDatasets\n  Night\n    a : 1\n",
                  nullptr,
                  {{"dataset", "Night"}},
                  55,
                  "Набор данных Default не определен"},
        StartCase{"SelectedSetMissing",
                  "Script\n  S1 : \"DumpCall\"\nDatasets\n  Default\n    a : 1\n",
                  nullptr,
                  {{"dataset", "Night"}},
                  55,
                  "Указанный пользователем набор данных Night не определен"},
        StartCase{"SelectedSetEmpty",
                  "Script\n  S1 : \"DumpCall\"\nDatasets\n  Default\n    a : 1\n  Night\n",
                  nullptr,
                  {{"dataset", "Night"}},
                  56,
                  "Ошибка формата набора данных Night"},
        StartCase{
            "EmptyDefaultSet", "Script\n  S1 : \"DumpCall\"\nDatasets\n  Default\n", nullptr, {}, 0, nullptr},
        StartCase{"ReferenceWithoutDataFile",
                  "Script\n  S1 : \"DumpCall\"\nDatasets\n  Default\n    a : \"[A.B]\"\n",
                  nullptr,
                  {},
                  52,
                  "Не смогли загрузить переменнуюa из набора данных"},
        StartCase{"ReferenceIntoDataFile",
                  "Script\n  S1 : \"DumpCall\"\nDatasets\n  Default\n    a : \"[A.B]\"\n",
                  "A\n  B : 5\n",
                  {},
                  0,
                  nullptr},
        StartCase{"ReferenceToNothing",
                  "Script\n  S1 : \"DumpCall\"\nDatasets\n  Default\n    a : \"[A.C]\"\n",
                  "A\n  B : 5\n",
                  {},
                  52,
                  "Не смогли загрузить переменнуюa из набора данных"},
        StartCase{"SelectedSetReferenceToNothing",
                  "Script\n  S1 : \"DumpCall\"\nDatasets\n  Default\n    a : 1\n  Night\n    b : \"[Z]\"\n",
                  "A\n  B : 5\n",
                  {{"dataset", "Night"}},
                  52,
                  "Не смогли загрузить переменную b из набора данных"},
        StartCase{"UnknownModuleType",
                  "Modules\n  m : \"Test.Nothing\"\nScript\n  S1 : \"DumpCall\"\n",
                  nullptr,
                  {},
                  15,
                  "Module or one of it dependency could not be loaded: Test.Nothing"},
        StartCase{"UnsupportedGeneration",
                  "Modules\n  m : \"Test.Echo\"\n    Generation : 2\nScript\n  S1 : \"DumpCall\"\n",
                  nullptr,
                  {},
                  15,
                  "Module Test.Echo does not support generation : 2"},
        StartCase{
            "ProtocolWithoutGenerations",
            "Modules\n  m : \"Test.Echo\"\n    Protocol : \"Kernel.Console\"\nScript\n  S1 : \"DumpCall\"\n",
            nullptr,
            {},
            15,
            "Module Test.Echo does not support protocol : Kernel.Console or no generations provided!"},
        StartCase{"UnsupportedProtocolGeneration",
                  "Modules\n  m : \"Test.Echo\"\n    Protocol : \"Kernel.Console\"\n      Generation : 2\n"
                  "Script\n  S1 : \"DumpCall\"\n",
                  nullptr,
                  {},
                  15,
                  "Module Test.Echo does not support protocol : Kernel.Console generation 2"},
        StartCase{"UnsupportedProtocolInArray",
                  "Modules\n  m : \"Test.Echo\"\n    Protocols\n      Kernel.Console : {2, 1, 2}\n"
                  "Script\n  S1 : \"DumpCall\"\n",
                  nullptr,
                  {},
                  15,
                  "Module Test.Echo does  not support protocol : Kernel.Console generation 2"},
        StartCase{
            "SupportedModule",
            "Modules\n  m : \"Test.Echo\"\n    Generation : 1\n    Protocols\n      Kernel.Console : {1}\n"
            "      Other : \"any\"\nScript\n  S1 : \"DumpCall\"\n",
            nullptr,
            {},
            0,
            nullptr},
        StartCase{"ModuleFilterUnknownMessage",
                  "Modules\n  m : \"Test.Echo\"\n    Filter : \"Include\"\n      Test.Nothing\nScript\n  S1 "
                  ": \"DumpCall\"\n",
                  nullptr,
                  {},
                  34,
                  "Ошибка загрузки фильтра"},
        StartCase{"ModuleFilterEmpty",
                  "Modules\n  m : \"Test.Echo\"\n    Filter : \"Any\"\nScript\n  S1 : \"DumpCall\"\n",
                  nullptr,
                  {},
                  36,
                  "Ошибка загрузки фильтра"},
        StartCase{"ModuleFilterBadMode",
                  "Modules\n  m : \"Test.Echo\"\n    Filter : \"Some\"\n      Test.Echo\nScript\n  S1 : "
                  "\"DumpCall\"\n",
                  nullptr,
                  {},
                  35,
                  "Ошибка загрузки фильтра"},
        StartCase{
            "ModuleFilterAny",
            "Modules\n  m : \"Test.Echo\"\n    Filter : \"Any\"\n      x\nScript\n  S1 : \"DumpCall\"\n",
            nullptr,
            {},
            0,
            nullptr}),
    [](auto const& info) { return std::string(info.param.name); });

// Leaving the option out ends with 16, while giving it without a value, as in the next test, ends
// with 2. The text is the same, so only the code tells the two apart.
TEST_F(TesterBusTest, WithoutTheScriptOptionFailsWith16) {
  Outcome const run = RunTester({});
  EXPECT_EQ(run.exitCode, 16) << Dump(run);
  EXPECT_TRUE(HasLine(run, "[FAIL] test script was not set with command line option -script <file name>"));
}

// The null value stands for -script with nothing after it.
TEST_F(TesterBusTest, ScriptOptionWithoutValueFailsWith2) {
  Outcome const run = RunTester({{"script", nullptr}});
  EXPECT_EQ(run.exitCode, 2) << Dump(run);
  EXPECT_TRUE(HasLine(run, "[FAIL] test script was not set with command line option -script <file name>"));
}

// The second S1 has the name of the first, which the parser refuses as a duplicate key. A syntax
// fault ends with 3, like a script that has no Script section.
TEST_F(TesterBusTest, ParserErrorsAreShownWithTheParsersText) {
  std::string const path = Write("t.ytx", "Script\n  S1 : \"DumpCall\"\n  S1 : \"DumpCall\"\n");
  Outcome const run = RunTester({{"script", path.c_str()}});
  EXPECT_EQ(run.exitCode, 3) << Dump(run);
  std::string const prefix =
      "[FAIL] Test script was not loaded correcty! TreeText Parser Error : DuplicateKey. ";
  // The parser's own description follows the prefix and is not spelled out here; the length check
  // makes sure that there is one.
  EXPECT_TRUE(std::any_of(run.lines.begin(), run.lines.end(), [&](std::string const& line) {
    return line.rfind(prefix, 0) == 0 && line.size() > prefix.size();
  })) << Dump(run);
}

// The whole output is compared, so a line added to or taken from any run, even an empty one, has
// to be followed here. S2 shows that a step is announced with its arguments.
TEST_F(TesterBusTest, APassingRunPrintsEveryStepAndTheEnd) {
  std::string const path = Write("t.ytx", "Script\n  S1 : \"DumpCall\"\n  S2 : \"DumpCall, 5\"\n");
  Outcome const run = RunTester({{"script", path.c_str()}});
  ASSERT_EQ(run.exitCode, 0) << Dump(run);
  std::vector<std::string> const expected{"[TESTER] Loading:" + path,
                                          "[TESTER] Checking test script.",
                                          "[TESTER] Loading modules for test.",
                                          "",
                                          "[CMD] S1 : DumpCall",
                                          "",
                                          "[CMD] S2 : DumpCall, 5",
                                          "",
                                          "[TEST SCRIPT COMPLETED]",
                                          ""};
  EXPECT_EQ(run.lines, expected);
}

// The bar is opened with the number of modules, 2, and moves once after each announcement. Module
// a asks for no generation and is announced with "any available", b with the 1 it asks for.
TEST_F(TesterBusTest, ModulesAreAnnouncedWithAProgressBar) {
  std::string const path = Write(
      "t.ytx",
      "Modules\n  a : \"Test.Echo\"\n  b : \"Test.Echo\"\n    Generation : 1\nScript\n  S1 : \"DumpCall\"\n");
  // No bar appears in the run without modules above, so the two expected lists differ in more than
  // the names.
  Outcome const run = RunTester({{"script", path.c_str()}});
  ASSERT_EQ(run.exitCode, 0) << Dump(run);
  std::vector<std::string> const expected{"[TESTER] Loading:" + path,
                                          "[TESTER] Checking test script.",
                                          "[TESTER] Loading modules for test.",
                                          "<progress 2>",
                                          "[TESTER] Loading Test.Echo as a, generation: any available",
                                          "<move>",
                                          "[TESTER] Loading Test.Echo as b, generation: 1",
                                          "<move>",
                                          "",
                                          "[CMD] S1 : DumpCall",
                                          "",
                                          "[TEST SCRIPT COMPLETED]",
                                          ""};
  EXPECT_EQ(run.lines, expected);
}

// Both sets define a, and the one named by the option is announced. The Default set has to be
// there too, or the run would end with 55.
TEST_F(TesterBusTest, ADataSetIsAnnouncedBeforeTheModules) {
  std::string const path =
      Write("t.ytx", "Script\n  S1 : \"DumpCall\"\nDatasets\n  Default\n    a : 1\n  Night\n    a : 2\n");
  Outcome const run = RunTester({{"script", path.c_str()}, {"dataset", "Night"}});
  ASSERT_EQ(run.exitCode, 0) << Dump(run);
  ASSERT_GE(run.lines.size(), 4u);
  EXPECT_EQ(run.lines[2], "[TESTER] Активация набора данных Night");
  EXPECT_EQ(run.lines[3], "[TESTER] Loading modules for test.");
}

// The command of S1 is not supported and ends the run with 10. The FAIL line must be the very last
// one, and S2 must not even be announced.
TEST_F(TesterBusTest, NothingRunsAfterTheFirstFailure) {
  std::string const path = Write("t.ytx", "Script\n  S1 : \"GrantMQ\"\n  S2 : \"DumpCall\"\n");
  Outcome const run = RunTester({{"script", path.c_str()}});
  EXPECT_EQ(run.exitCode, 10) << Dump(run);
  // Has to stop the test here, because back() on an empty vector is undefined.
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), "[FAIL] Command not supported") << Dump(run);
  EXPECT_FALSE(HasLine(run, "[CMD] S2 : DumpCall")) << Dump(run);
}

TEST_F(TesterBusTest, ALongRunOfStepsCompletes) {
  std::string script = "Script\n";
  // Numbers of a fixed width of 4 keep the names in running order when sorted: S0002 comes before
  // S0010, while S2 would come after S10.
  for (int i = 0; i < 3000; ++i)
    script += "  S" + StepToString(static_cast<unsigned>(i), 4) + " : \"DumpCall\"\n";
  std::string const path = Write("t.ytx", script);
  Outcome const run = RunTester({{"script", path.c_str()}});
  EXPECT_EQ(run.exitCode, 0) << run.details;
  // The last index is 2999, so this line shows that the run got through all of the steps.
  EXPECT_TRUE(HasLine(run, "[CMD] S2999 : DumpCall"));
}

// Steps that complete at once wait for a console that takes their lines slowly, rather than
// pile the lines up in its inbox; every line still comes, in order.
TEST_F(TesterBusTest, StepsWaitForASlowConsole) {
  std::string const path = Write("t.ytx", "Script\n  1 : \"Repeat <3000>\"\n    1 : \"Set\"\n      x : 1\n");
  // The second argument keeps the console, which the test after this one takes away; the third
  // makes it slow.
  Outcome const run = RunTester({{"script", path.c_str()}}, true, true);
  ASSERT_EQ(run.exitCode, 0) << run.details;
  size_t const waited = harness->factory->Console()->MostWaiting();
  // Reaching High proves that the lines really did pile up and the bound came into play; otherwise
  // the upper limit on the next line would hold without testing anything.
  EXPECT_GE(waited, OutputPace::High);
  EXPECT_LE(waited, OutputPace::High + 4) << "one step's lines beyond the bound";
  std::vector<std::string> steps;
  // The prefix "[CMD] " is six characters long, so substr(6) leaves the step's name and command.
  for (std::string const& line : run.lines)
    if (line.rfind("[CMD] ", 0) == 0) steps.push_back(line.substr(6));
  // The 3000 repetitions plus the Repeat step itself, which is announced first.
  ASSERT_EQ(steps.size(), 3001u);
  // steps[0] is the Repeat, hence i + 1. Index 2999 needs four digits, so the names run from
  // 1_0000_1 to 1_2999_1: the Repeat's name, the repetition and the inner step.
  for (unsigned int i = 0; i < 3000; ++i)
    ASSERT_EQ(steps[i + 1], "1_" + StepToString(i, 4) + "_1 : Set") << i;
  EXPECT_EQ(run.lines.back(), "") << Dump(run);
  EXPECT_TRUE(HasLine(run, "[TEST SCRIPT COMPLETED]"));
}

// With no console to say why, the exit code is what the run leaves.
TEST_F(TesterBusTest, ARunWithoutItsConsoleEndsWithItsExitCode) {
  std::string const path = Write("t.ytx", PassingScript);
  // The false leaves the console out. The code 15 is also the one for a module that cannot be
  // loaded, and there is no FAIL line to look for.
  Outcome const run = RunTester({{"script", path.c_str()}}, false);
  EXPECT_EQ(run.exitCode, 15) << run.details;
}

// S1 must succeed for this ending to come about: S2 asks for the same address e and is refused
// because it is already taken.
TEST_F(TesterBusTest, ACreateInstanceStepAddsAModule) {
  std::string const path = Write("t.ytx",
                                 "Script\n  S1 : \"CreateInstance <e>\"\n    Type : \"Test.Echo\"\n"
                                 "  S2 : \"CreateInstance <e>\"\n    Type : \"Test.Echo\"\n");
  Outcome const run = RunTester({{"script", path.c_str()}});
  EXPECT_EQ(run.exitCode, 15) << Dump(run);
  EXPECT_TRUE(HasLine(run, "[FAIL] Module or one of it dependency could not be loaded: e Test.Echo"))
      << Dump(run);
  // The cause is printed on an indented line of its own, separate from the FAIL line.
  EXPECT_TRUE(HasLine(run, "  - exception : Объект с адресом e уже подключен")) << Dump(run);
}

// The step has a Generation but no Type, so there is nothing to say which module to create. It
// ends with 17 and not with the 15 of a module that failed to load.
TEST_F(TesterBusTest, ACreateInstanceStepWithoutTypeEndsTheRun) {
  std::string const path = Write("t.ytx", "Script\n  S1 : \"CreateInstance <e>\"\n    Generation : 1\n");
  Outcome const run = RunTester({{"script", path.c_str()}});
  EXPECT_EQ(run.exitCode, 17) << Dump(run);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester::Testing
