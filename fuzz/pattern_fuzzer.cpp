// The whole-text matcher against the standard library's ECMAScript regular expressions, on
// short patterns and texts (the input is the pattern, a zero byte and the text). Both give
// the same answer, or both refuse the pattern; a difference ends the run. Not compared:
// - patterns that the matcher refuses as the constructs of other grammars (the standard
//   library reads them as letters), patterns either gives up on for their size, and
//   patterns of more than three quantifiers or of a quantifier of a quantifier (the standard
//   library's backtracking over them grows exponentially);
// - where the standard library's reading is a fault of its own and the matcher keeps the
//   grammar's meaning: "\c" (it takes the letter for itself), "^", "\b" and "\B" inside a
//   look-ahead (it matches the look-ahead as a text of its own that starts there), and a
//   range refused by one of the two for bytes above 0x7F (it compares them signed).

#include <regex>

#include "fuzz/fuzzsupport.h"
#include "kernel/core/ecmascriptpattern.h"
#include "kernel/core/wholematch.h"

using namespace Corvantis::Framework::Kernel;
using FuzzSupport::Require;

namespace {

// Short enough that the standard library's recursion and backtracking stay small.
constexpr size_t MaxPatternLength = 32;
constexpr size_t MaxTextLength = 8;
constexpr int MaxQuantifiers = 3;

struct Features {
  // Quantifiers, and whether one repeats another (a lazy mark aside): the standard library's
  // backtracking over nested and stacked repetitions grows exponentially.
  int quantifiers = 0;
  bool stackedQuantifiers = false;
  bool controlEscape = false;
  bool startInsideLookahead = false;
  bool highByte = false;
};

// What the pattern uses of the constructs the two read apart, as far as a rough scan tells.
Features Scan(std::string const& pattern) {
  Features features;
  std::vector<bool> lookahead;  // per open group: is it a look-ahead
  int lookaheads = 0;
  bool inClass = false;
  bool afterQuantifier = false;
  bool lazy = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    unsigned char const c = static_cast<unsigned char>(pattern[i]);
    if (c >= 0x80) features.highByte = true;
    if (!inClass && (c == '*' || c == '+' || c == '?' || c == '{')) {
      if (c == '?' && afterQuantifier && !lazy) {
        lazy = true;
        continue;
      }
      features.stackedQuantifiers = features.stackedQuantifiers || afterQuantifier;
      ++features.quantifiers;
      afterQuantifier = true;
      lazy = false;
      if (c == '{')
        while (i + 1 < pattern.size() && pattern[i] != '}') ++i;
      continue;
    }
    afterQuantifier = false;
    if (c == '\\' && i + 1 < pattern.size()) {
      char const next = pattern[++i];
      if (static_cast<unsigned char>(next) >= 0x80) features.highByte = true;
      if (next == 'c') features.controlEscape = true;
      if ((next == 'b' || next == 'B') && !inClass && lookaheads > 0) features.startInsideLookahead = true;
      if ((next == 'x' && i + 1 < pattern.size()) || (next == 'u' && i + 3 < pattern.size())) {
        char const high = pattern[i + (next == 'x' ? 1 : 3)];
        if ((high >= '8' && high <= '9') || (high >= 'a' && high <= 'f') || (high >= 'A' && high <= 'F'))
          features.highByte = true;
      }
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
      lookaheads += ahead;
    } else if (c == ')' && !lookahead.empty()) {
      lookaheads -= lookahead.back();
      lookahead.pop_back();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  std::string const input = FuzzSupport::Text(data, size);
  size_t const split = input.find('\0');
  if (split == std::string::npos) return 0;
  std::string const pattern = input.substr(0, split);
  std::string const text = input.substr(split + 1);
  if (pattern.size() > MaxPatternLength || text.size() > MaxTextLength) return 0;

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

  Features const features = Scan(pattern);
  if (features.controlEscape || features.startInsideLookahead || features.stackedQuantifiers ||
      features.quantifiers > MaxQuantifiers)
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
  return 0;
}
