#include "kernel/core/wholematch.h"

#include <gtest/gtest.h>

#include <concepts>
#include <cstdint>
#include <functional>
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
  // Either road gives that answer.
  EXPECT_EQ(MatchWholeBacktracking(c.pattern, c.text).verdict, outcome.verdict);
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
        GrammarCase{"BackReferenceToAGroupALookaheadMayHaveSet", "(?=(a)|b)b\\1", "b"},
        GrammarCase{"RepeatedChoiceKeepsTheGroupOfTheRepetitionBefore", "(?:(a)|\\1b)*", "aab"},
        GrammarCase{"RepeatedChoiceFailsTheGroupNotYetSet", "(?:(a)|\\1b)*", "ab"},
        GrammarCase{"BackReferenceInsideItsNegativeLookahead", "(?!(a)\\1)a.", "aa"},
        GrammarCase{"BackReferenceInsideItsNegativeLookaheadThatHolds", "(?!(a)\\1)a.", "ab"},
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

// A back reference to a group that cannot hold text where the reference stands matches the
// empty string, as ECMAScript reads it. Each row is what a JavaScript engine answers; the
// standard library answers the first two alike (it keeps what a failed negative look-ahead
// took, and reads "^" in a look-ahead as the look-ahead's own start) and the others not (it
// fails such a reference, or compares what the failed look-ahead took).
struct EmptyReferenceCase {
  char const* name;
  std::string pattern;
  std::string text;
  MatchVerdict verdict;
};

void PrintTo(EmptyReferenceCase const& c, std::ostream* out) {
  *out << c.name;
}

class EmptyReferenceTest : public testing::TestWithParam<EmptyReferenceCase> {};

TEST_P(EmptyReferenceTest, MatchesTheEmptyString) {
  EmptyReferenceCase const& c = GetParam();
  MatchOutcome const outcome = MatchWhole(c.pattern, c.text);
  EXPECT_EQ(outcome.verdict, c.verdict) << outcome.error;
  PatternTranslation const translation = TranslateEcmaScriptPattern(c.pattern);
  EXPECT_GT(translation.emptyBackReferences, 0u);
  EXPECT_FALSE(translation.readsBackReferences);
}

INSTANTIATE_TEST_SUITE_P(
    BackReferences, EmptyReferenceTest,
    testing::Values(
        EmptyReferenceCase{"GroupOfAFailedNegativeLookahead", "(?!(\\xa0?\?))|^(?:\\1)", "", V::Match},
        EmptyReferenceCase{"GroupOfAnotherAlternativeOfALookahead", ".?(?=^()|\\1\\b)|$", "b", V::Match},
        EmptyReferenceCase{"GroupOfAnotherAlternative", "(a)|\\1b", "b", V::Match},
        EmptyReferenceCase{"GroupOfAnotherAlternativeDeeper", "(?:x(?:(a)y)|\\1b)c", "bc", V::Match},
        EmptyReferenceCase{"GroupOfANegativeLookaheadThatHeld", "(?!(a))\\1b", "b", V::Match},
        EmptyReferenceCase{"GroupOfANegativeLookaheadComparesNothing", "(?!(a))|a\\1", "a", V::Match},
        EmptyReferenceCase{"GroupOfANegativeLookaheadTakesNoText", "(?!(a))|a\\1", "aa", V::Mismatch},
        EmptyReferenceCase{"GroupOfALookaheadInANegativeOne", "(?!(?=(a))b)\\1c", "c", V::Match},
        EmptyReferenceCase{"GroupCountedZeroTimes", "(a){0}\\1", "", V::Match},
        EmptyReferenceCase{"RepeatedEmptyReference", "(a)|\\1*b", "b", V::Match}),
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

// The text of a row, made when the row runs: the test framework keeps copies of every row from
// the program's start to its end, and the longest texts run to a hundred megabytes.
class LazyText {
 public:
  LazyText(char const* text) : LazyText(std::string(text)) {}
  LazyText(std::string text) : make([text = std::move(text)] { return text; }) {}
  template <std::invocable Make>
  LazyText(Make make) : make(std::move(make)) {}

  std::string Make() const { return make(); }

 private:
  std::function<std::string()> make;
};

struct LimitCase {
  char const* name;
  std::string pattern;
  LazyText text;
  MatchVerdict verdict;
  // The most work the match may take, as the watch counts it: what bounds its time. A match
  // stopped at the work limit stays within the limit and one scan of the text. The one pass
  // counts the text once.
  std::uint64_t work = 0;
  // The end of the error text (verdicts Error and OverLimit).
  std::string limit = "";
  // The road that gives the answer (verdicts other than Error).
  MatchRoad road = MatchRoad::Backtracking;
};

void PrintTo(LimitCase const& c, std::ostream* out) {
  *out << c.name;
}

class WorkLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(WorkLimitTest, AnswersOrStopsAtALimit) {
  LimitCase const& c = GetParam();
  MatchOutcome const outcome = MatchWhole(c.pattern, c.text.Make());
  EXPECT_EQ(outcome.verdict, c.verdict) << outcome.error;
  EXPECT_LE(outcome.work, c.work);
  if (c.verdict != V::Error) {
    EXPECT_EQ(outcome.road, c.road);
  }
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

std::string ScanAfterEachRepetition() {
  return Repeated("ab", 300000) + std::string(300000, 'z') + "!y";
}

std::uint64_t const AtTheWorkLimit = MatchWorkLimit + MatchItemWork;
std::string const WorkLimitReached = "(it reached the limit of 1000000000 units of work)";
auto const OnePass = MatchRoad::OnePass;
auto const Backtracking = MatchRoad::Backtracking;

// What once took the thread's stack or ran for minutes: each ends with an answer, ordinary
// patterns over a megabyte included, or at a limit. A back reference or a look-ahead keeps a
// pattern on the backtracking road, whose limits the rows reach.
INSTANTIATE_TEST_SUITE_P(
    HostileInput, WorkLimitTest,
    testing::Values(
        LimitCase{"AnyCharacterOverAMegabyte", ".*", [] { return std::string(1 << 20, 'x'); }, V::Match,
                  1 << 20, "", OnePass},
        LimitCase{"HexPairsOverAMegabyte", "(?:[0-9A-Fa-f][0-9A-Fa-f])*", [] { return Hex(1 << 20); },
                  V::Match, 1 << 20, "", OnePass},
        LimitCase{"RepeatedWordsOverAMegabyte", "(?:[a-z]+[ ,]*)*", [] { return Words(1 << 20); }, V::Match,
                  1 << 20, "", OnePass},
        // A run under "+" in a repetition: the one pass follows it as one path.
        LimitCase{"RepeatedRunOverAMegabyte", "(?:[a-z]+[ ,]*)*", [] { return std::string(1 << 20, 'a'); },
                  V::Match, 1 << 20, "", OnePass},
        LimitCase{"NestedRepeatWithoutItsLetter", "(a+)+b", std::string(40, 'a'), V::Mismatch, 40, "",
                  OnePass},
        LimitCase{"NestedRepeatWithoutAnEnd", "(a+)+(b|c)", std::string(40, 'a'), V::Mismatch, 40, "",
                  OnePass},
        LimitCase{"NestedRepeatBeforeTheAlternativeThatMatches", "(a+)+b|a*c", std::string(24, 'a') + "c",
                  V::Match, 25, "", OnePass},
        // Backtracking would scan the rest of the text again for each repetition given up.
        LimitCase{"ScanAfterEachRepetitionGivenUp", "(?:ab)*[^!]*!x", ScanAfterEachRepetition, V::Mismatch,
                  900002, "", OnePass},
        LimitCase{"PathsFillingTheWorkspace", "(?:[^!]*a){8}", std::string(1 << 16, 'a'), V::Match, 1 << 16,
                  "", OnePass},
        // Paths that outgrow the one pass's workspace: the backtracking road answers.
        LimitCase{"ManyPathsAtOnce", "(?:a{1,300})*", std::string(100000, 'a'), V::Match, 1'000'000},
        LimitCase{"RepeatedGroupOverAMegabyteWithABackReference", "(a|b)*\\1",
                  [] { return std::string(1 << 20, 'a'); }, V::Match, 12 << 20},
        LimitCase{"RepeatedGroupMissingAtTheEndOfAMegabyteWithABackReference", "(a|b)*\\1",
                  [] { return std::string(1 << 20, 'a') + "c"; }, V::Mismatch, 48 << 20},
        LimitCase{"LookaheadAtEveryStepOfAShortText", "(?:(?=[^!]*!)[a-z])*!", std::string(20000, 'a') + "!",
                  V::Match, 600'000'000},
        LimitCase{"BackReferenceOverALongText", "(h)\\1*", std::string(100000, 'h'), V::Match, 3'000'000},
        // Exponential backtracking over a short text that matches: the last alternative is found.
        LimitCase{"NestedRepeatBeforeTheAlternativeThatMatchesWithABackReference", "(a+)+b|a*(c)\\2",
                  std::string(24, 'a') + "cc", V::Match, 400'000'000},
        // Each backtracking step passes marks of the watch: one limit or the other stops it.
        LimitCase{"NestedRepeatBacktracking", "(a+)+(b|c)\\2", std::string(40, 'a'), V::OverLimit,
                  AtTheWorkLimit, WorkLimitReached},
        LimitCase{"RepeatedGroupBeyondTheMemoryLimit", "(a|b)*\\1", [] { return std::string(4 << 20, 'a'); },
                  V::OverLimit, AtTheWorkLimit, "MiB of backtracking memory)"},
        LimitCase{"LookaheadScanningTheRestAtEveryStep", "(?:(?=[^!]*!)[a-z])*!",
                  [] { return std::string(600000, 'a') + "!x"; }, V::OverLimit, AtTheWorkLimit + 600002,
                  WorkLimitReached},
        LimitCase{"ScanAfterEachRepetitionGivenUpWithABackReference", "(?:ab)*[^!]*!(x)\\1",
                  ScanAfterEachRepetition, V::OverLimit, AtTheWorkLimit + 900002, WorkLimitReached}),
    [](auto const& info) { return std::string(info.param.name); });

// Starred alternations over texts of a hundred megabytes and more than the backtracking road's
// memory takes: the one pass reads each byte once, and takes no memory but its workspace.
INSTANTIATE_TEST_SUITE_P(
    LongTexts, WorkLimitTest,
    testing::Values(LimitCase{"RepeatedGroupOverAHundredMegabytes", "(a|b)*",
                              [] { return std::string(100 << 20, 'a'); }, V::Match, 100 << 20, "", OnePass},
                    LimitCase{"RepeatedPlainGroupOverFiveMillionBytes", "(?:a|b)*",
                              [] { return std::string(5'000'000, 'a'); }, V::Match, 5'000'000, "", OnePass},
                    LimitCase{"RepeatedGroupMissingAtTheEndOfEightMegabytes", "(?:a|b)*",
                              [] { return std::string(8 << 20, 'a') + "c"; }, V::Mismatch, (8 << 20) + 1, "",
                              OnePass},
                    LimitCase{"RepeatedPairsOverEightMegabytes", "(?:ab|cd)*e?",
                              [] { return Repeated("abcd", 2 << 20); }, V::Match, 8 << 20, "", OnePass},
                    LimitCase{"RepeatedAnyCharacterOverEightMegabytes", "(.)*",
                              [] { return std::string(8 << 20, '\xe0'); }, V::Match, 8 << 20, "", OnePass},
                    LimitCase{"NestedRepeatOverEightMegabytes", "(a+)+(b|c)",
                              [] { return std::string(8 << 20, 'a'); }, V::Mismatch, 8 << 20, "", OnePass}),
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
        LimitCase{"CountOfAGroup", "(?:[0-9]-){1,1000}", "1-2-", V::Match, 1000, "", OnePass},
        LimitCase{"ThousandsOfCopiesOfAGroup", "(?:ab){5000}", Repeated("ab", 5000), V::Match, 100'000, "",
                  OnePass},
        LimitCase{"ThousandsOfCopiesOfAGroupOneShort", "(?:ab){5000}", Repeated("ab", 4999), V::Mismatch,
                  100'000, "", OnePass},
        LimitCase{"LargestCount", "a{65535}|b", std::string(65535, 'a'), V::Match, 100'000, "", OnePass},
        LimitCase{"LargestCountOfAGroup", "(?:ab){65535}", Repeated("ab", 65535), V::Match, 1'000'000, "",
                  OnePass},
        LimitCase{"NestedCounts", "(?:(?:ab){1000}){1000}", [] { return Repeated("ab", 1000000); }, V::Match,
                  15'000'000, "", OnePass},
        LimitCase{"LongLiteral", Repeated("ab", 4500), Repeated("ab", 4500), V::Match, 20'000, "", OnePass},
        LimitCase{"LongLiteralMissingItsLastByte", Repeated("ab", 4500), Repeated("ab", 4499) + "a",
                  V::Mismatch, 20'000, "", OnePass},
        LimitCase{"LongAlternation", Names(1150), "zzwxyz", V::Match, 20'000},
        LimitCase{"LongAlternationWithoutTheText", Names(1150), "zzwxy", V::Mismatch, 20'000, "", OnePass},
        LimitCase{"LongestPatternOfLiterals", Repeated("ab", MaxPatternLength / 2),
                  Repeated("ab", MaxPatternLength / 2), V::Match, 200'000, "", OnePass},
        LimitCase{"LongestPatternOfAnyCharacters", std::string(MaxPatternLength, '.'),
                  std::string(MaxPatternLength, '\xe0'), V::Match, 200'000, "", OnePass},
        LimitCase{"LongestPatternOfClasses", Repeated("[ab]", MaxPatternLength / 4), std::string(16384, 'b'),
                  V::Match, 100'000, "", OnePass},
        LimitCase{"LongerPattern", std::string(MaxPatternLength + 1, 'a'), "a", V::Error, 0,
                  "a pattern longer than 65536 bytes at offset 65536"},
        LimitCase{"CountAboveTheLargest", "a{65536}|b", "b", V::Error, 0,
                  "repeat count above 65535 at offset 1"},
        LimitCase{"CopiesBeyondTheCompiledLimit", "(?:(?:ab){65535}){65535}", "ab", V::Error, 0, TooLarge}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Corvantis::Framework::Kernel
