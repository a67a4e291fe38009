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
// down or keep it busy. A match takes one of two roads:
// - The one pass: a pattern without a back reference and without a look-ahead is matched by
//   the engine's matcher that follows every path through the pattern at once, byte by byte,
//   never backtracking: its time follows the length of the text, and its memory is a
//   workspace of OnePassWorkspaceBytes, whatever the text. A repeated group over a hundred
//   megabytes matches, and a pattern that backtracks exponentially ("(a+)+b") answers at once.
//   Where the paths it follows at once outgrow the workspace (a repetition of a run of any
//   length inside another repetition, "(?:a+)*" over a long run of "a", or hundreds of
//   alternatives), the pass gives up there, having spent at most one pass over the text, and
//   the match takes the other road.
// - Backtracking: a pattern with a back reference (the one pass keeps no captured text) or a
//   look-ahead (which the one pass reads again for every place it is tried, many times slower
//   than backtracking does), and a pattern the pass gave up on, are run by the backtracking
//   matcher as machine code where the platform allows it (its interpreter otherwise); its
//   backtracking state lives in a stack of its own, 32 KiB of the calling thread's stack for a
//   short text and a mapping of at most MatchMemoryLimitKiB for a long one, never in frames of
//   the thread's stack that the input deepens (compiling a pattern takes under a MiB of it,
//   for the deepest nesting of groups allowed).
// Either answers alike for every pattern it takes: the one pass is the backtracking one's
// answer, found another way.
//
// Every pattern the grammar has compiles up to these sizes: MaxPatternLength bytes of pattern,
// counts up to 65535 and groups nested MaxGroupNesting deep (ecmascriptpattern.h). The engine
// copies what a count repeats, so nested counts multiply: a pattern whose compiled form would
// exceed CompiledPatternLimitMiB is refused as too large. Patterns whose compiled form fits
// the engine's narrow form (64 Ki code units) read the text where it is; larger ones run on a
// copy of the text of four bytes a byte.
//
// Every backtracking match is bounded by the work it does, never by the clock: the steps it
// backtracks, the memory that backtracking takes, and the work a watch counts at the marks that
// the translation puts where the engine can come back to (each alternative of a group, each
// repetition) and around every scan of one item: a mark passed and a byte of the text passed
// over both count (a look-ahead that scans the rest of the text at every step of a repetition
// is quadratic without backtracking at all). Measured on a 16-CPU machine: ordinary patterns
// over a megabyte answer within a few hundredths of a second, a repeated group with a back
// reference over two megabytes still fits the memory limit, a pattern with a back reference
// that backtracks exponentially answers a short text that takes it some thirty million steps
// within a few tenths of a second, and a runaway pattern meets a limit within about a second.
// The one pass needs no limit: it reads each byte once, a bounded number of paths at a time.
//
// Threading: the functions keep no state; any number of threads may call them at once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/core/ecmascriptpattern.h"

namespace Corvantis::Framework::Kernel {

// Backtracking steps one match may take: far more than any sound pattern needs over a text
// of megabytes, reached within about a second by a pattern that backtracks exponentially.
inline constexpr std::uint32_t MatchStepLimit = 200'000'000;
// Memory one match may take for its backtracking state, in KiB: enough for a repeated group
// over two megabytes of text (some 40 bytes an iteration).
inline constexpr std::uint32_t MatchMemoryLimitKiB = 96 * 1024;
// Work one match may do, in bytes of the text passed over (each mark of the work watch passed
// counts as MatchItemWork bytes, what the engine spends on it and the few items behind it):
// some two hundred times what a repeated group does over a megabyte, and reached within about
// a second by a scan of the rest of the text at every step and by a pattern that backtracks
// exponentially alike.
inline constexpr std::uint64_t MatchWorkLimit = 1'000'000'000;
inline constexpr std::uint64_t MatchItemWork = 10;
// The largest compiled pattern, in MiB: some two million copies of a short group.
inline constexpr std::uint32_t CompiledPatternLimitMiB = 64;
// The one pass's workspace, in bytes: the paths it follows at once, a few dozen, which bounds
// what it spends on a byte of the text.
inline constexpr std::size_t OnePassWorkspaceBytes = 1024;

enum class MatchVerdict {
  Match,
  Mismatch,
  // The pattern is refused: no pattern of the grammar, or one this matcher does not take.
  Error,
  // The match reached one of the limits above before it had an answer.
  OverLimit,
};

// The road that gave the answer (verdicts Match, Mismatch and OverLimit).
enum class MatchRoad { OnePass, Backtracking };

struct MatchOutcome {
  MatchVerdict verdict = MatchVerdict::Mismatch;
  // Why there is no answer (verdicts Error and OverLimit): the construct refused and its
  // offset in the pattern, or the limit reached.
  std::string error;
  // The work the match did: what the watch counted on the backtracking road (MatchWorkLimit
  // bounds it), and the length of the text for the one pass that answered or gave up.
  std::uint64_t work = 0;
  MatchRoad road = MatchRoad::Backtracking;

  bool Matches() const { return verdict == MatchVerdict::Match; }
  // Whether the match gave an answer, match or mismatch.
  bool Answered() const { return verdict == MatchVerdict::Match || verdict == MatchVerdict::Mismatch; }
};

// Whether the whole of text matches pattern (not a part of it), within the limits above.
MatchOutcome MatchWhole(std::string_view pattern, std::string_view text);

// The same match on the backtracking road, whatever the pattern: for the tests and the fuzzer
// that hold the one pass to the backtracking answer.
MatchOutcome MatchWholeBacktracking(std::string_view pattern, std::string_view text);

}  // namespace Corvantis::Framework::Kernel
