#include "kernel/core/wholematch.h"

#include <gtest/gtest.h>

#include <cstdint>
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

std::string Repeated(std::string const& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Groups nested as deep as the limit, of every kind of group, compile; one more is refused
// with its offset, and the reading of a far deeper pattern takes no stack for its depth.
TEST(WholeMatchTest, GroupsNestAsDeepAsTheLimit) {
  std::size_t const deepest = MaxGroupNesting;
  for (char const* opening : {"(", "(?:", "(?="}) {
    std::string const nested = Repeated(opening, deepest) + "a" + Repeated(")", deepest) + "b";
    MatchOutcome const outcome = MatchWhole(nested, std::string(opening) == "(?=" ? "b" : "ab");
    EXPECT_EQ(outcome.verdict, std::string(opening) == "(?=" ? V::Mismatch : V::Match)
        << opening << ": " << outcome.error;
  }
  // Back references make the groups capture: the deepest group is the last one opened.
  EXPECT_TRUE(MatchWhole(Repeated("(", deepest) + "a" + Repeated(")", deepest) + "\\1000", "aa").Matches());
  EXPECT_EQ(MatchWhole(Repeated("(", deepest + 1) + "a" + Repeated(")", deepest + 1), "a").error,
            "groups nested more than 1000 deep at offset 1000");
  // A quantifier on a repetition repeats it as a group of its own, one level deeper.
  EXPECT_TRUE(MatchWhole(Repeated("(?:", deepest - 1) + "a**" + Repeated(")", deepest - 1), "a").Matches());
  EXPECT_EQ(MatchWhole(Repeated("(?:", deepest) + "a**" + Repeated(")", deepest), "a").error,
            "groups nested more than 1000 deep at offset 3002");
  EXPECT_EQ(MatchWhole(std::string(30000, '(') + "a" + std::string(30000, ')'), "a").verdict, V::Error);
  EXPECT_EQ(MatchWhole("a" + std::string(300, '*'), "a").error,
            "more than 250 quantifiers in a row at offset 251");
}

struct LimitCase {
  char const* name;
  std::string pattern;
  std::string text;
  MatchVerdict verdict;
  // The most work the match may take, as the watch counts it: what bounds its time. A match
  // stopped at the work limit stays within the limit and one scan of the text.
  std::uint64_t work = 0;
  // The end of the error text (verdicts Error and OverLimit).
  std::string limit = "";
};

void PrintTo(LimitCase const& c, std::ostream* out) {
  *out << c.name;
}

class WorkLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(WorkLimitTest, AnswersOrStopsAtALimit) {
  LimitCase const& c = GetParam();
  MatchOutcome const outcome = MatchWhole(c.pattern, c.text);
  EXPECT_EQ(outcome.verdict, c.verdict) << outcome.error;
  EXPECT_LE(outcome.work, c.work);
  if (c.verdict == V::OverLimit) {
    EXPECT_EQ(outcome.error.rfind("the pattern needs too much work on this text", 0), 0u) << outcome.error;
  }
  if (c.verdict == V::OverLimit || c.verdict == V::Error) {
    EXPECT_TRUE(outcome.error.ends_with(c.limit)) << outcome.error;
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

std::uint64_t const AtTheWorkLimit = MatchWorkLimit + MatchItemWork;
std::string const WorkLimitReached = "(it reached the limit of 1000000000 units of work)";

// What once took the thread's stack or ran for minutes: each ends with an answer, ordinary
// patterns over a megabyte included, or at a limit.
INSTANTIATE_TEST_SUITE_P(
    HostileInput, WorkLimitTest,
    testing::Values(
        LimitCase{"AnyCharacterOverAMegabyte", ".*", std::string(1 << 20, 'x'), V::Match, 2 << 20},
        LimitCase{"HexPairsOverAMegabyte", "(?:[0-9A-Fa-f][0-9A-Fa-f])*", Hex(1 << 20), V::Match, 8 << 20},
        LimitCase{"RepeatedGroupOverAMegabyte", "(a|b)*", std::string(1 << 20, 'a'), V::Match, 12 << 20},
        LimitCase{"RepeatedGroupMissingAtTheEndOfAMegabyte", "(a|b)*", std::string(1 << 20, 'a') + "c",
                  V::Mismatch, 24 << 20},
        LimitCase{"RepeatedAnyCharacterOverAMegabyte", "(.)*", std::string(1 << 20, 'a'), V::Match, 12 << 20},
        LimitCase{"RepeatedWordsOverAMegabyte", "(?:[a-z]+[ ,]*)*", Words(1 << 20), V::Match, 8 << 20},
        LimitCase{"LookaheadAtEveryStepOfAShortText", "(?:(?=[^!]*!)[a-z])*!", std::string(20000, 'a') + "!",
                  V::Match, 600'000'000},
        LimitCase{"BackReferenceOverALongText", "(h)\\1*", std::string(100000, 'h'), V::Match, 3'000'000},
        LimitCase{"NestedRepeatWithoutItsLetter", "(a+)+b", std::string(40, 'a'), V::Mismatch, 0},
        // Exponential backtracking over a short text that matches: the last alternative is found.
        LimitCase{"NestedRepeatBeforeTheAlternativeThatMatches", "(a+)+b|a*c", std::string(24, 'a') + "c",
                  V::Match, 400'000'000},
        // Each backtracking step passes marks of the watch: one limit or the other stops it.
        LimitCase{"NestedRepeatBacktracking", "(a+)+(b|c)", std::string(40, 'a'), V::OverLimit,
                  AtTheWorkLimit, WorkLimitReached},
        LimitCase{"RepeatedGroupBeyondTheMemoryLimit", "(a|b)*", std::string(4 << 20, 'a'), V::OverLimit,
                  AtTheWorkLimit, "MiB of backtracking memory)"},
        LimitCase{"LookaheadScanningTheRestAtEveryStep", "(?:(?=[^!]*!)[a-z])*!",
                  std::string(600000, 'a') + "!x", V::OverLimit, AtTheWorkLimit + 600002, WorkLimitReached},
        // Each repetition given up scans the rest of the text again.
        LimitCase{"ScanAfterEachRepetitionGivenUp", "(?:ab)*[^!]*!x",
                  Repeated("ab", 300000) + std::string(300000, 'z') + "!y", V::OverLimit,
                  AtTheWorkLimit + 900002, WorkLimitReached}),
    [](auto const& info) { return std::string(info.param.name); });

// A long alternation of six-letter names, the last of which is "zzwxyz".
std::string Names(std::size_t count) {
  std::string names;
  for (std::size_t i = count; i-- > 0;) {
    std::string const letters = {static_cast<char>('z' - i % 26), static_cast<char>('z' - i / 26 % 26)};
    names += letters + "wxyz" + (i > 0 ? "|" : "");
  }
  return names;
}

std::string const TooLarge =
    "the pattern is too large: it compiles to more than 64 MiB (a count copies what it repeats, and nested "
    "counts multiply)";

// Patterns as large as the grammar and the limits allow compile and match as the small ones do,
// within little work; beyond the limits they are refused, naming the limit.
INSTANTIATE_TEST_SUITE_P(
    LargePatterns, WorkLimitTest,
    testing::Values(
        LimitCase{"CountOfAGroup", "(?:[0-9]-){1,1000}", "1-2-", V::Match, 1000},
        LimitCase{"ThousandsOfCopiesOfAGroup", "(?:ab){5000}", Repeated("ab", 5000), V::Match, 100'000},
        LimitCase{"ThousandsOfCopiesOfAGroupOneShort", "(?:ab){5000}", Repeated("ab", 4999), V::Mismatch,
                  100'000},
        LimitCase{"LargestCount", "a{65535}|b", std::string(65535, 'a'), V::Match, 100'000},
        LimitCase{"LargestCountOfAGroup", "(?:ab){65535}", Repeated("ab", 65535), V::Match, 1'000'000},
        LimitCase{"NestedCounts", "(?:(?:ab){1000}){1000}", Repeated("ab", 1000000), V::Match, 15'000'000},
        LimitCase{"LongLiteral", Repeated("ab", 4500), Repeated("ab", 4500), V::Match, 20'000},
        LimitCase{"LongLiteralMissingItsLastByte", Repeated("ab", 4500), Repeated("ab", 4499) + "a",
                  V::Mismatch, 20'000},
        LimitCase{"LongAlternation", Names(1150), "zzwxyz", V::Match, 20'000},
        LimitCase{"LongAlternationWithoutTheText", Names(1150), "zzwxy", V::Mismatch, 20'000},
        LimitCase{"LongestPatternOfLiterals", Repeated("ab", MaxPatternLength / 2),
                  Repeated("ab", MaxPatternLength / 2), V::Match, 200'000},
        LimitCase{"LongestPatternOfAnyCharacters", std::string(MaxPatternLength, '.'),
                  std::string(MaxPatternLength, '\xe0'), V::Match, 200'000},
        LimitCase{"LongestPatternOfClasses", Repeated("[ab]", MaxPatternLength / 4), std::string(16384, 'b'),
                  V::Match, 100'000},
        LimitCase{"LongerPattern", std::string(MaxPatternLength + 1, 'a'), "a", V::Error, 0,
                  "a pattern longer than 65536 bytes at offset 65536"},
        LimitCase{"CountAboveTheLargest", "a{65536}|b", "b", V::Error, 0,
                  "repeat count above 65535 at offset 1"},
        LimitCase{"CopiesBeyondTheCompiledLimit", "(?:(?:ab){65535}){65535}", "ab", V::Error, 0, TooLarge}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Corvantis::Framework::Kernel
