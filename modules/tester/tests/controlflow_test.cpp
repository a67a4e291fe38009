// The commands that choose or repeat steps: which steps a run then goes through, in order.
#include <gtest/gtest.h>

#include "modules/tester/tests/testerbus.h"

namespace Corvantis::Framework::Kernel::Tester::Testing {
namespace {

// The steps a run announced, without their tag.
std::vector<std::string> Steps(Outcome const& run) {
  // A line counts only if the tag stands at its very start: rfind with position 0 looks nowhere
  // else. The 6 cut off is the length of the tag with its blank.
  std::vector<std::string> steps;
  for (std::string const& line : run.lines)
    if (line.rfind("[CMD] ", 0) == 0) steps.push_back(line.substr(6));
  return steps;
}

// One script body and the steps it must announce, as "name : text". The body follows a step 0 that
// the test puts in front, so ran leaves that step out.
struct FlowCase {
  char const* name;
  char const* steps;  // the Script section's body
  std::vector<std::string> ran;
};

// GoogleTest calls this to show the parameter of a failed case, which then appears by its name
// instead of as raw bytes.
void PrintTo(FlowCase const& c, std::ostream* out) {
  *out << c.name;
}

class ControlFlowTest : public TesterBusTest, public ::testing::WithParamInterface<FlowCase> {};

// Runs the body behind a step that sets five to 5 and zero to 0, the variables that the cases
// test. The whole list is compared, so a missing, extra or misplaced step fails the case.
TEST_P(ControlFlowTest, RunsTheChosenSteps) {
  FlowCase const& c = GetParam();
  std::string const path =
      Write("t.ytx", std::string("Script\n  0 : \"Set\"\n    five : 5\n    zero : 0\n") + c.steps);
  Outcome const run = RunTester({{"script", path.c_str()}});
  EXPECT_EQ(run.exitCode, 0) << Dump(run);
  std::vector<std::string> ran = Steps(run);
  // An assertion that stops the test, because erasing the first element of an empty vector below
  // would be undefined behaviour.
  ASSERT_FALSE(ran.empty()) << Dump(run);
  ran.erase(ran.begin());
  EXPECT_EQ(ran, c.ran) << Dump(run);
}

// A body step that only shows that it ran.
#define BODY(indent) indent "a : \"DumpCall\"\n"

// The chosen body's steps are named after the Switch step alone, without the case: step a of step
// S runs as S-a. Where two cases would match, as > 1 and > 2 do for 5, a single S-a is expected. A
// default written first still yields to a later case 5, and [1, 5) does not contain 5, so there
// the default's step b runs.
INSTANTIATE_TEST_SUITE_P(
    Switch, ControlFlowTest,
    ::testing::Values(
        FlowCase{"FirstMatchingCaseOnly",
                 "  S : \"Switch <five>\"\n    > 1\n" BODY("      ") "    > 2\n" BODY("      "),
                 {"S : Switch <five>", "S-a : DumpCall"}},
        FlowCase{"MisspeltKeywordIsADefault",
                 "  S : \"Switch <five>\"\n    < 3\n" BODY("      ") "    otherwise\n" BODY("      "),
                 {"S : Switch <five>", "S-a : DumpCall"}},
        FlowCase{"DefaultOnlyWhenNothingMatches",
                 "  S : \"Switch <five>\"\n    default\n      b : \"DumpCall\"\n    case 5\n" BODY("      "),
                 {"S : Switch <five>", "S-a : DumpCall"}},
        FlowCase{"RangeExcludesItsOpenEnd",
                 "  S : \"Switch <five>\"\n    case [1, 5)\n" BODY(
                     "      ") "    default\n      b : \"DumpCall\"\n",
                 {"S : Switch <five>", "S-b : DumpCall"}},
        FlowCase{"NotMatchesAnotherText",
                 "  S : \"Switch <five>\"\n    not 5\n      b : \"DumpCall\"\n    not 6\n" BODY("      "),
                 {"S : Switch <five>", "S-a : DumpCall"}},
        FlowCase{"NoCaseAndNoDefault",
                 "  S : \"Switch <five>\"\n    < 1\n" BODY("      "),
                 {"S : Switch <five>"}}),
    [](auto const& info) { return std::string(info.param.name); });

// If joins names with a hyphen, Repeat with the repetition's number between underscores. The
// number is as wide as the count needs: 12 repetitions run from S_00_a to S_11_a, two from S_0_a
// to S_1_a. A loop variable adds a step 00 ahead of the body in each repetition. Nested names grow
// from the outside in: r becomes S_0_r, and its own step a becomes S_0_r_0_a.
INSTANTIATE_TEST_SUITE_P(
    IfAndRepeat, ControlFlowTest,
    ::testing::Values(
        FlowCase{"ZeroIsFalse", "  S : \"If <zero>\"\n" BODY("    "), {"S : If <zero>"}},
        FlowCase{"EmptyConditionIsFalse", "  S : \"If <>\"\n" BODY("    "), {"S : If <>"}},
        FlowCase{
            "NegatedZeroIsTrue", "  S : \"If <!zero>\"\n" BODY("    "), {"S : If <!zero>", "S-a : DumpCall"}},
        FlowCase{"TwelveRepetitionsHaveTwoDigits",
                 "  S : \"Repeat <12>\"\n" BODY("    "),
                 {"S : Repeat <12>", "S_00_a : DumpCall", "S_01_a : DumpCall", "S_02_a : DumpCall",
                  "S_03_a : DumpCall", "S_04_a : DumpCall", "S_05_a : DumpCall", "S_06_a : DumpCall",
                  "S_07_a : DumpCall", "S_08_a : DumpCall", "S_09_a : DumpCall", "S_10_a : DumpCall",
                  "S_11_a : DumpCall"}},
        FlowCase{"NoRepetitions", "  S : \"Repeat <0>\"\n" BODY("    "), {"S : Repeat <0>"}},
        FlowCase{"RepeatWithoutCount", "  S : \"Repeat\"\n" BODY("    "), {"S : Repeat"}},
        FlowCase{
            "TheLoopVariableIsSetFirst",
            "  S : \"Repeat <2> : i\"\n" BODY("    "),
            {"S : Repeat <2> : i", "S_0_00 : Set", "S_0_a : DumpCall", "S_1_00 : Set", "S_1_a : DumpCall"}},
        FlowCase{"WithoutALoopVariableAStep00IsABodyStep",
                 "  S : \"Repeat <2>\"\n    00 : \"DumpCall\"\n",
                 {"S : Repeat <2>", "S_0_00 : DumpCall", "S_1_00 : DumpCall"}},
        FlowCase{"NestedRepeatsFlattenInTurn",
                 "  S : \"Repeat <2>\"\n    r : \"Repeat <2>\"\n" BODY("      "),
                 {"S : Repeat <2>", "S_0_r : Repeat <2>", "S_0_r_0_a : DumpCall", "S_0_r_1_a : DumpCall",
                  "S_1_r : Repeat <2>", "S_1_r_0_a : DumpCall", "S_1_r_1_a : DumpCall"}}),
    [](auto const& info) { return std::string(info.param.name); });

#undef BODY

// Nested Repeats put one repetition at a time into the script and drop each step once it has
// run: a run of thousands of steps holds no more than the steps of one repetition of each.
TEST_F(TesterBusTest, NestedRepeatsKeepNoStepThatHasRun) {
  std::string const path = Write("t.ytx",
                                 "Script\n  1 : \"Repeat <40>\"\n    1 : \"Repeat <50>\"\n"
                                 "      1 : \"Set\"\n        x : 1\n      2 : \"Set\"\n        y : 2\n"
                                 "  2 : \"DumpCall\"\n");
  Outcome const run = RunTester({{"script", path.c_str()}});
  ASSERT_EQ(run.exitCode, 0) << run.details;
  // The 2 stands for the outer Repeat and the closing DumpCall. Each of the 40 outer repetitions
  // announces one inner Repeat and 50 times two Set steps, so 40 * 101 + 2 = 4042 steps are
  // expected.
  EXPECT_EQ(Steps(run).size(), 2u + 40 * (1 + 50 * 2));
  // The outer Repeat's next step (2), one inner Repeat step and one inner repetition of two.
  EXPECT_LE(harness->factory->Tester()->MostStepsHeld(), 4u);
}

class TakenStepNameTest : public TesterBusTest, public ::testing::WithParamInterface<ScriptCase> {};

// A step that a command or a call would make under the name of a step the script holds already
// ends the run before either is lost; the FAIL line names both steps.
TEST_P(TakenStepNameTest, EndsTheRunNamingBothSteps) {
  Write("Include/P.ytx", "Procedure : \"P\"\nScript\n  01 : \"DumpCall\"\n");
  // Z has an output parameter and a last step whose name starts with "z". GetLastProcedureKeyName
  // cannot raise that character and falls back to zzzzzzzz9999999, the very name this step holds,
  // which brings about the clash of the case OutputParametersStep.
  Write("Include/Z.ytx",
        "Procedure : \"Z\"\n  r : \"<out>\"\nScript\n  z : \"Set\"\n    r : 1\n  zzzzzzzz9999999 : "
        "\"DumpCall\"\n");
  ExpectEnding("Script\n  0 : \"Set\"\n    five : 5\n" + GetParam().steps, GetParam().exitCode,
               GetParam().line);
}

// Each script already holds the name that a command is about to make: "01-" and a for If, "S_1_"
// and C for the second repetition, "1-P-" and 01 for a call of P. The case with a step 00 in the
// body has its own message, because there the clash lies within the Repeat and not with a step of
// the script. Inside a Repeat the calling step is reported with its path, R\1.
INSTANTIATE_TEST_SUITE_P(
    Commands, TakenStepNameTest,
    ::testing::Values(
        ScriptCase{"If", "  01 : \"If <five>\"\n    a : \"DumpCall\"\n  01-a : \"DumpCall\"\n", 12,
                   "[FAIL] Step 01-a made by If step 01 would replace a step of that name in the script!"},
        ScriptCase{"Switch",
                   "  S : \"Switch <five>\"\n    case 5\n      C : \"DumpCall\"\n  S-C : \"DumpCall\"\n", 12,
                   "[FAIL] Step S-C made by Switch step S would replace a step of that name in the script!"},
        // The first repetition goes in; the second would replace the author's step.
        ScriptCase{
            "Repeat", "  S : \"Repeat <2>\"\n    C : \"DumpCall\"\n  S_1_C : \"DumpCall\"\n", 12,
            "[FAIL] Step S_1_C made by Repeat step S would replace a step of that name in the script!"},
        ScriptCase{
            "LoopVariableStep", "  S : \"Repeat <2> : i\"\n    C : \"DumpCall\"\n  S_0_00 : \"DumpCall\"\n",
            12, "[FAIL] Step S_0_00 made by Repeat step S would replace a step of that name in the script!"},
        ScriptCase{"Step00InARepeatWithALoopVariable", "  S : \"Repeat <2> : i\"\n    00 : \"DumpCall\"\n",
                   12,
                   "[FAIL] Repeat step S has a step 00, the name of the step that sets its loop variable i!"},
        ScriptCase{
            "ProcedureCall", "  1 : \"Call <P>\"\n  1-P-01 : \"DumpCall\"\n", 12,
            "[FAIL] Step 1-P-01 made by the call of procedure P in step 1 would replace a step of that "
            "name in the script!"},
        ScriptCase{"ProcedureCallInARepeat",
                   "  R : \"Repeat <1>\"\n    1 : \"Call <P>\"\n    1-P-01 : \"DumpCall\"\n", 12,
                   "[FAIL] Step 1-P-01 made by the call of procedure P in step R\\1 would replace a step of "
                   "that name in the script!"},
        ScriptCase{"OutputParametersStep", "  1 : \"Call <Z>\"\n    r : \"<v>\"\n", 12,
                   "[FAIL] Step zzzzzzzz9999999 made by the output parameters of the call in step 1 would "
                   "replace a step of that name in the script!"}),
    [](auto const& info) { return std::string(info.param.name); });

// The same procedure is called before and after the option is switched on. The different values of
// x tell the two calls apart in the output: "x = 1" must not appear, and "x = 2" must appear
// exactly once.
TEST_F(TesterBusTest, ArgumentsOfACallAreShownOnlyWhenAsked) {
  Write("Include/P.ytx", "Procedure : \"P\"\n  x\nScript\n  1 : \"DumpCall\"\n");
  std::string const path =
      Write("t.ytx",
            "Script\n  1 : \"Call <P>\"\n    x : 1\n  2 : \"SetOption\"\n    DumpProcedureCalls : True\n"
            "  3 : \"Call <P>\"\n    x : 2\n");
  Outcome const run = RunTester({{"script", path.c_str()}});
  EXPECT_EQ(run.exitCode, 0) << Dump(run);
  EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), "  x = 1"), 0) << Dump(run);
  EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), "  x = 2"), 1) << Dump(run);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester::Testing
