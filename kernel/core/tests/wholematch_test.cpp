#include "kernel/core/wholematch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>

#include "kernel/core/ecmascriptpattern.h"

namespace Corvantis::Framework::Kernel {
namespace {

using V = MatchVerdict;

// What the standard library's ECMAScript reading answers: a match, a mismatch, or a refusal of
// the pattern. Called on short texts only, where its recursion is harmless.
V StandardVerdict(std::string const& pattern, std::string const& text) {
  try {
    return std::regex_match(text, std::regex(pattern, std::regex::ECMAScript)) ? V::Match : V::Mismatch;
  } catch (std::regex_error const&) {
    return V::Error;
  }
}

struct GrammarCase {
  char const* name;
  std::string pattern;
  std::string text;
};

void PrintTo(GrammarCase const& c, std::ostream* out) {
  *out << c.name;
}

class EcmaScriptGrammarTest : public testing::TestWithParam<GrammarCase> {};

// Every row is answered as the standard library answers it.
TEST_P(EcmaScriptGrammarTest, AnswersAsTheStandardLibrary) {
  GrammarCase const& c = GetParam();
  MatchOutcome const outcome = MatchWhole(c.pattern, c.text);
  EXPECT_EQ(outcome.verdict, StandardVerdict(c.pattern, c.text)) << outcome.error;
}

INSTANTIATE_TEST_SUITE_P(
    Constructs, EcmaScriptGrammarTest,
    testing::Values(
        GrammarCase{"WholeText", "[0-9]+", "123"}, GrammarCase{"NotAPartOfIt", "[0-9]+", "a123"},
        GrammarCase{"NorItsStart", "[0-9]+", "123a"},
        GrammarCase{"LaterAlternativeReachesTheEnd", "a|ab", "ab"},
        GrammarCase{"EmptyPatternOnEmptyText", "", ""}, GrammarCase{"EmptyPatternOnAText", "", "a"},
        GrammarCase{"EmptyAlternative", "a|", ""}, GrammarCase{"CaseCounts", "abc", "ABC"},
        GrammarCase{"DollarIsTheVeryEnd", "a$", "a\n"}, GrammarCase{"CaretIsTheVeryStart", "^a", "a"},
        GrammarCase{"CaretInsideIsNoStart", "a^b", "ab"}, GrammarCase{"DotLeavesOutLineFeed", "a.b", "a\nb"},
        GrammarCase{"DotLeavesOutCarriageReturn", "a.b", "a\rb"},
        GrammarCase{"DotTakesOtherBytes", "a.b", "a\tb"},
        // Escapes with a meaning.
        GrammarCase{"VerticalTabIsOnlyThat", "a\\vb", "a\vb"},
        GrammarCase{"VerticalTabIsNoLineFeed", "a\\vb", "a\nb"}, GrammarCase{"FormFeed", "\\f", "\f"},
        GrammarCase{"LineFeed", "\\n", "\n"}, GrammarCase{"CarriageReturn", "\\r", "\r"},
        GrammarCase{"Tab", "\\t", "\t"}, GrammarCase{"NulEscape", "a\\0b", std::string("a\0b", 3)},
        GrammarCase{"HexEscape", "\\x41", "A"}, GrammarCase{"HexEscapeOfAHighByte", "\\xe0", "\xe0"},
        GrammarCase{"UnicodeEscape", "\\u0041", "A"}, GrammarCase{"UnicodeEscapeOfAByte", "\\u00ff", "\xff"},
        GrammarCase{"HexEscapeNeedsTwoDigits", "\\x4", "\x04"},
        GrammarCase{"UnicodeEscapeNeedsFourDigits", "\\u041", "A"}, GrammarCase{"Digits", "\\d\\D", "1a"},
        GrammarCase{"Spaces", "\\s\\s\\S", "\v\fx"}, GrammarCase{"WordCharacters", "\\w+\\W", "a_1-"},
        GrammarCase{"WordBoundary", "a\\b-", "a-"}, GrammarCase{"NoWordBoundary", "a\\Bb", "ab"},
        GrammarCase{"WordBoundaryFails", "a\\bb", "ab"},
        // Identity escapes: the character itself, whatever other grammars make of it.
        GrammarCase{"IdentityH", "\\h", "h"}, GrammarCase{"IdentityHIsNoBlank", "\\h", " "},
        GrammarCase{"IdentityE", "\\e", "e"}, GrammarCase{"IdentityEIsNoEscape", "\\e", "\x1b"},
        GrammarCase{"IdentityN", "\\N", "N"}, GrammarCase{"IdentityR", "\\R", "R"},
        GrammarCase{"IdentityRIsNoLineEnd", "\\R", "\n"}, GrammarCase{"IdentityX", "\\X", "X"},
        GrammarCase{"IdentityPunctuation", "\\.\\*\\(\\[\\{\\|\\\\", ".*([{|\\"},
        GrammarCase{"EscapeAtTheEnd", "a\\", "a"}, GrammarCase{"ControlAtTheEnd", "\\c", "c"},
        // Groups and back references.
        GrammarCase{"BackReference", "(ab)\\1", "abab"},
        GrammarCase{"BackReferenceMismatch", "(ab)\\1", "abba"},
        GrammarCase{"BackReferenceOfTwoDigits", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\10", "abcdefghijj"},
        GrammarCase{"UnsetBackReferenceFails", "(a)?\\1b", "b"},
        GrammarCase{"BackReferenceToAnotherAlternative", "(a)|\\1b", "b"},
        GrammarCase{"BackReferenceBeforeItsGroup", "\\1(a)", "a"},
        GrammarCase{"BackReferenceInsideItsGroup", "(a\\1)", "a"},
        GrammarCase{"BackReferenceToNoGroup", "(a)\\2", "aa"},
        GrammarCase{"PlainGroupTakesNoNumber", "(?:a)(b)\\1", "abb"},
        GrammarCase{"Lookahead", "(?=a)[a-z]+", "abc"},
        GrammarCase{"NegativeLookahead", "(?!a)[a-z]+", "abc"},
        GrammarCase{"LookaheadCaptures", "(?=(a))a\\1", "aa"},
        GrammarCase{"LookaheadIsNotRepeated", "(?=a)*a", "a"},
        GrammarCase{"AssertionIsNotRepeated", "^*a", "a"}, GrammarCase{"UnbalancedParenthesis", "(", ""},
        GrammarCase{"UnmatchedClosingParenthesis", "a)", "a"}, GrammarCase{"EmptyGroupRepeated", "()*", ""},
        GrammarCase{"LookBehind", "a(?<=a)b", "ab"}, GrammarCase{"NegativeLookBehind", "(?<!a)b", "b"},
        GrammarCase{"NamedGroup", "(?<n>a)", "a"}, GrammarCase{"PythonNamedGroup", "(?P<n>a)", "a"},
        GrammarCase{"InlineOption", "(?i)a", "A"}, GrammarCase{"AtomicGroup", "(?>a)", "a"},
        GrammarCase{"Comment", "(?#c)a", "a"}, GrammarCase{"UnicodeModeVerb", "(*UTF)a", "a"},
        // Quantifiers.
        GrammarCase{"Star", "a*", "aaa"}, GrammarCase{"Plus", "a+", ""}, GrammarCase{"Optional", "ab?", "a"},
        GrammarCase{"Lazy", "a*?b", "aab"}, GrammarCase{"LazyOptionalTwice", "a???", ""},
        GrammarCase{"Count", "a{2}", "aa"}, GrammarCase{"CountMissed", "a{2}", "aaa"},
        GrammarCase{"CountAtLeast", "a{2,}", "aaaa"}, GrammarCase{"CountRange", "a{2,3}", "aaa"},
        GrammarCase{"CountRangeLazy", "a{2,3}?", "aa"}, GrammarCase{"CountZero", "a{0}b", "b"},
        GrammarCase{"StarThenPlusRepeatsTheRepeat", "a*+", "aaa"},
        GrammarCase{"PossessiveLooksAreNoPossessive", "a*+a", "aaa"},
        GrammarCase{"CountsInARow", "a{2}{3}", "aaaaaa"}, GrammarCase{"CountWithoutUpperBound", "a{,2}", "a"},
        GrammarCase{"CountOutOfOrder", "a{2,1}", "aa"}, GrammarCase{"CountWithABlank", "a{1, 2}", "a"},
        GrammarCase{"OpenBrace", "a{", "a{"}, GrammarCase{"BraceWithoutAtom", "{2}", ""},
        GrammarCase{"ClosingBraceIsACharacter", "a}", "a}"},
        GrammarCase{"ClosingBracketIsACharacter", "a]", "a]"}, GrammarCase{"NothingToRepeat", "*a", "a"},
        GrammarCase{"NothingToRepeatAfterBar", "a|*", "a"}, GrammarCase{"PropertyBraces", "\\p{L}", "a"},
        // Classes.
        GrammarCase{"Range", "[a-c]+", "abc"}, GrammarCase{"NegatedRange", "[^a-c]", "d"},
        GrammarCase{"NegatedClassTakesLineFeed", "[^a]", "\n"},
        GrammarCase{"EmptyClassTakesNothing", "[]a", "a"},
        GrammarCase{"NegatedEmptyClassTakesAnyByte", "a[^]b", "a\nb"}, GrammarCase{"DashFirst", "[-a]", "-"},
        GrammarCase{"DashLast", "[a-]", "-"}, GrammarCase{"DashAfterARange", "[a-c-e]", "-"},
        GrammarCase{"DashAfterARangeIsNoRange", "[a-c-e]", "d"}, GrammarCase{"RangeToADash", "[!--]", ","},
        GrammarCase{"RangeFromADash", "[--0]", "/"}, GrammarCase{"EscapedDash", "[a\\-z]", "-"},
        GrammarCase{"EscapedDashIsNoRange", "[a\\-z]", "b"},
        GrammarCase{"ClassEscapeInAClass", "[\\d_]+", "1_2"},
        GrammarCase{"NegatedClassEscapeInAClass", "[\\D]", "1"},
        GrammarCase{"DashAfterAClassEscape", "[\\w-]", "-"},
        GrammarCase{"RangeFromAClassEscape", "[\\d-z]", "-"},
        GrammarCase{"RangeToAClassEscape", "[a-\\d]", "-"}, GrammarCase{"RangeOutOfOrder", "[z-a]", "a"},
        GrammarCase{"BackspaceInAClass", "[\\b]", "\b"}, GrammarCase{"NoWordBoundaryInAClass", "[\\B]", "B"},
        GrammarCase{"BackReferenceInAClass", "(a)[\\1]", "a1"},
        GrammarCase{"HexEscapeInAClass", "[\\x41-\\x43]", "B"},
        GrammarCase{"OpeningBracketInAClass", "[[a]", "["},
        GrammarCase{"ClosingBracketEndsAnEmptyClass", "[]a]", "a]"},
        GrammarCase{"UnterminatedClass", "[a", "a"}, GrammarCase{"PosixClass", "[[:alpha:]]+", "abZ"},
        GrammarCase{"PosixClassInUpperCase", "[[:ALPHA:]]", "a"},
        GrammarCase{"PosixClassOfOneLetter", "[[:w:]]", "_"},
        GrammarCase{"PosixDigits", "[[:d:][:space:]]+", "1 2"},
        GrammarCase{"UnknownPosixClass", "[[:word:]]", "a"},
        GrammarCase{"UnterminatedPosixClass", "[[:alpha]", "a"},
        GrammarCase{"PosixClassStartsNoRange", "[[:digit:]-z]", "-"},
        GrammarCase{"CollatingElement", "[[.a.]]", "a"},
        GrammarCase{"CollatingElementStartsARange", "[[.a.]-c]", "b"},
        GrammarCase{"EquivalenceClassTakesBothCases", "[[=a=]]", "A"},
        GrammarCase{"Windows1251Bytes", "\xcf\xf0\xe8[\xe0-\xff]+", "\xcf\xf0\xe8\xe2\xe5\xf2"}),
    [](auto const& info) { return std::string(info.param.name); });

// The refusals of what the standard library would take, but as something the writer hardly
// means; each names the construct and its offset.
struct RefusalCase {
  char const* name;
  std::string pattern;
  char const* error;
};

void PrintTo(RefusalCase const& c, std::ostream* out) {
  *out << c.name;
}

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, NamesTheConstruct) {
  RefusalCase const& c = GetParam();
  ASSERT_NE(StandardVerdict(c.pattern, ""), V::Error) << "the standard library refuses it as well";
  MatchOutcome const outcome = MatchWhole(c.pattern, "");
  EXPECT_EQ(outcome.verdict, V::Error);
  EXPECT_EQ(outcome.error, c.error);
  EXPECT_EQ(TranslateEcmaScriptPattern(c.pattern).fault, PatternFault::Unsupported);
}

INSTANTIATE_TEST_SUITE_P(
    ForeignConstructs, RefusalTest,
    testing::Values(
        RefusalCase{"Quoting", "a\\Qb*\\E",
                    "\\Q (quoting of another grammar) is not part of the ECMAScript grammar at offset 1"},
        RefusalCase{"StartOfText", "\\Aa",
                    "\\A (an anchor of another grammar) is not part of the ECMAScript grammar at offset 0"},
        RefusalCase{"EndOfText", "a\\Z",
                    "\\Z (an anchor of another grammar) is not part of the ECMAScript grammar at offset 1"},
        RefusalCase{"VeryEndOfText", "a\\z",
                    "\\z (an anchor of another grammar) is not part of the ECMAScript grammar at offset 1"},
        RefusalCase{"Property", "\\pL",
                    "\\p (a character property of another grammar) is not part of the ECMAScript grammar at "
                    "offset 0"},
        RefusalCase{"NamedReference", "(a)\\k<n>",
                    "\\k (a named or relative back reference of another grammar) is not part of the "
                    "ECMAScript grammar "
                    "at offset 3"},
        RefusalCase{"QuotingInAClass", "[\\Q]",
                    "\\Q (quoting of another grammar) is not part of the ECMAScript grammar at offset 1"},
        RefusalCase{"UnicodeBeyondAByte", "\\u0141", "\\u0141 names no single byte at offset 0"},
        RefusalCase{"ControlOfADigit", "\\c1", "\\c before anything but a letter at offset 0"},
        RefusalCase{"OctalEscape", "\\012",
                    "\\0 before a digit (an octal escape) is not part of the ECMAScript grammar at offset 0"},
        RefusalCase{"CollatingName", "[[.space.]]",
                    "a collating element named by more than one character at offset 1"}),
    [](auto const& info) { return std::string(info.param.name); });

// Where the standard library's reading is a fault of its own, the grammar's meaning holds.
TEST(WholeMatchTest, ControlEscapeIsTheControlCharacter) {
  EXPECT_TRUE(MatchWhole("a\\cJb", "a\nb").Matches());
  EXPECT_TRUE(MatchWhole("\\ci", "\t").Matches());
  EXPECT_FALSE(MatchWhole("\\cJ", "J").Matches());
}

TEST(WholeMatchTest, RangesCompareBytesUnsigned) {
  EXPECT_TRUE(MatchWhole("[ -\xff]+", "a\xff").Matches());
  EXPECT_EQ(MatchWhole("[\x80-\x7f]", "a").verdict, V::Error);
}

TEST(WholeMatchTest, MalformedPatternsNameTheirFault) {
  EXPECT_EQ(MatchWhole("(a", "a").error, "missing closing parenthesis at offset 2");
  EXPECT_EQ(MatchWhole("a(?<=a)", "a").error,
            "look-behind (?<= or (?<! is not part of the ECMAScript grammar at offset 1");
  EXPECT_EQ(MatchWhole("(?i)a", "a").error,
            "an inline option is not part of the ECMAScript grammar at offset 0");
  EXPECT_EQ(MatchWhole("(?<n>a)", "a").error,
            "a named group is not part of the ECMAScript grammar at offset 0");
  EXPECT_EQ(MatchWhole("a{,2}", "a").error, "{,n} is not part of the ECMAScript grammar at offset 1");
  EXPECT_EQ(MatchWhole("*a", "a").error, "quantifier does not follow a repeatable item at offset 0");
  // The standard library takes it, building a state for every repetition.
  EXPECT_EQ(MatchWhole("a{70000}", "a").error, "repeat count above 65535 at offset 1");
  EXPECT_EQ(TranslateEcmaScriptPattern("a{1,70000}").fault, PatternFault::Unsupported);
}

TEST(WholeMatchTest, ZeroByteInPatternAndText) {
  EXPECT_TRUE(MatchWhole(std::string("a\0b", 3), std::string("a\0b", 3)).Matches());
}

TEST(WholeMatchTest, DeepNestingNeedsNoStack) {
  std::string const deep = std::string(100000, '(') + "a" + std::string(100000, ')');
  EXPECT_EQ(TranslateEcmaScriptPattern(deep).fault, PatternFault::None);
  MatchOutcome const outcome = MatchWhole(deep, "a");
  EXPECT_EQ(outcome.verdict, V::Error);
  EXPECT_EQ(outcome.error, "parentheses are too deeply nested");
  EXPECT_EQ(MatchWhole("a" + std::string(300, '*'), "a").error,
            "more than 250 quantifiers in a row at offset 251");
}

struct LimitCase {
  char const* name;
  std::string pattern;
  std::string text;
  MatchVerdict verdict;
  // The end of the error text (verdict OverLimit only).
  char const* limit = "";
};

void PrintTo(LimitCase const& c, std::ostream* out) {
  *out << c.name;
}

class WorkLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(WorkLimitTest, AnswersOrStopsAtALimit) {
  LimitCase const& c = GetParam();
  MatchOutcome const outcome = MatchWhole(c.pattern, c.text);
  EXPECT_EQ(outcome.verdict, c.verdict) << outcome.error;
  if (c.verdict == V::OverLimit) {
    EXPECT_EQ(outcome.error.rfind("the pattern needs too much work on this text", 0), 0u) << outcome.error;
    EXPECT_NE(outcome.error.find(c.limit), std::string::npos) << outcome.error;
  } else {
    EXPECT_EQ(outcome.error, "");
  }
}

std::string Hex(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += "0123456789ABCDEF"[i % 16];
  return text;
}

std::string Words(std::size_t length) {
  std::string text;
  while (text.size() < length) text += "lorem ipsum dolor sit amet, ";
  text.resize(length);
  return text;
}

// What once took the thread's stack or ran for minutes: each ends with an answer, ordinary
// patterns over a megabyte included, or at a limit.
INSTANTIATE_TEST_SUITE_P(
    HostileInput, WorkLimitTest,
    testing::Values(LimitCase{"AnyCharacterOverAMegabyte", ".*", std::string(1 << 20, 'x'), V::Match},
                    LimitCase{"HexPairsOverAMegabyte", "(?:[0-9A-Fa-f][0-9A-Fa-f])*", Hex(1 << 20), V::Match},
                    LimitCase{"RepeatedGroupOverAMegabyte", "(a|b)*", std::string(1 << 20, 'a'), V::Match},
                    LimitCase{"RepeatedGroupMissingAtTheEndOfAMegabyte", "(a|b)*",
                              std::string(1 << 20, 'a') + "c", V::Mismatch},
                    LimitCase{"RepeatedAnyCharacterOverAMegabyte", "(.)*", std::string(1 << 20, 'a'),
                              V::Match},
                    LimitCase{"RepeatedWordsOverAMegabyte", "(?:[a-z]+[ ,]*)*", Words(1 << 20), V::Match},
                    LimitCase{"LookaheadAtEveryStepOfAShortText", "(?:(?=[^!]*!)[a-z])*!",
                              std::string(20000, 'a') + "!", V::Match},
                    LimitCase{"BackReferenceOverALongText", "(h)\\1*", std::string(100000, 'h'), V::Match},
                    LimitCase{"NestedRepeatWithoutItsLetter", "(a+)+b", std::string(40, 'a'), V::Mismatch},
                    // Each backtracking step enters items of the pattern: one limit or the other stops it.
                    LimitCase{"NestedRepeatBacktracking", "(a+)+(b|c)", std::string(40, 'a'), V::OverLimit},
                    LimitCase{"RepeatedGroupBeyondTheMemoryLimit", "(a|b)*", std::string(4 << 20, 'a'),
                              V::OverLimit, "MiB of backtracking memory"},
                    LimitCase{"LookaheadScanningTheRestAtEveryStep", "(?:(?=[^!]*!)[a-z])*!",
                              std::string(600000, 'a') + "!x", V::OverLimit, "units of work"}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Corvantis::Framework::Kernel
