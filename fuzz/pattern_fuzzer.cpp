// The whole-text matcher against the standard library's ECMAScript regular expressions, on
// short patterns and texts (the input is the pattern, a zero byte and the text). Both give
// the same answer, or both refuse the pattern; a difference ends the run. Where the matcher
// answers in one pass, its backtracking road must give the same answer. Then, for half the
// inputs, the short pattern goes into a large one of the same answer, which the standard
// library could not read (its reading recurses per item): nested some nine hundred groups
// deep, among thousands of alternatives, before a literal text of tens of kilobytes, or behind
// a count of thousands of copies; the matcher must answer it as it answered the short one, on
// either road.
// Not compared with the standard library:
// - patterns that the matcher refuses as the constructs of other grammars (the standard
//   library reads them as letters), patterns either gives up on for their size, and
//   patterns of more than three quantifiers, of a quantifier of a quantifier (or of a group
//   that holds one), or of counts
//   that give more than a million ways through their copies (the standard library's
//   backtracking over them grows exponentially: it copies what a count repeats, alternatives
//   and all);
// - where the standard library's reading is a fault of its own and the matcher keeps the
//   grammar's meaning: "\c" (it takes the letter for itself), "^", "\b" and "\B" inside a
//   look-ahead (it matches the look-ahead as a text of its own that starts there), and a
//   range refused by one of the two for bytes above 0x7F (it compares them signed), a
//   number of more than nine digits (a back reference or a count: it overflows a long as it
//   reads it), and a back reference to a group that cannot hold text where it stands (it
//   fails it, or gives it what a failed negative look-ahead took).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <regex>
#include <string_view>

#include "fuzz/fuzzsupport.h"
#include "kernel/core/ecmascriptpattern.h"
#include "kernel/core/wholematch.h"

using namespace Corvantis::Framework::Kernel;
using FuzzSupport::Require;

namespace {

// Short enough that the standard library's recursion and backtracking stay small.
constexpr size_t MaxComparedPatternLength = 32;
constexpr size_t MaxTextLength = 8;
constexpr int MaxQuantifiers = 3;
// Ways through the copies that counts make: one more than the alternatives and quantifiers
// (each a choice) to the power of the counts' product.
constexpr double MaxCountedWays = 1e6;

struct Features {
  // Quantifiers, and whether one repeats another or a group holding one (a lazy mark aside):
  // the standard library's backtracking over nested and stacked repetitions grows exponentially.
  int quantifiers = 0;
  bool stackedQuantifiers = false;
  bool controlEscape = false;
  bool startInsideLookahead = false;
  bool highByte = false;
  bool longNumber = false;
  // The product of the largest numbers of the counts ("{n}", "{n,}", "{n,m}").
  unsigned long counted = 1;
  int alternatives = 0;
};

// Digits in a row that the standard library reads into a long without overflowing it.
constexpr size_t MaxDigits = 9;

bool HasLongNumber(std::string const& pattern) {
  size_t digits = 0;
  for (char const c : pattern) {
    digits = c >= '0' && c <= '9' ? digits + 1 : 0;
    if (digits > MaxDigits) return true;
  }
  return false;
}

// The escape whose letter is at pattern[i].
void ScanEscape(std::string const& pattern, size_t i, bool inClass, bool insideLookahead,
                Features& features) {
  char const next = pattern[i];
  if (static_cast<unsigned char>(next) >= 0x80) features.highByte = true;
  if (next == 'c') features.controlEscape = true;
  if ((next == 'b' || next == 'B') && !inClass && insideLookahead) features.startInsideLookahead = true;
  if ((next == 'x' && i + 1 < pattern.size()) || (next == 'u' && i + 3 < pattern.size())) {
    char const high = pattern[i + (next == 'x' ? 1 : 3)];
    if ((high >= '8' && high <= '9') || (high >= 'a' && high <= 'f') || (high >= 'A' && high <= 'F'))
      features.highByte = true;
  }
}

// What the pattern uses of the constructs the two read apart, as far as a rough scan tells.
Features Scan(std::string const& pattern) {
  Features features;
  std::vector<bool> lookahead;  // per open group: is it a look-ahead
  int lookaheads = 0;
  bool inClass = false;
  bool afterQuantifier = false;
  // Per open group: does it hold a quantifier; and was the group just closed one that does.
  std::vector<bool> quantifiedGroup;
  bool afterQuantifiedGroup = false;
  bool lazy = false;
  features.longNumber = HasLongNumber(pattern);
  for (size_t i = 0; i < pattern.size(); ++i) {
    unsigned char const c = static_cast<unsigned char>(pattern[i]);
    if (c >= 0x80) features.highByte = true;
    if (!inClass && (c == '*' || c == '+' || c == '?' || c == '{')) {
      if (c == '?' && afterQuantifier && !lazy) {
        lazy = true;
        continue;
      }
      features.stackedQuantifiers = features.stackedQuantifiers || afterQuantifier || afterQuantifiedGroup;
      if (!quantifiedGroup.empty()) quantifiedGroup.back() = true;
      ++features.quantifiers;
      afterQuantifier = true;
      lazy = false;
      if (c == '{') {
        unsigned long number = 0;
        unsigned long largest = 0;
        while (i + 1 < pattern.size() && pattern[i] != '}') {
          char const d = pattern[++i];
          number =
              d >= '0' && d <= '9' ? std::min(number * 10 + static_cast<unsigned long>(d - '0'), 1000ul) : 0;
          largest = std::max(largest, number);
        }
        features.counted = std::min(features.counted * std::max(largest, 1ul), 1000ul * 1000ul);
      }
      continue;
    }
    afterQuantifier = false;
    afterQuantifiedGroup = false;
    if (c == '\\' && i + 1 < pattern.size()) {
      ScanEscape(pattern, ++i, inClass, lookaheads > 0, features);
      continue;
    }
    if (inClass) {
      if (c == ']') inClass = false;
      continue;
    }
    if (c == '[') {
      inClass = true;
      if (i + 1 < pattern.size() && pattern[i + 1] == '^') ++i;
    } else if (c == '(') {
      bool const ahead =
          i + 2 < pattern.size() && pattern[i + 1] == '?' && (pattern[i + 2] == '=' || pattern[i + 2] == '!');
      lookahead.push_back(ahead);
      quantifiedGroup.push_back(false);
      lookaheads += ahead;
    } else if (c == ')' && !lookahead.empty()) {
      lookaheads -= lookahead.back();
      lookahead.pop_back();
      afterQuantifiedGroup = quantifiedGroup.back();
      quantifiedGroup.pop_back();
      if (!quantifiedGroup.empty()) quantifiedGroup.back() = quantifiedGroup.back() || afterQuantifiedGroup;
    } else if (c == '|') {
      ++features.alternatives;
    } else if (c == '^' && lookaheads > 0) {
      features.startInsideLookahead = true;
    }
  }
  return features;
}

enum class Answer { Match, Mismatch, Refused, GaveUp };

Answer StandardAnswer(std::string const& pattern, std::string const& text) {
  try {
    return std::regex_match(text, std::regex(pattern, std::regex::ECMAScript)) ? Answer::Match
                                                                               : Answer::Mismatch;
  } catch (std::regex_error const& error) {
    auto const code = error.code();
    if (code == std::regex_constants::error_space || code == std::regex_constants::error_complexity ||
        code == std::regex_constants::error_stack)
      return Answer::GaveUp;
    return Answer::Refused;
  }
}

// The backtracking road's outcome of the match that gave outcome, which must give the same
// answer where it has one within its limits.
MatchOutcome Backtracking(std::string const& pattern, std::string const& text, MatchOutcome const& outcome) {
  if (outcome.road == MatchRoad::Backtracking) return outcome;
  MatchOutcome backtracking = MatchWholeBacktracking(pattern, text);
  Require(backtracking.verdict == MatchVerdict::OverLimit || backtracking.verdict == outcome.verdict);
  return backtracking;
}

// A short pattern whose match took more work than this is not put into a large one, which
// might then reach the limit.
constexpr std::uint64_t LargeShapeWorkBound = MatchWorkLimit / 100;

bool Has(std::string const& pattern, std::string_view what) {
  return pattern.find(what) != std::string::npos;
}

// A literal text of letters, of length bytes, that the seed varies.
std::string Letters(size_t length, size_t seed) {
  std::string letters(length, 'a');
  for (size_t i = 0; i < length; ++i) letters[i] = static_cast<char>('a' + (i * 7 + seed) % 26);
  return letters;
}

// The short pattern inside a large one that answers the text (made from the short one's) as the
// short one answers its own; the shape and its size come from the input's size.
void CheckLargeShape(std::string const& pattern, std::string const& text, MatchVerdict answer, size_t seed) {
  std::string large;
  std::string largeText = text;
  // Whether a look-ahead, an end anchor or a word boundary of the short pattern could see the
  // text around it.
  bool const looksAround = Has(pattern, "(?=") || Has(pattern, "(?!") || Has(pattern, "$") ||
                           Has(pattern, "\\b") || Has(pattern, "\\B");
  switch (seed % 8) {
    case 0: {
      // Nested groups: the short pattern's own may nest a few dozen deep.
      size_t const depth = MaxGroupNesting - 64 - seed % 32;
      for (size_t i = 0; i < depth; ++i) large += "(?:";
      large += pattern;
      large.append(depth, ')');
      break;
    }
    case 1: {
      // Alternatives of nine letters or more, none of which matches a text of eight bytes.
      size_t const count = 500 + seed * 37 % 5000;
      size_t const at = seed % count;
      for (size_t i = 0; i < count; ++i) {
        if (i > 0) large += '|';
        if (i == at) large += "(?:" + pattern + ")|";
        large += Letters(9 + i % 4, i);
      }
      break;
    }
    case 2: {
      // A literal text behind: the short pattern must take the whole short text.
      if (looksAround) return;
      std::string const literal = Letters(4096 + seed * 131 % (MaxPatternLength - 8192), seed);
      large = "(?:" + pattern + ")" + literal;
      largeText += literal;
      if (seed % 3 == 0) {
        // One byte of the literal text other: no match, whatever the short pattern does.
        largeText[largeText.size() - 1 - seed % literal.size()] = '!';
        answer = MatchVerdict::Mismatch;
      }
      break;
    }
    case 3: {
      // A count of copies in front, nested or not: the short pattern takes what they leave.
      if (looksAround || Has(pattern, "^")) return;
      std::string const piece = Letters(1 + seed % 4, seed);
      // Nested, the copies multiply: a few thousand a time keep the run short.
      size_t const outer = seed % 5 == 0 ? 2 + seed % 16 : 1;
      size_t const inner = outer > 1 ? 1000 + seed % 3000 : 1000 + seed * 53 % 64536;
      large = "(?:" + piece + "){" + std::to_string(inner) + "}";
      if (outer > 1) large = "(?:" + large + "){" + std::to_string(outer) + "}";
      large += "(?:" + pattern + ")";
      std::string copies;
      for (size_t i = 0; i < inner * outer; ++i) copies += piece;
      largeText = copies + text;
      break;
    }
    default:
      return;
  }
  MatchOutcome const outcome = MatchWhole(large, largeText);
  // The short pattern's own groups or quantifiers may take it past the deepest nesting.
  if (outcome.verdict == MatchVerdict::Error &&
      outcome.error.find("groups nested more than") != std::string::npos)
    return;
  Require(outcome.verdict == answer);
  Backtracking(large, largeText, outcome);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  std::string const input = FuzzSupport::Text(data, size);
  size_t const split = input.find('\0');
  if (split == std::string::npos) return 0;
  std::string const pattern = input.substr(0, split);
  std::string const text = input.substr(split + 1);
  if (pattern.size() > MaxComparedPatternLength || text.size() > MaxTextLength) return 0;

  PatternTranslation const translation = TranslateEcmaScriptPattern(pattern);
  MatchOutcome const outcome = MatchWhole(pattern, text);
  // A refusal is the translation's, with its text, or one of the engine's own limits of size
  // and nesting, never a syntax the translation wrote and the engine does not read.
  Require(translation.Translated() ||
          (outcome.verdict == MatchVerdict::Error && outcome.error == translation.text));
  if (translation.Translated() && outcome.verdict == MatchVerdict::Error) {
    Require(outcome.error.find("too ") != std::string::npos);
    return 0;
  }
  if (translation.fault == PatternFault::Unsupported || outcome.verdict == MatchVerdict::OverLimit) return 0;
  // The backtracking road's work bounds the large shapes' (the one pass counts only the text).
  std::uint64_t const work = Backtracking(pattern, text, outcome).work;

  Features const features = Scan(pattern);
  if (translation.emptyBackReferences > 0 || features.controlEscape || features.startInsideLookahead ||
      features.stackedQuantifiers || features.longNumber || features.quantifiers > MaxQuantifiers ||
      std::pow(1.0 + features.alternatives + features.quantifiers, static_cast<double>(features.counted)) >
          MaxCountedWays)
    return 0;
  Answer const standard = StandardAnswer(pattern, text);
  if (standard == Answer::GaveUp) return 0;
  bool const refused = !translation.Translated();
  if (refused != (standard == Answer::Refused) && features.highByte) return 0;
  if (refused) {
    Require(standard == Answer::Refused);
    return 0;
  }
  Require(standard == (outcome.Matches() ? Answer::Match : Answer::Mismatch));
  if (work < LargeShapeWorkBound) CheckLargeShape(pattern, text, outcome.verdict, size);
  return 0;
}
