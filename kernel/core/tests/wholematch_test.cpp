#include "kernel/core/wholematch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace Corvantis::Framework::Kernel {
namespace {

struct MatchCase {
  char const* name;
  std::string pattern;
  std::string text;
  MatchVerdict verdict;
  // The start of the error text (verdict Error only).
  char const* error = "";
};

void PrintTo(MatchCase const& c, std::ostream* out) {
  *out << c.name;
}

class WholeMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(WholeMatchTest, GivesTheVerdict) {
  MatchCase const& c = GetParam();
  MatchOutcome const outcome = MatchWhole(c.pattern, c.text);
  EXPECT_EQ(outcome.verdict, c.verdict) << outcome.error;
  EXPECT_EQ(outcome.error.rfind(c.error, 0), 0u) << outcome.error;
  if (c.verdict != MatchVerdict::Error) {
    EXPECT_EQ(outcome.error, "");
  }
}

using V = MatchVerdict;

INSTANTIATE_TEST_SUITE_P(
    Grammar, WholeMatchTest,
    testing::Values(
        MatchCase{"WholeText", "[0-9]+", "123", V::Match},
        MatchCase{"NotAPartOfIt", "[0-9]+", "a123", V::Mismatch},
        MatchCase{"NorItsStart", "[0-9]+", "123a", V::Mismatch},
        MatchCase{"LaterAlternativeReachesTheEnd", "a|ab", "ab", V::Match},
        MatchCase{"EmptyPatternOnEmptyText", "", "", V::Match},
        MatchCase{"EmptyPatternOnAText", "", "a", V::Mismatch},
        MatchCase{"DollarIsTheVeryEnd", "a$", "a\n", V::Mismatch},
        MatchCase{"DotLeavesOutLineFeed", "a.b", "a\nb", V::Mismatch},
        MatchCase{"DotLeavesOutCarriageReturn", "a.b", "a\rb", V::Mismatch},
        MatchCase{"DotTakesOtherBytes", "a.b", "a\tb", V::Match},
        MatchCase{"NegatedEmptyClassTakesAnyByte", "a[^]b", "a\nb", V::Match},
        MatchCase{"UnicodeEscape", "\\u0041", "A", V::Match}, MatchCase{"HexEscape", "\\x41", "A", V::Match},
        MatchCase{"UnsetBackReferenceIsEmpty", "(a)?\\1b", "b", V::Match},
        MatchCase{"BackReference", "(ab)\\1", "abab", V::Match},
        MatchCase{"Lookahead", "(?=a)[a-z]+", "abc", V::Match},
        MatchCase{"NegativeLookahead", "(?!a)[a-z]+", "abc", V::Mismatch},
        MatchCase{"Lookbehind", "a(?<=a)b", "ab", V::Match},
        MatchCase{"CaseCounts", "abc", "ABC", V::Mismatch},
        MatchCase{"Windows1251Bytes", "\xcf\xf0\xe8[\xe0-\xff]+", "\xcf\xf0\xe8\xe2\xe5\xf2", V::Match},
        MatchCase{"ZeroByteInTheText", std::string("a\0b", 3), std::string("a\0b", 3), V::Match},
        MatchCase{"UnicodeModeRefused", "(*UTF)a", "a", V::Error, "using UTF is disabled"},
        MatchCase{"UnbalancedParenthesis", "(", "", V::Error, "missing closing parenthesis at offset 1"},
        MatchCase{"NothingToRepeat", "*a", "a", V::Error,
                  "quantifier does not follow a repeatable item at offset 0"}),
    [](auto const& info) { return std::string(info.param.name); });

// What once took the thread's stack or ran for minutes: each ends at once with a verdict or
// at a limit with an error.
INSTANTIATE_TEST_SUITE_P(
    HostileInput, WholeMatchTest,
    testing::Values(MatchCase{"AnyCharacterOverALongText", ".*", std::string(100000, 'x'), V::Match},
                    MatchCase{"RepeatedGroupOverALongText", "(a|b)*", std::string(30000, 'a'), V::Match},
                    MatchCase{"RepeatedGroupMissingAtTheEnd", "(a|b)*", std::string(30000, 'a') + "c",
                              V::Mismatch},
                    MatchCase{"BackReferenceOverALongText", "(h)\\1*", std::string(100000, 'h'), V::Match},
                    MatchCase{"NestedRepeatWithoutItsLetter", "(a+)+b", std::string(40, 'a'), V::Mismatch},
                    MatchCase{"NestedRepeatBacktracking", "(a+)+(b|c)", std::string(40, 'a'), V::Error,
                              "match limit exceeded"},
                    MatchCase{"RepeatedGroupBeyondTheMemoryLimit", "(a|b)*", std::string(2000000, 'a'),
                              V::Error, "heap limit exceeded"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(WholeMatchDeadlineTest, AMatchStillRunningAtItsDeadlineEnds) {
  auto const past = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  MatchOutcome const outcome = MatchWhole("(a+)+(b|c)", std::string(40, 'a'), past);
  EXPECT_EQ(outcome.verdict, MatchVerdict::Error);
  EXPECT_EQ(outcome.error, "the match ran past its deadline");
}

TEST(WholeMatchDeadlineTest, AShortMatchIsNotCutByItsDeadline) {
  auto const past = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  EXPECT_TRUE(MatchWhole("[a-z]+", "abc", past).Matches());
  auto const later = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  EXPECT_TRUE(MatchWhole("(a|b)*", std::string(30000, 'a'), later).Matches());
  EXPECT_EQ(MatchWhole("(", "", later).error, "missing closing parenthesis at offset 1");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
