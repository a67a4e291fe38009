#pragma once

// Whole-text matching of regular expressions: the one matcher of the kernel, the modules and
// the tools, for patterns that scripts, machine descriptions and schemes write in the
// ECMAScript grammar. A pattern is compiled anew for each match.
//
// A pattern comes from a user and the text from a message, so neither may bring the process
// down: the matcher keeps its backtracking state on the heap, never on the thread's stack,
// and every match is bounded in steps and in memory (the limits below). A pattern that does
// not compile, a match that reaches a limit and a match still running at its deadline all
// end with MatchVerdict::Error and a text saying why; the caller reports that as its own
// failure.
//
// The grammar is the ECMAScript one as far as a text of single bytes needs it: '.' matches
// any byte but a line feed or a carriage return, '$' only the end of the text, "[^]" any byte,
// "\uHHHH" and "\xHH" a byte, a back-reference to a group that did not take part the empty
// text; lookahead, lookbehind and back-references work. Bytes stand for themselves (the
// system's Windows-1251 texts included); there is no Unicode mode. A few forms beyond the
// ECMAScript grammar (possessive quantifiers, inline options) are accepted as well.
//
// Threading: the functions keep no state; any number of threads may call them at once.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Corvantis::Framework::Kernel {

// Backtracking steps one match may take: far more than any sound pattern needs over a text
// of megabytes, reached within about a second by a pattern that backtracks exponentially.
inline constexpr std::uint32_t MatchStepLimit = 10'000'000;
// Memory one match may take for its backtracking state, in KiB: enough for a repeated group
// of alternatives over two hundred thousand characters.
inline constexpr std::uint32_t MatchMemoryLimitKiB = 128 * 1024;

enum class MatchVerdict { Match, Mismatch, Error };

struct MatchOutcome {
  MatchVerdict verdict = MatchVerdict::Mismatch;
  // Why the match could not be run (verdict Error only): the compiler's message with the
  // offset in the pattern, or the limit or deadline that ended the match.
  std::string error;

  bool Matches() const { return verdict == MatchVerdict::Match; }
};

// Whether the whole of text matches pattern (not a part of it), within the limits above.
MatchOutcome MatchWhole(std::string_view pattern, std::string_view text);

// As above, and a match still running at deadline ends with Error.
MatchOutcome MatchWhole(std::string_view pattern, std::string_view text,
                        std::chrono::steady_clock::time_point deadline);

}  // namespace Corvantis::Framework::Kernel
