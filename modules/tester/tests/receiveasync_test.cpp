// ReceiveAsync: blocks of expected messages met in any order, each message by one block of
// its own. The tester sends Test.Echo.Pong messages to itself; the module e under test sends
// back whatever Test.Echo message it gets.
#include <gtest/gtest.h>

#include <algorithm>

#include "modules/tester/tests/testerbus.h"

namespace Corvantis::Framework::Kernel::Tester::Testing {
namespace {

// A step that sends the tester a Pong with the text.
std::string SendPong(std::string const& name, std::string const& text) {
  // The indentation places the step under Script, the message under the step and Text under the
  // message. The text is put between quotes as it is, so it must not hold a quote itself.
  return "  " + name + " : \"Send <self>\"\n    Test.Echo.Pong : 1\n      Text : \"" + text + "\"\n";
}

// A block awaiting a Pong with the text from the tester itself.
std::string PongBlock(std::string const& name, std::string const& text) {
  // Indented two columns deeper than a step, so the block becomes a child of the ReceiveAsync step
  // written just before it. The text may also be a pattern such as * or <regexp:a.c>.
  return "    " + name + " : \"<self>\"\n      Test.Echo.Pong : 1\n        Text : \"" + text + "\"\n";
}

// Ends with the Script line, so the steps can be appended directly. The module e is loaded in
// every test that uses this header, even where only <self> takes part.
constexpr char Header[] = "Modules\n  e : \"Test.Echo\"\nScript\n";

// The parameter is an ordering of the letters a, b and c; each letter is both the text of a Pong
// and, in upper case, the name of the block awaiting it.
class EveryOrder : public TesterBusTest, public ::testing::WithParamInterface<std::string> {};

// The three Pongs are sent in the order given, then awaited by one ReceiveAll step.
TEST_P(EveryOrder, MeetsEachBlockOnce) {
  std::string const order = GetParam();
  std::string script = Header;
  // The order "bca" gives S0 sending b, S1 sending c and S2 sending a, while the blocks below stay
  // in the order A, B, C.
  for (size_t i = 0; i < order.size(); ++i)
    script += SendPong("S" + std::to_string(i), std::string(1, order[i]));
  script += "  T : \"ReceiveAsync <ReceiveAll>, 10000\"\n" + PongBlock("A", "a") + PongBlock("B", "b") +
            PongBlock("C", "c");
  // A step after the ReceiveAsync, to show that the script goes on once all three blocks are met.
  script += "  U : \"DumpCall\"\n";
  Outcome const run = RunTester({{"script", Write("t.ytx", script).c_str()}});
  ASSERT_EQ(run.exitCode, 0) << Dump(run);
  std::vector<std::string> reports;
  // rfind with position 0 tests whether the line begins with the text. Other lines are left out,
  // so only the order of the reports is compared.
  for (std::string const& line : run.lines)
    if (line.rfind("[TESTER] Checked 1 message.", 0) == 0) reports.push_back(line);
  // Subtracting 32 turns an ASCII lower-case letter into its capital: 'b' is 98 and 'B' is 66, so
  // "bca" names the blocks B, C and A.
  std::string const upper = {static_cast<char>(order[0] - 32), static_cast<char>(order[1] - 32),
                             static_cast<char>(order[2] - 32)};
  // The count left falls from 2 to 1, and the last block gets the closing text instead of a count
  // of 0. For "bca" the reports name B with 2 left, C with 1 left, then A as completed.
  std::vector<std::string> const expected{
      std::string("[TESTER] Checked 1 message. Block ID : ") + upper[0] + ".  Need also check 2 messages.",
      std::string("[TESTER] Checked 1 message. Block ID : ") + upper[1] + ".  Need also check 1 messages.",
      std::string("[TESTER] Checked 1 message. Block ID : ") + upper[2] +
          ". No more messages to check. ReceiveAsync completed."};
  EXPECT_EQ(reports, expected) << Dump(run);
  // Each message is verified under the step's own text, and the step is announced again after
  // each met block but the last.
  EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), "[VERIFY] ReceiveAsync <ReceiveAll>, 10000"), 3);
  // Three is the first announcement plus one after each of the first two blocks.
  EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), "[CMD] T : ReceiveAsync <ReceiveAll>, 10000"), 3);
  EXPECT_TRUE(HasLine(run, "[CMD] U : DumpCall")) << Dump(run);
}

INSTANTIATE_TEST_SUITE_P(ReceiveAll, EveryOrder, ::testing::Values("abc", "acb", "bac", "bca", "cab", "cba"));

class ReceiveAsyncTest : public TesterBusTest, public ::testing::WithParamInterface<ScriptCase> {};

// The row supplies only the steps; the header in front brings the module e and opens the Script
// section.
TEST_P(ReceiveAsyncTest, EndsAsExpected) {
  ExpectEnding(Header + GetParam().steps, GetParam().exitCode, GetParam().line);
}

// The fault of a message that fits none of the blocks still waiting; the rows that expect it also
// expect exit code 5.
constexpr char Unexpected[] =
    "[FAIL] Получено неожиданное событие. (Комбинация источник-приемник не содержится в инструкции "
    "ReceiveAsync или "
    "параметр пришедшего сообщения имеет неверное значение).";

// In the first row B is met and the a left over is taken by the plain Receive in U, so <First>
// consumes one message only. Block names are tried in byte order: 'B' (66) comes before 'a' (97),
// so B is met first though both take any text. SetTo acts while a block is being compared: A
// awaits "a" and is not met, yet seen becomes "b". A * works as a wildcard only when written in
// the block, not when a variable yields it. Meeting A/B must leave block B waiting.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ReceiveAsyncTest,
    ::testing::Values(
        ScriptCase{"FirstEndsAtTheFirstMetBlock",
                   SendPong("S1", "b") + SendPong("S2", "a") + "  T : \"ReceiveAsync <First>\"\n" +
                       PongBlock("A", "a") + PongBlock("B", "b") +
                       "  U : \"Receive <self>\"\n    Test.Echo.Pong : 1\n      Text : \"a\"\n",
                   0,
                   "[TESTER] Checked 1 message. Block ID : B. No more messages needed to be checked. "
                   "ReceiveAsync completed."},
        ScriptCase{"AMessageNoBlockAwaits",
                   SendPong("S1", "z") + "  T : \"ReceiveAsync <ReceiveAll>\"\n" + PongBlock("A", "a"), 5,
                   Unexpected},
        ScriptCase{"AMetBlockIsNotMetAgain",
                   SendPong("S1", "a") + SendPong("S2", "a") + "  T : \"ReceiveAsync <ReceiveAll>\"\n" +
                       PongBlock("A", "a") + PongBlock("B", "b"),
                   5, Unexpected},
        ScriptCase{"TheFirstFittingBlockByNameIsMet",
                   SendPong("S1", "x") + SendPong("S2", "x") + "  T : \"ReceiveAsync <ReceiveAll>\"\n" +
                       PongBlock("a", "*") + PongBlock("B", "*"),
                   0, "[TESTER] Checked 1 message. Block ID : B.  Need also check 1 messages."},
        ScriptCase{"ABlockOfAnotherSourceIsPassedOver",
                   SendPong("S1", "a") +
                       "  T : \"ReceiveAsync <First>\"\n    A : \"<e>\"\n      Test.Echo.Pong : 1\n"
                       "    B : \"<*>\"\n      Test.Echo.Pong : 1\n",
                   0,
                   "[TESTER] Checked 1 message. Block ID : B. No more messages needed to be checked. "
                   "ReceiveAsync completed."},
        ScriptCase{
            "AReplyOfTheModuleUnderTest",
            "  S1 : \"Send <e>\"\n    Test.Echo.Ping : 1\n      Count : 3\n"
            "  T : \"ReceiveAsync <ReceiveAll>\"\n    A : \"<e>\"\n      Test.Echo.Ping : 1\n        Count : "
            "3\n",
            0,
            "[TESTER] Checked 1 message. Block ID : A. No more messages to check. ReceiveAsync completed."},
        ScriptCase{
            "AnArgumentTheMessageLacksIsSkipped",
            SendPong("S1", "a") +
                "  T : \"ReceiveAsync <ReceiveAll>\"\n    A : \"<self>\"\n      Test.Echo.Pong : 1\n"
                "        Colour : 5\n",
            0,
            "[TESTER] Checked 1 message. Block ID : A. No more messages to check. ReceiveAsync completed."},
        ScriptCase{"SetToOfAnUnmetBlockStillSets",
                   SendPong("S1", "b") +
                       "  T : \"ReceiveAsync <First>\"\n    A : \"<self>\"\n      Test.Echo.Pong : 1\n"
                       "        Text : \"a\"\n          SetTo : \"seen\"\n" +
                       PongBlock("B", "b") + "  U : \"IsEqual\"\n    <seen> : \"b\"\n",
                   0, "[CMD] U : IsEqual"},
        ScriptCase{"AStarOnlyEvaluatedIsNoWildcard",
                   "  S0 : \"Set\"\n    star : \"*\"\n" + SendPong("S1", "b") +
                       "  T : \"ReceiveAsync <ReceiveAll>\"\n" + PongBlock("A", "<star>"),
                   5, Unexpected},
        ScriptCase{
            "ARegularExpression",
            SendPong("S1", "abc") + "  T : \"ReceiveAsync <ReceiveAll>\"\n" + PongBlock("A", "<regexp:a.c>"),
            0,
            "[TESTER] Checked 1 message. Block ID : A. No more messages to check. ReceiveAsync completed."},
        ScriptCase{"ARangeIsAPlainValue",
                   "  S1 : \"Send <e>\"\n    Test.Echo.Ping : 1\n      Count : 3\n"
                   "  T : \"ReceiveAsync <ReceiveAll>\"\n    A : \"<e>\"\n      Test.Echo.Ping : 1\n"
                   "        Count : \"<range:[1,5)>\"\n",
                   5, Unexpected},
        ScriptCase{"ABlockWithTwoMessagesIsNeverMet",
                   SendPong("S1", "a") + "  T : \"ReceiveAsync <ReceiveAll>, 300\"\n" + PongBlock("A", "a") +
                       "    B : \"<self>\"\n      Test.Echo.Pong : 1\n      Test.Echo.Ping : 1\n",
                   9, "[FAIL] Message not received! Timed out!"},
        ScriptCase{
            "ABlockNameHoldingASlashIsRemovedAlone",
            SendPong("S1", "a") + SendPong("S2", "b") + "  T : \"ReceiveAsync <ReceiveAll>, 10000\"\n" +
                PongBlock("A/B", "a") + PongBlock("B", "b"),
            0,
            "[TESTER] Checked 1 message. Block ID : B. No more messages to check. ReceiveAsync completed."}),
    [](auto const& info) { return std::string(info.param.name); });

// The first four rows send nothing, so a wrong mode, a step without blocks and a malformed source
// are found without any message. In UnknownMessage the run ends with 4 although block B would fit
// the message: a faulty block is not passed over in favour of a later one. The source <nowhere> is
// well formed, and its fault, code 13, lies in the value ":" that the variable yields. With
// nothing sent, the limit of 300 runs out and gives 9.
INSTANTIATE_TEST_SUITE_P(
    Failures, ReceiveAsyncTest,
    ::testing::Values(
        ScriptCase{"ModeInLowerCase", "  T : \"ReceiveAsync <receiveall>\"\n" + PongBlock("A", "a"), 12,
                   "[FAIL] Invalid Receive Async Mode"},
        ScriptCase{"NoBlocks", "  T : \"ReceiveAsync <First>\"\n", 44,
                   "[FAIL] Ошибка формата команды ReceiveAsync"},
        ScriptCase{"EmptySource",
                   "  T : \"ReceiveAsync <First>\"\n    A : \"<>\"\n      Test.Echo.Pong : 1\n", 31,
                   "[FAIL] Неверный источник сообщения в команде ReceiveAsync"},
        ScriptCase{"SourceWithoutBrackets",
                   "  T : \"ReceiveAsync <First>\"\n    A : \"self\"\n      Test.Echo.Pong : 1\n", 31,
                   "[FAIL] Неверный источник сообщения в команде ReceiveAsync"},
        ScriptCase{
            "UnknownMessage",
            SendPong("S1", "a") +
                "  T : \"ReceiveAsync <First>\"\n    A : \"<self>\"\n      Nothing.Pang : 1\n" +
                PongBlock("B", "a"),
            4,
            "[FAIL] Could not eval message code for kind Nothing.Pang in ReceiveAsync instruction! Protocol "
            "incompatibility or script error."},
        ScriptCase{"UndescribedGeneration",
                   SendPong("S1", "a") +
                       "  T : \"ReceiveAsync <First>\"\n    A : \"<self>\"\n      Test.Echo.Pong : 7\n",
                   4,
                   "[FAIL] В скрипте задано неверное значение поколения для сообщения: Test.Echo.Pong. "
                   "Несовместимость "
                   "протоколов или опечатка в тесте?"},
        ScriptCase{"SourceThatIsNoModule",
                   "  S0 : \"Set\"\n    nowhere : \":\"\n" + SendPong("S1", "a") +
                       "  T : \"ReceiveAsync <First>\"\n    A : \"<nowhere>\"\n      Test.Echo.Pong : 1\n",
                   13, "[FAIL] Could not recognize module address [:]"},
        ScriptCase{"TimesOut", "  T : \"ReceiveAsync <First>, 300\"\n" + PongBlock("A", "a"), 9,
                   "[FAIL] Message not received! Timed out!"}),
    [](auto const& info) { return std::string(info.param.name); });

// The pattern is a single opening parenthesis that is not closed, so it cannot be compiled. The
// run ends with 37 rather than with the 5 of a text that merely does not match.
TEST_F(TesterBusTest, ABadRegularExpressionInABlockFailsWith37) {
  std::string const script = std::string(Header) + SendPong("S1", "abc") +
                             "  T : \"ReceiveAsync <First>\"\n" + PongBlock("A", "<regexp:(>");
  Outcome const run = RunTester({{"script", Write("t.ytx", script).c_str()}});
  EXPECT_EQ(run.exitCode, 37) << Dump(run);
}

// A match stopped by a limit does not leave the block unmet, as a mismatch would: it ends the
// run as an error of the regular-expression facility, which names the limit.
TEST_F(TesterBusTest, AMatchStoppedByALimitInABlockFailsWith37) {
  // The text is forty times a, with no b or c for the second group. A backtracking matcher tries
  // the ways to split the run among the repeats of (a+)+, up to 2 to the power 39 of them, far
  // more than the 1000000000 units allowed. The wait limit of 60000 is long because a timeout
  // would end the run with 9 instead.
  std::string const script = std::string(Header) + SendPong("S1", std::string(40, 'a')) +
                             "  T : \"ReceiveAsync <First>, 60000\"\n" +
                             PongBlock("A", "<regexp:(a+)+(b|c)\\2>");
  Outcome const run = RunTester({{"script", Write("t.ytx", script).c_str()}});
  EXPECT_EQ(run.exitCode, 37) << Dump(run);
  // Searches within each line, because the limit is named somewhere inside a longer error text.
  EXPECT_TRUE(std::any_of(run.lines.begin(), run.lines.end(), [](std::string const& line) {
    return line.find(
               "the pattern needs too much work on this text (it reached the limit of 1000000000 units "
               "of work)") != std::string::npos;
  })) << Dump(run);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester::Testing
