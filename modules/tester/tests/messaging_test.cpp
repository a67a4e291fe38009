// Scripts that talk to a module under test: Send builds a message from its description and
// sends it, Receive checks the next message's source, kind and arguments, Skip lets messages
// pass. The module under test sends every Test.Echo message back to where it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "modules/tester/tests/testerbus.h"

namespace Corvantis::Framework::Kernel::Tester::Testing {
namespace {

// The module e under test, then the steps.
std::string WithEcho(std::string const& steps) {
  // The steps land directly below the Script line, so they bring their own indentation: two spaces
  // for a step, four for its message, six for the arguments. The alias e given here is the one the
  // steps address as <e> and expect as the source of what comes back.
  return "Modules\n  e : \"Test.Echo\"\nScript\n" + steps;
}

// A step that sends e a Ping: Count 5, Name "abc", Items {10, 20, 30}, Data {1, 2, 3}, Mode
// Read and Write.
constexpr char SendPing[] =
    "  S1 : \"Send <e>\"\n"
    "    Test.Echo.Ping : 1\n"
    "      Count : 5\n"
    "      Name : \"abc\"\n"
    "      Items : {10, 20, 30}\n"
    "      Data : {1, 2, 3}\n"
    "      Mode : \"<Mode:Read, Write>\"\n";

// A Receive of that Ping with one argument check.
std::string ReceivePingChecking(std::string const& check) {
  // The check is placed at the depth of an argument, six spaces in. A check of several lines has
  // to indent its later lines itself, as the flag cases do with eight spaces for IsSet and ten for
  // the flag below it. The final newline is added here, so a check ends without one.
  return std::string(SendPing) + "  S2 : \"Receive <e>\"\n    Test.Echo.Ping : 1\n      " + check + "\n";
}

// Shares one test body among the four tables below. A case supplies the steps, the exit code and
// one line of output to look for; its name becomes the test's suffix.
class MessagingTest : public TesterBusTest, public ::testing::WithParamInterface<ScriptCase> {};

// The line matters as much as the code, because different failures share a code: NotEqual,
// OutOfRange and MatchesOnlyAsAWhole all end with 7 and are told apart by their text alone.
TEST_P(MessagingTest, EndsAsExpected) {
  ExpectEnding(WithEcho(GetParam().steps), GetParam().exitCode, GetParam().line);
}

// Count comes back as 5, so <range:[1,3),[5,..]> accepts it through the closed start of its second
// interval, while [1,5) leaves its end out. A range of one bare item is no range: <range:5> is
// compared as plain text and fails as a value. A regular expression has to cover the whole value,
// so a.c fits "abc" and b does not. For the three Items, Length-1 is index 2, which holds 30;
// index 3 ends with 49 and a negative one with 50. Flags are written in brackets with their type;
// a bare Read is rejected with 25, like an unknown flag.
INSTANTIATE_TEST_SUITE_P(
    ArgumentChecks, MessagingTest,
    ::testing::Values(
        ScriptCase{"Equal", ReceivePingChecking("Count : 5"), 0, "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"NotEqual", ReceivePingChecking("Name : \"abd\""), 7,
                   "[FAIL] Assertion failed. Awaiting argument Name value: \"abd\", accepted:\"abc\""},
        ScriptCase{"Wildcard", ReceivePingChecking("Count : \"*\""), 0, "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"InRange", ReceivePingChecking("Count : \"<range:[1,3),[5,..]>\""), 0,
                   "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"OutOfRange", ReceivePingChecking("Count : \"<range:[1,5)>\""), 7,
                   "[FAIL] Assertion failed. Awaiting argument Count in range \"<range:[1,5)>\", accepted:5"},
        ScriptCase{"RangeOfOneItem", ReceivePingChecking("Count : \"<range:5>\""), 7,
                   "[FAIL] Assertion failed. Awaiting argument Count value: \"<range:5>\", accepted:5"},
        ScriptCase{"Matches", ReceivePingChecking("Name : \"<regexp:a.c>\""), 0, "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"MatchesOnlyAsAWhole", ReceivePingChecking("Name : \"<regexp:b>\""), 7,
                   "[FAIL] Assertion failed. Argument Name (value:\"abc\") does not match to regular "
                   "expression (b)"},
        ScriptCase{"ArrayElement", ReceivePingChecking("Items[1] : 20"), 0, "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"LastElement", ReceivePingChecking("Items[Length-1] : 30"), 0, "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"Length", ReceivePingChecking("Data.Length : 3"), 0, "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"PastTheEnd", ReceivePingChecking("Items[3] : 1"), 49,
                   "[FAIL] Could not get argument index Items[3] for array of message  Test.Echo.Ping Out of "
                   "range."},
        ScriptCase{
            "NegativeIndex", ReceivePingChecking("Items[-1] : 1"), 50,
            "[FAIL] Could not get argument index Items[-1] for array of message  Test.Echo.Ping Incorrect "
            "index (negative index)."},
        ScriptCase{"UnknownArgument", ReceivePingChecking("Nothing : 1"), 8,
                   "[FAIL] Could not get argument index Nothing for message Test.Echo.Ping"},
        ScriptCase{"ArgumentOfAnotherGeneration", ReceivePingChecking("Code : 1"), 8,
                   "[FAIL] Could not get argument index Code for message Test.Echo.Ping"},
        ScriptCase{"PathIntoANumber", ReceivePingChecking("Count.x : 1"), 8,
                   "[FAIL] Такая форма аргумента сообщения не поддерживается"},
        ScriptCase{"FlagSet", ReceivePingChecking("Mode : \"*\"\n        IsSet\n          <Mode.Write>"), 0,
                   "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"FlagNotAwaited",
                   ReceivePingChecking("Mode : \"*\"\n        IsNotSet\n          <Mode.Read>"), 7,
                   "[FAIL] Assertion failed. Argument Mode (value:5) contains flag (<Mode.Read>) which not "
                   "awaited!"},
        ScriptCase{"FlagWithoutBrackets", ReceivePingChecking("Mode : \"*\"\n        IsSet\n          Read"),
                   25, "[FAIL] Не удалось распознать флаг: Read"},
        ScriptCase{"UnknownFlag", ReceivePingChecking("Mode : \"*\"\n        IsSet\n          <Mode.Exec>"),
                   25, "[FAIL] Не удалось распознать флаг: <Mode.Exec>"},
        ScriptCase{"EmptyFlagSection", ReceivePingChecking("Mode : \"*\"\n        IsSet : 1"), 12,
                   "[FAIL] Требуется указать как минимум один флаг в секции IsSet"}),
    [](auto const& info) { return std::string(info.param.name); });

// Stands outside the table because the middle of the reported line is the exception's own text.
// Only the parts around it are fixed, so the comparison is made in two pieces instead of with one
// expected line.
TEST_F(TesterBusTest, ABadRegularExpressionFailsWith37) {
  // The pattern between "<regexp:" and ">" is a single opening parenthesis, a group that is never
  // closed, so it cannot be compiled as an expression.
  std::string const path = Write("t.ytx", WithEcho(ReceivePingChecking("Name : \"<regexp:(>\"")));
  Outcome const run = RunTester({{"script", path.c_str()}});
  EXPECT_EQ(run.exitCode, 37) << Dump(run);
  // The expected start itself contains a newline, so one entry of run.lines can span several rows
  // of text.
  std::string const start = "[FAIL] Input script error detected! Regular expression error. Exception:\n ";
  // Both pieces must be found in the same entry. Searching backwards from position 0 can match
  // only at the very start, which makes rfind a prefix test. The closing "(()" is the message's
  // own pair of parentheses around the one-character pattern.
  EXPECT_TRUE(std::any_of(run.lines.begin(), run.lines.end(), [&](std::string const& line) {
    return line.rfind(start, 0) == 0 &&
           line.find(
               "\n(Error occured while checking argument Name (value:\"abc\") with regular expression (()") !=
               std::string::npos;
  })) << Dump(run);
}

// Most cases send the Ping first and vary what S2 awaits. TimesOut sends nothing, so its wait runs
// out. FromItself needs no echo: the tester addresses itself and receives its own Pong.
// SetToKeepsAValue stores the Name "abc" under got, sends <got> as the Text of a Pong and expects
// "abc" in the echo, so the value has to survive across steps. WideNumberIsNarrowed sends
// 0x100000007, which is 2 to the power of 32 plus 7; Count keeps the low 32 bits and comes back as
// 7. A wrong source ends with 11, a wrong kind with 5, and a name without a code with 4.
INSTANTIATE_TEST_SUITE_P(
    ReceiveSteps, MessagingTest,
    ::testing::Values(
        ScriptCase{"AnySource", std::string(SendPing) + "  S2 : \"Receive <*>\"\n    Test.Echo.Ping : 1\n", 0,
                   "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"OtherSource", std::string(SendPing) + "  S2 : \"Receive <io>\"\n    Test.Echo.Ping : 1\n",
                   11, "[FAIL] Assertion failed. Awaiting source: io, accepted:e"},
        ScriptCase{"EmptySource", std::string(SendPing) + "  S2 : \"Receive <>\"\n    Test.Echo.Ping : 1\n",
                   31, "[FAIL] Неверный источник сообщения"},
        ScriptCase{
            "OtherKind", std::string(SendPing) + "  S2 : \"Receive <e>\"\n    Test.Echo.Pong : 1\n", 5,
            "[FAIL] Assertion failed. Awaiting message kind: 8257538 (Test.Echo.Pong) accepted:8257537"},
        ScriptCase{"UnknownKind",
                   std::string(SendPing) + "  S2 : \"Receive <e>\"\n    Test.Nothing.Ping : 1\n", 4,
                   "[FAIL] Could not eval message code for kind Test.Nothing.Ping! Protocol incompatibility "
                   "or script "
                   "error."},
        ScriptCase{"UndescribedGeneration",
                   std::string(SendPing) + "  S2 : \"Receive <e>\"\n    Test.Echo.Ping : 3\n", 4,
                   "[FAIL] В скрипте задано неверное значение поколения для сообщения: Test.Echo.Ping. "
                   "Несовместимость "
                   "протоколов или опечатка в тесте?"},
        ScriptCase{
            "TwoMessageKeys",
            std::string(SendPing) +
                "  S2 : \"Receive <e>\"\n    Test.Echo.Ping : 1\n    Test.Echo.Pong : 1\n",
            12, "[FAIL] Invalid receive command format! You should define at least one message for receive!"},
        ScriptCase{"TimesOut", "  S1 : \"Receive <e>,300\"\n    Test.Echo.Ping : 1\n", 9,
                   "[FAIL] Message not received! Timed out!"},
        ScriptCase{"FromItself",
                   "  S1 : \"Send <self>\"\n    Test.Echo.Pong : 1\n      Text : \"x\"\n"
                   "  S2 : \"Receive <self>\"\n    Test.Echo.Pong : 1\n      Text : \"x\"\n",
                   0, "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"SetToKeepsAValue",
                   std::string(SendPing) +
                       "  S2 : \"Receive <e>\"\n    Test.Echo.Ping : 1\n      Name : \"*\"\n        SetTo : "
                       "\"got\"\n"
                       "  S3 : \"Send <e>\"\n    Test.Echo.Pong : 1\n      Text : \"<got>\"\n"
                       "  S4 : \"Receive <e>\"\n    Test.Echo.Pong : 1\n      Text : \"abc\"\n",
                   0, "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"WideNumberIsNarrowed",
                   "  S1 : \"Send <e>\"\n    Test.Echo.Ping : 1\n      Count : 0x100000007\n"
                   "  S2 : \"Receive <e>\"\n    Test.Echo.Ping : 1\n      Count : 7\n",
                   0, "[TEST SCRIPT COMPLETED]"}),
    [](auto const& info) { return std::string(info.param.name); });

// WrongType and TheBuildersCodeIsTheExitCode run the same script: the failure prints two lines,
// and the exit code stays the 30 of the bad argument. In NoMessage the key Count stands where a
// message name belongs, so it is looked up as one and ends with 4. The form <e>:io sends to e in
// the name of io, which is refused with 13 because no step has intercepted io. Delayed waits 50
// milliseconds before sending, and its Skip then takes the echo that returns.
INSTANTIATE_TEST_SUITE_P(
    SendSteps, MessagingTest,
    ::testing::Values(
        ScriptCase{"UnknownTarget", "  S1 : \"Send <nobody>\"\n    Test.Echo.Pong : 1\n", 13,
                   "[FAIL] Попытка отправки сообщения модулю (nobody), который не существует!"},
        ScriptCase{"UnrecognisedTarget", "  S1 : \"Send <:>\"\n    Test.Echo.Pong : 1\n", 13,
                   "[FAIL] Could not recognize module address :"},
        ScriptCase{"NoMessage", "  S1 : \"Send <e>\"\n    Count : 1\n  S2 : \"DumpCall\"\n", 4,
                   "[FAIL] Ошибка определения кода сообщения: Count. Несовместимость протоколов или опечатка "
                   "в тесте?"},
        ScriptCase{"TwoMessages", "  S1 : \"Send <e>\"\n    Test.Echo.Pong : 1\n    Test.Echo.Ping : 1\n", 12,
                   "[FAIL] Invalid send command format! You should define at least one message for send!"},
        ScriptCase{"NoGeneration", "  S1 : \"Send <e>\"\n    Test.Echo.Pong\n", 4,
                   "[FAIL] В скрипте задано неверное значение поколения для сообщения: Pong. Несовместимость "
                   "протоколов или опечатка в тесте?"},
        ScriptCase{"UnknownArgument", "  S1 : \"Send <e>\"\n    Test.Echo.Pong : 1\n      Txt : 1\n", 8,
                   "[FAIL] Ошибка определения индекса аргумента по имени: Txt. Несовместимость протоколов "
                   "или опечатка "
                   "в тесте?"},
        ScriptCase{"WrongType", "  S1 : \"Send <e>\"\n    Test.Echo.Ping : 1\n      Count : \"many\"\n", 30,
                   "[FAIL] Инициализация аргумента (Count) сообщения Ping значением несоответствующего типа "
                   "(\"many\")"},
        ScriptCase{"TheBuildersCodeIsTheExitCode",
                   "  S1 : \"Send <e>\"\n    Test.Echo.Ping : 1\n      Count : \"many\"\n", 30,
                   "[FAIL] Сформировать сообщение не удалось!"},
        ScriptCase{"ArgumentThatDoesNotEvaluate",
                   "  S1 : \"Send <e>\"\n    Test.Echo.Pong : 1\n      Text : \"<Mode:X>\"\n", 29,
                   "[FAIL] Ошибка вычисления аргумента Text сообщения"},
        ScriptCase{"InTheNameOfAModuleNotIntercepted", "  S1 : \"Send <e>:io\"\n    Test.Echo.Pong : 1\n", 13,
                   "[FAIL] Попытка отправки сообщения от имени модуля (io), который не был должным образом "
                   "перехвачен "
                   "или адрес-приемник (e) не существует!"},
        ScriptCase{"Delayed", "  S1 : \"Send <e>,50\"\n    Test.Echo.Pong : 1\n  S2 : \"Skip <1>\"\n", 0,
                   "[DELAY] Waiting for: 50 milliseconds."}),
    [](auto const& info) { return std::string(info.param.name); });

// SkipsSome relies on echoes arriving in the order of the sends: Pong, Pong, Ping. Skip <2> takes
// both Pongs, reporting one still to go after the first, which leaves the Ping for S5. Skip <0>
// must take nothing, or the Receive after it would find no Pong and time out; as the only step it
// completes without any message. Both -1 and x are refused with 12 before any waiting. With
// nothing sent, Skip <1> ends with 9, the same code and line as a Receive that times out.
INSTANTIATE_TEST_SUITE_P(
    SkipSteps, MessagingTest,
    ::testing::Values(
        ScriptCase{
            "SkipsSome",
            "  S1 : \"Send <e>\"\n    Test.Echo.Pong : 1\n  S2 : \"Send <e>\"\n    Test.Echo.Pong : 1\n"
            "  S3 : \"Send <e>\"\n    Test.Echo.Ping : 1\n  S4 : \"Skip <2>\"\n"
            "  S5 : \"Receive <e>\"\n    Test.Echo.Ping : 1\n",
            0, "[TESTER] Message was skipped. Need also skip 1 messages."},
        ScriptCase{"SkipsTheLast", "  S1 : \"Send <e>\"\n    Test.Echo.Pong : 1\n  S2 : \"Skip <1>\"\n", 0,
                   "[TESTER] Message was skipped. No more messages to skip."},
        ScriptCase{"SkipNothingThenReceive",
                   "  S1 : \"Send <e>\"\n    Test.Echo.Pong : 1\n  S2 : \"Skip <0>\"\n"
                   "  S3 : \"Receive <e>\"\n    Test.Echo.Pong : 1\n",
                   0, "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"SkipNothingLast", "  S1 : \"Skip <0>\"\n", 0, "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"NegativeSkip", "  S1 : \"Skip <-1>\"\n", 12,
                   "[FAIL] Number of messages to skip must be positive value! Aborting operation at command: "
                   "Skip <-1>"},
        ScriptCase{"SkipNotANumber", "  S1 : \"Skip <x>\"\n", 12,
                   "[FAIL] Number of messages to skip must be positive value! Aborting operation at command: "
                   "Skip <x>"},
        ScriptCase{"SkipTimesOut", "  S1 : \"Skip <1>,200\"\n", 9,
                   "[FAIL] Message not received! Timed out!"}),
    [](auto const& info) { return std::string(info.param.name); });

// Both messages are echoed, the Pong ahead of the Ping, yet the script has a single Receive. If
// the filter let the Pong through, that step would meet the wrong kind and end with 5, as
// OtherKind does. The script is written out in full because the filter belongs under the module's
// entry, which WithEcho closes before the steps begin.
TEST_F(TesterBusTest, AFilteredMessageIsShownAndSkipped) {
  std::string const path =
      Write("t.ytx",
            "Modules\n  e : \"Test.Echo\"\n    Filter : \"Exclude\"\n      Test.Echo.Pong\nScript\n"
            "  S1 : \"Send <e>\"\n    Test.Echo.Pong : 1\n"
            "  S2 : \"Send <e>\"\n    Test.Echo.Ping : 1\n"
            "  S3 : \"Receive <e>\"\n    Test.Echo.Ping : 1\n");
  Outcome const run = RunTester({{"script", path.c_str()}});
  EXPECT_EQ(run.exitCode, 0) << Dump(run);
  // The exit code already proves the Pong was passed over; this line proves the run also told the
  // reader so.
  EXPECT_TRUE(HasLine(run, "[TESTER] Сообщение отклонено фильтром.")) << Dump(run);
}

// The dump is read by position after the step's command line, so a row added, dropped or moved in
// it breaks this test.
TEST_F(TesterBusTest, ASentMessageIsDumped) {
  std::string const path = Write(
      "t.ytx",
      WithEcho("  S1 : \"Send <e>\"\n    Test.Echo.Pong : 1\n      Text : \"hi\"\n  S2 : \"Skip <1>\"\n"));
  Outcome const run = RunTester({{"script", path.c_str()}});
  // A fatal check, since a run that failed early may have no dump to read by index.
  ASSERT_EQ(run.exitCode, 0) << Dump(run);
  auto const header = std::find(run.lines.begin(), run.lines.end(), "[CMD] S1 : Send <e>");
  ASSERT_NE(header, run.lines.end()) << Dump(run);
  // Rows up to header[6] are read below, which takes seven entries counting the command line. The
  // check must stop the test, as indexing past the end of the lines would be undefined.
  ASSERT_GE(run.lines.end() - header, 8);
  EXPECT_EQ(header[1], "  Message: Test.Echo.Pong<8257538>");
  // S1 names no sender, so the message goes out under the alias master.
  EXPECT_EQ(header[2], "  Source: master");
  EXPECT_EQ(header[3], "  Target: e");
  // The time differs from run to run, so only the label in front of it is compared.
  EXPECT_EQ(header[4].rfind("  Send time: [", 0), 0u) << header[4];
  EXPECT_EQ(header[5], "  Arguments: 1");
  // Arguments are numbered from zero, so the single one is shown as Arguments[0].
  EXPECT_EQ(header[6], "  -> Arguments[0] - Text - : \"hi\"");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester::Testing
