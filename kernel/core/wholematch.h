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
// down or keep it busy. The engine runs the pattern as machine code where the platform allows
// it (its interpreter otherwise); its backtracking state lives in a stack of its own, 32 KiB of
// the calling thread's stack for a short text and a mapping of at most MatchMemoryLimitKiB for a
// long one, never in frames of the thread's stack that the input deepens. Every match is
// bounded by the work it does, never by the clock: the steps it backtracks, the memory that
// backtracking takes, and the bytes of the text it passes over (a look-ahead that scans the
// rest of the text at every step of a repetition is quadratic without backtracking at all).
// Measured on an 8-CPU machine: ordinary patterns over a megabyte answer within a few tenths of
// a second of CPU time, a repeated group over two megabytes still fits the memory limit, and a
// runaway pattern meets a limit within a second.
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
// over two megabytes of text (some 40 bytes an iteration).
inline constexpr std::uint32_t MatchMemoryLimitKiB = 96 * 1024;
// Work one match may do, in bytes of the text passed over (each item of the pattern entered
// counts as MatchItemWork bytes): some thirty times what a repeated group does over a
// megabyte, and reached by a scan of the rest of the text at every step within a second.
inline constexpr std::uint64_t MatchWorkLimit = 2'000'000'000;
inline constexpr std::uint64_t MatchItemWork = 32;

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
