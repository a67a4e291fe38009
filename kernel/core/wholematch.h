#pragma once

// Whole-text matching of regular expressions: the one matcher of the kernel, the modules and
// the tools, for patterns that scripts, machine descriptions and schemes write in the
// ECMAScript grammar. A pattern is compiled anew for each match.
//
// The grammar is ECMAScript's as the C++ standard library reads it (ecmascriptpattern.h says
// what is read how, and what is refused); the pattern must match the entire text. Bytes stand
// for themselves (the system's Windows-1251 texts included); there is no Unicode mode.
//
// A pattern comes from a user and the text from a message, so neither may bring the process
// down or keep it busy: the engine keeps its backtracking state on the heap, never on the
// thread's stack, and every match is bounded by the work it does, never by the clock: the
// steps it backtracks, the memory that backtracking takes, and the bytes of the text it passes
// over (a look-ahead that scans the rest of the text at every step of a repetition is
// quadratic without backtracking at all). The limits let any ordinary pattern through over a
// text of a megabyte and stop a runaway one within about a second.
//
// Threading: the functions keep no state; any number of threads may call them at once.

#include <cstdint>
#include <string>
#include <string_view>

namespace Corvantis::Framework::Kernel {

// Backtracking steps one match may take: far more than any sound pattern needs over a text
// of megabytes, reached within a few tenths of a second by a pattern that backtracks
// exponentially.
inline constexpr std::uint32_t MatchStepLimit = 20'000'000;
// Memory one match may take for its backtracking state, in KiB: enough for a repeated group
// over a megabyte of text.
inline constexpr std::uint32_t MatchMemoryLimitKiB = 96 * 1024;
// Work one match may do, in bytes of the text passed over (each item of the pattern entered
// counts as MatchItemWork bytes): some hundred times what a linear pattern does over a
// megabyte.
inline constexpr std::uint64_t MatchWorkLimit = 2'000'000'000;
inline constexpr std::uint64_t MatchItemWork = 128;

enum class MatchVerdict {
  Match,
  Mismatch,
  // The pattern is refused: no pattern of the grammar, or one this matcher does not take.
  Error,
  // The match reached one of the limits above before it had an answer.
  OverLimit,
};

struct MatchOutcome {
  MatchVerdict verdict = MatchVerdict::Mismatch;
  // Why there is no answer (verdicts Error and OverLimit): the construct refused and its
  // offset in the pattern, or the limit reached.
  std::string error;

  bool Matches() const { return verdict == MatchVerdict::Match; }
  // Whether the match gave an answer, match or mismatch.
  bool Answered() const { return verdict == MatchVerdict::Match || verdict == MatchVerdict::Mismatch; }
};

// Whether the whole of text matches pattern (not a part of it), within the limits above.
MatchOutcome MatchWhole(std::string_view pattern, std::string_view text);

}  // namespace Corvantis::Framework::Kernel
