// The step text grammar: keyword, parameter, address and time-out, and the texts that do not
// parse.
#include "modules/tester/steptext.h"

#include <gtest/gtest.h>

#include <map>

namespace Corvantis::Framework::Kernel::Tester {
namespace {

// Module aliases "io" (at "io") and "self" (at "tester"); a variable "wait" holding 250,
// "target" holding the alias io in angle brackets and "self" holding the own address.
class Aliases : public EvaluationScope {
 public:
  std::string AddressOf(std::string const& name) override {
    // A name that already starts with a colon counts as resolved and comes back unchanged, so
    // ":a,b" stays ":a,b" without a lookup.
    if (!name.empty() && name[0] == ':') return name;
    auto found = addresses.find(name);
    // An unknown name yields a lone ":", which keeps it distinct from the empty name, whose entry
    // in the map yields "".
    return found == addresses.end() ? ":" : found->second;
  }
  std::map<std::string, std::string> addresses{{"io", "io"}, {"self", "tester"}, {"", ""}};
};

struct StepCase {
  char const* name;
  char const* text;
  // When false, the test compares none of the expected fields below; it only requires the kind
  // Unknown.
  bool parses;
  CommandKind kind;
  char const* parameter;
  char const* address;
  // 0 is expected both for a step without a time-out and for an explicit ",0".
  int timeOut;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StepCase; otherwise a failure shows the raw bytes of the struct.
void PrintTo(StepCase const& c, std::ostream* out) {
  *out << c.name << ": " << c.text;
}

class StepTextTest : public ::testing::TestWithParam<StepCase> {
 protected:
  StepTextTest() : evaluator(aliases, nullptr) {
    evaluator.SetVariable("wait", "250");
    evaluator.SetVariable("target", "<io>");
    evaluator.SetVariable("self", "tester");
  }
  // Declared before the evaluator because members are built in this order and the evaluator's
  // constructor is given the scope.
  Aliases aliases;
  Evaluator evaluator;
};

TEST_P(StepTextTest, Parses) {
  StepCase const& c = GetParam();
  TesterCommand command;
  // "tester" is the own address: the variable self evaluates to it, and the row
  // OwnAddressIsEmptied then expects "".
  bool const parsed = ExtractCommand(c.text, evaluator, "tester", command);
  ASSERT_EQ(parsed, c.parses);
  if (!parsed) {
    EXPECT_EQ(command.kind, CommandKind::Unknown);
    return;
  }
  EXPECT_EQ(command.kind, c.kind);
  EXPECT_EQ(command.parameter, c.parameter);
  EXPECT_EQ(command.address, c.address);
  EXPECT_EQ(command.timeOut, c.timeOut);
}

using K = CommandKind;
// Each row's name becomes part of the test name, so it must be unique and hold only letters,
// digits or underscores. In "Receive <x>:<:a,b>, 40" the comma inside the brackets belongs to the
// address, and only the one after them starts the time-out, 40.
INSTANTIATE_TEST_SUITE_P(
    Grammar, StepTextTest,
    ::testing::Values(
        StepCase{"KeywordAlone", "Receive", true, K::Receive, "", "", 0},
        StepCase{"KeywordAndTimeOut", "Receive,500", true, K::Receive, "", "", 500},
        StepCase{"KeywordBlankBeforeComma", "Receive , 500", false, K::Unknown, "", "", 0},
        StepCase{"KeywordIsCaseSensitive", "send <io>", false, K::Unknown, "", "", 0},
        StepCase{"KeywordAgainstBracket", "Send<io>", false, K::Unknown, "", "", 0},
        StepCase{"Parameter", "Send <io>", true, K::Send, "io", "", 0},
        StepCase{"NestedBrackets", "Send <a<b>c>", true, K::Send, "a<b>c", "", 0},
        StepCase{"UnclosedBracket", "Send <a<b>", false, K::Unknown, "", "", 0},
        StepCase{"AddressIsEvaluated", "Receive <x>:io", true, K::Receive, "x", "io", 0},
        StepCase{"AddressVariable", "Receive <x>:target", true, K::Receive, "x", "io", 0},
        StepCase{"OwnAddressIsEmptied", "Receive <x>:self", true, K::Receive, "x", "", 0},
        StepCase{"AddressAndTimeOut", "Receive <x>:io, 500", true, K::Receive, "x", "io", 500},
        StepCase{"ExpressionAddressWithCommas", "Receive <x>:<:a,b>, 40", true, K::Receive, "x", ":a,b", 40},
        StepCase{"ColonWithoutAddress", "Receive <x>:  ", false, K::Unknown, "", "", 0},
        StepCase{"BadTimeOutAfterAddress", "Receive <x>:io, 0x10", false, K::Unknown, "", "", 0},
        StepCase{"TextAfterBracket", "Receive <x> io", false, K::Unknown, "", "", 0},
        StepCase{"TimeOutVariable", "Skip <1>, <wait>", true, K::Skip, "1", "", 250},
        StepCase{"ZeroTimeOut", "Skip <1>,0", true, K::Skip, "1", "", 0},
        StepCase{"ZeroAfterABlankIsNoTimeOut", "Skip <1>, 0", false, K::Unknown, "", "", 0},
        StepCase{"NegativeTimeOut", "Skip <1>, -5", false, K::Unknown, "", "", 0},
        StepCase{"RepeatAddressStaysAsWritten", "Repeat <3>:target", true, K::Repeat, "3", "target", 0}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(StepNames, ArePaddedToTheirWidth) {
  EXPECT_EQ(StepToString(7, 3), "007");
  // The width is a minimum: 7 is filled up to "007", while 1234 keeps all four digits.
  EXPECT_EQ(StepToString(1234, 3), "1234");
  EXPECT_EQ(NumToDigits(9), 1u);
  EXPECT_EQ(NumToDigits(10), 2u);
  // 5000 has four digits, yet the expected width is 3.
  EXPECT_EQ(NumToDigits(5000), 3u);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester
