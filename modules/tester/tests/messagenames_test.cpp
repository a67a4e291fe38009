// Misspelt message names in every place a script names a message: the name is unknown, as a
// name of no protocol is, instead of standing for its protocol's own code. The module e under
// test sends every Test.Echo message back to where it came from.
#include <gtest/gtest.h>

#include "modules/tester/tests/testerbus.h"

namespace Corvantis::Framework::Kernel::Tester::Testing {
namespace {

constexpr char SendPing[] = "  S1 : \"Send <e>\"\n    Test.Echo.Ping : 1\n      Count : 3\n";
constexpr char FilterNotLoaded[] = "[FAIL] Ошибка загрузки фильтра";

// The module e with the filter lines under its entry, then the steps.
std::string ScriptWithFilter(std::string const& filter, std::string const& steps) {
  return "Modules\n  e : \"Test.Echo\"\n" + filter + "Script\n" + steps;
}

struct NameCase {
  char const* name;
  std::string filter;
  std::string steps;
  int exitCode;
  char const* line;
};

void PrintTo(NameCase const& c, std::ostream* out) {
  *out << c.name;
}

class MessageNameTest : public TesterBusTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(MessageNameTest, EndsAsExpected) {
  ExpectEnding(ScriptWithFilter(GetParam().filter, GetParam().steps), GetParam().exitCode, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Misspelt, MessageNameTest,
    ::testing::Values(
        NameCase{"ExcludedInTheModulesFilter", "    Filter : \"Exclude\"\n      Test.Echo.Pingg\n", SendPing,
                 34, FilterNotLoaded},
        NameCase{"IncludedInTheModulesFilter", "    Filter : \"Include\"\n      Kernel.StateChangd\n",
                 SendPing, 34, FilterNotLoaded},
        NameCase{"InAChangedFilter", "",
                 "  S0 : \"ChangeFilter <e>\"\n    Filter : \"Exclude\"\n      Test.Echo.Fial\n" +
                     std::string(SendPing),
                 34, FilterNotLoaded},
        NameCase{"AwaitedByReceive", "",
                 std::string(SendPing) + "  S2 : \"Receive <e>\"\n    Test.Echo.Pingg : 1\n", 4,
                 "[FAIL] Could not eval message code for kind Test.Echo.Pingg! Protocol incompatibility or "
                 "script error."},
        NameCase{
            "AwaitedByReceiveWithoutItsProtocol", "",
            std::string(SendPing) + "  S2 : \"Receive <e>\"\n    Ping : 1\n", 4,
            "[FAIL] Could not eval message code for kind Ping! Protocol incompatibility or script error."},
        NameCase{"AwaitedByReceiveAsync", "",
                 std::string(SendPing) +
                     "  S2 : \"ReceiveAsync <ReceiveAll>\"\n    A : \"<e>\"\n      Test.Echo.Pingg : 1\n",
                 4,
                 "[FAIL] Could not eval message code for kind Test.Echo.Pingg in ReceiveAsync instruction! "
                 "Protocol "
                 "incompatibility or script error."},
        // A reference that names nothing keeps its text: it is not the protocol's code.
        NameCase{"InAnExpression", "", "  S1 : \"IsEqual\"\n    <Test.Echo.Pongg> : 8257536\n", 7,
                 "[FAIL] Assertion failed. <Test.Echo.Pongg> not equals to: 8257536"}),
    [](auto const& info) { return std::string(info.param.name); });

// The names as they are written still give their codes.
INSTANTIATE_TEST_SUITE_P(
    Exact, MessageNameTest,
    ::testing::Values(NameCase{"ExcludedInTheModulesFilter",
                               "    Filter : \"Exclude\"\n      Test.Echo.Ping\n",
                               std::string(SendPing) +
                                   "  S2 : \"Send <e>\"\n    Test.Echo.Pong : 1\n  S3 : \"Receive <e>\"\n"
                                   "    Test.Echo.Pong : 1\n",
                               0, "[TESTER] Сообщение отклонено фильтром."},
                      NameCase{"TheProtocolsOwnName", "    Filter : \"Exclude\"\n      Test.Echo.Default\n",
                               std::string(SendPing) + "  S2 : \"Receive <e>,300\"\n    Test.Echo.Ping : 1\n",
                               9, "[FAIL] Message not received! Timed out!"},
                      NameCase{"InAnExpression", "", "  S1 : \"IsEqual\"\n    <Test.Echo.Pong> : 8257538\n",
                               0, "[TEST SCRIPT COMPLETED]"}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester::Testing
