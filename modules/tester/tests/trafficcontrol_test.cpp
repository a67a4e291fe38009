// The traffic-control steps on the tester's logic bus: which filter counts for a module's
// messages, where messages are sent on, an address the tester serves, and copies of what a
// module gets or sends. The module e under test sends every Test.Echo message back to where
// it came from.
#include <gtest/gtest.h>

#include "modules/tester/tests/testerbus.h"

namespace Corvantis::Framework::Kernel::Tester::Testing {
namespace {

// Ends with the Script key open, so each case's steps, indented by two spaces, become its
// children.
constexpr char Header[] = "Modules\n  e : \"Test.Echo\"\nScript\n";
// Named S2 so that a case can put its own step before it and a receiving step after it.
constexpr char SendPing[] = "  S2 : \"Send <e>\"\n    Test.Echo.Ping : 1\n      Count : 3\n";
// Awaits e's echo of SendPing, so the Count must come back as the 3 that was sent.
constexpr char ReceivePing[] = "  S3 : \"Receive <e>\"\n    Test.Echo.Ping : 1\n      Count : 3\n";
// The same line goes with several exit codes, so the code tells the causes apart: 34 for an
// unknown message, 35 for a refused mode and 36 for a filter that is absent or has no children.
constexpr char FilterNotLoaded[] = "[FAIL] Ошибка загрузки фильтра";

// Uses WithParamInterface rather than TestWithParam because TesterBusTest already brings in the
// GoogleTest base class, and a second copy of it would make the fixture ambiguous.
class TrafficTest : public TesterBusTest, public ::testing::WithParamInterface<ScriptCase> {};

// Each case is a whole script run, checked by its exit code and by a line of output. The line
// matters even when the code is 0, since it can show that a message was refused or passed over on
// the way.
TEST_P(TrafficTest, EndsAsExpected) {
  ExpectEnding(Header + GetParam().steps, GetParam().exitCode, GetParam().line);
}

// In the first case e echoes both messages, but its Ping is refused, so S4 meets the Pong although
// the Ping was sent first. In the second, S1 puts Any in place of S0's exclusion, so S3 gets the
// Ping; if both filters counted, it would be refused. The two address cases share their text and
// differ in the code: 12 for <*>, which names no single module, and 13 for a name that no module
// holds.
INSTANTIATE_TEST_SUITE_P(
    ChangeFilter, TrafficTest,
    ::testing::Values(
        ScriptCase{"ReplacesTheModulesFilter",
                   "  S1 : \"ChangeFilter <e>\"\n    Filter : \"Exclude\"\n      Test.Echo.Ping\n" +
                       std::string(SendPing) +
                       "  S3 : \"Send <e>\"\n    Test.Echo.Pong : 1\n  S4 : \"Receive <e>\"\n    "
                       "Test.Echo.Pong : 1\n",
                   0, "[TESTER] Сообщение отклонено фильтром."},
        ScriptCase{"TheLastFilterCounts",
                   "  S0 : \"ChangeFilter <e>\"\n    Filter : \"Exclude\"\n      Test.Echo.Ping\n"
                   "  S1 : \"ChangeFilter <e>\"\n    Filter : \"Any\"\n      Test.Echo\n" +
                       std::string(SendPing) + ReceivePing,
                   0, "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"WithoutAFilterKey", "  S1 : \"ChangeFilter <e>\"\n    Mode : 1\n", 36, FilterNotLoaded},
        ScriptCase{"FilterWithoutChildren", "  S1 : \"ChangeFilter <e>\"\n    Filter : \"Any\"\n", 36,
                   FilterNotLoaded},
        ScriptCase{"UnknownMessageInTheFilter",
                   "  S1 : \"ChangeFilter <e>\"\n    Filter : \"Include\"\n      Test.Echo.Ping\n      "
                   "Nothing.Known\n",
                   34, FilterNotLoaded},
        ScriptCase{"UnknownMode", "  S1 : \"ChangeFilter <e>\"\n    Filter : \"Some\"\n      Test.Echo\n", 35,
                   FilterNotLoaded},
        ScriptCase{"EveryAddress", "  S1 : \"ChangeFilter <*>\"\n    Filter : \"Any\"\n      Test.Echo\n", 12,
                   "[FAIL] SetFilter Failed! Неверный адрес модуля для изменения фильтра."},
        ScriptCase{"AnAddressNoModuleHolds",
                   "  S1 : \"ChangeFilter <nobody>\"\n    Filter : \"Any\"\n      Test.Echo\n", 13,
                   "[FAIL] SetFilter Failed! Неверный адрес модуля для изменения фильтра."}),
    [](auto const& info) { return std::string(info.param.name); });

// A message the tester sends itself is sent on to e, which gets it (its copy shows that) and
// does not answer it.
INSTANTIATE_TEST_SUITE_P(
    Dispatch, TrafficTest,
    ::testing::Values(
        ScriptCase{
            "SendsAMessageOn",
            "  S0 : \"Observe <e>\"\n"
            "  S1 : \"Dispatch <e>\"\n    Filter : \"Include\"\n      Kernel.Console.WriteLine\n"
            "  S2 : \"Send <self>\"\n    Kernel.Console.WriteLine : 1\n      Message : \"on\"\n"
            "  S3 : \"Receive <*>\"\n    Kernel.OverHearedMessage : 1\n      Message.Message : \"on\"\n",
            0, "[TESTER] Сообщение перенаправлено на адрес: e"},
        ScriptCase{"WithoutAFilterKey", "  S1 : \"Dispatch <e>\"\n    Mode : 1\n", 36, FilterNotLoaded},
        ScriptCase{"AnyIsRefused", "  S1 : \"Dispatch <e>\"\n    Filter : \"Any\"\n      Test.Echo\n", 35,
                   FilterNotLoaded},
        ScriptCase{"AnAddressNoModuleHolds",
                   "  S1 : \"Dispatch <nobody>\"\n    Filter : \"Include\"\n      Test.Echo\n", 40,
                   "[FAIL] Dispatch Failed! Неверный адрес модуля для перенаправления."},
        ScriptCase{"WithoutKeys", "  S1 : \"Dispatch <e>\"\n", 12,
                   "[FAIL] You should define at least one filter in Dispatch construction!"}),
    [](auto const& info) { return std::string(info.param.name); });

// A message to the served address x comes back as a Kernel.InterceptedMessage with the original
// under Message, hence paths such as Message.Text. The first case also checks that <x> evaluates
// to "x" once the address is served. In the second, the Pong is sent before the Ping, so S4 would
// meet it first if the Include filter let it through; Count 4 proves that the Ping arrived. An
// address can be served only while no module holds it, so e is refused with 40.
INSTANTIATE_TEST_SUITE_P(
    Intercept, TrafficTest,
    ::testing::Values(
        ScriptCase{
            "ServesAnAddressNoModuleHolds",
            "  S1 : \"Intercept <x>\"\n"
            "  S2 : \"Send <x>\"\n    Test.Echo.Pong : 1\n      Text : \"held\"\n"
            "  S3 : \"Receive <*>\"\n    Kernel.InterceptedMessage : 1\n      Message.Text : \"held\"\n"
            "  S4 : \"IsEqual\"\n    <x> : \"x\"\n",
            0, "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"TheFilterDropsTheRest",
                   "  S1 : \"Intercept <x>\"\n    Filter : \"Include\"\n      Test.Echo.Ping\n"
                   "  S2 : \"Send <x>\"\n    Test.Echo.Pong : 1\n"
                   "  S3 : \"Send <x>\"\n    Test.Echo.Ping : 1\n      Count : 4\n"
                   "  S4 : \"Receive <*>\"\n    Kernel.InterceptedMessage : 1\n      Message.Count : 4\n",
                   0, "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"AnAddressAModuleHolds", "  S1 : \"Intercept <e>\"\n", 40,
                   "[FAIL] Intercept Failed! Неверный адрес модуля для перехвата."}),
    [](auto const& info) { return std::string(info.param.name); });

// Ordinary copies must be received by the script, and S3 awaits them from <*> because they come
// from master, not from e. The copy is taken before e's own echo, which S4 then receives. With
// Mode "Spy" the copy is passed over, so ReceivePing can await e directly. The mode is
// case-sensitive: "spy" leaves an ordinary copy, which S3 meets while awaiting e, and the run ends
// with 11. Any is accepted by ChangeFilter but refused here with 35, as it is for Dispatch.
INSTANTIATE_TEST_SUITE_P(
    Observe, TrafficTest,
    ::testing::Values(
        ScriptCase{"ACopyOfWhatTheModuleGets",
                   "  S1 : \"Observe <e>\"\n" + std::string(SendPing) +
                       "  S3 : \"Receive <*>\"\n    Kernel.OverHearedMessage : 1\n      Message.Count : 3\n"
                       "  S4 : \"Receive <e>\"\n    Test.Echo.Ping : 1\n",
                   0, "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"SpyCopiesArePassedOver",
                   "  S1 : \"Observe <e>\"\n    Mode : \"Spy\"\n" + std::string(SendPing) + ReceivePing, 0,
                   "[TESTER] Сообщение автоматически пропущено."},
        ScriptCase{"ACopyOfWhatTheModuleSends",
                   "  S1 : \"ObserveOutput <e>\"\n" + std::string(SendPing) +
                       "  S3 : \"Receive <*>\"\n    Kernel.OverHearedMessage : 1\n      Message.Count : 3\n"
                       "  S4 : \"Receive <e>\"\n    Test.Echo.Ping : 1\n",
                   0, "[TEST SCRIPT COMPLETED]"},
        ScriptCase{"SpyOutputCopiesArePassedOver",
                   "  S1 : \"ObserveOutput <e>\"\n    Mode : \"Spy\"\n" + std::string(SendPing) + ReceivePing,
                   0, "[TESTER] Сообщение автоматически пропущено."},
        ScriptCase{"AModeInOtherLettersIsOrdinary",
                   "  S1 : \"Observe <e>\"\n    Mode : \"spy\"\n" + std::string(SendPing) + ReceivePing, 11,
                   "[FAIL] Assertion failed. Awaiting source: e, accepted:master"},
        ScriptCase{"AnAddressNoModuleHolds", "  S1 : \"Observe <nobody>\"\n", 28,
                   "[FAIL] Модуль для прослушивания входящего трафика (nobody) не подключен к данной шине!"},
        ScriptCase{"OutputOfAnAddressNoModuleHolds", "  S1 : \"ObserveOutput <nobody>\"\n", 28,
                   "[FAIL] Модуль для прослушивания исходящего трафика (nobody) не подключен к данной шине!"},
        ScriptCase{"ObserveAnyIsRefused", "  S1 : \"Observe <e>\"\n    Filter : \"Any\"\n      Test.Echo\n",
                   35, FilterNotLoaded}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester::Testing
