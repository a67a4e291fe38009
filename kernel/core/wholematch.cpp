#include "kernel/core/wholematch.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

#include "kernel/core/ecmascriptpattern.h"

namespace Corvantis::Framework::Kernel {

namespace {

// The translated pattern spells out every meaning (ecmascriptpattern.h); these only keep the
// engine from any mode the text could otherwise switch on, and make every match one of the
// whole text. Anchoring is compiled in, not asked at match time: the compiled machine code
// takes no anchoring options of a match.
constexpr std::uint32_t CompileOptions = PCRE2_NEVER_UTF | PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C |
                                         PCRE2_AUTO_CALLOUT | PCRE2_ANCHORED | PCRE2_ENDANCHORED;

struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchContextFree {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct JitStackFree {
  void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};

std::string LibraryMessage(int code) {
  PCRE2_UCHAR buffer[256];
  int const length = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (length < 0) return "regular expression error " + std::to_string(code);
  return std::string(reinterpret_cast<char const*>(buffer), static_cast<size_t>(length));
}

// The library refuses a null pointer even for an empty text.
PCRE2_SPTR LibraryText(std::string_view text) {
  return reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
}

MatchOutcome Outcome(MatchVerdict verdict, std::string text = {}) {
  return MatchOutcome{verdict, std::move(text)};
}

std::string TooMuchWork(std::string const& limit) {
  return "the pattern needs too much work on this text (it reached the limit of " + limit + ")";
}

// The work of a match so far. The library calls WatchWork before each item of the pattern;
// the distance from the position of the call before is the text the item before passed over
// (a repeated single character or class runs inside one item, without backtracking steps).
struct WorkWatch {
  std::uint64_t work = 0;
  PCRE2_SIZE lastPosition = 0;
  bool reachedLimit = false;
};

int WatchWork(pcre2_callout_block* block, void* data) {
  auto* watch = static_cast<WorkWatch*>(data);
  PCRE2_SIZE const position = block->current_position;
  PCRE2_SIZE const passed =
      position > watch->lastPosition ? position - watch->lastPosition : watch->lastPosition - position;
  watch->lastPosition = position;
  watch->work += MatchItemWork + passed;
  if (watch->work <= MatchWorkLimit) return 0;
  watch->reachedLimit = true;
  return PCRE2_ERROR_CALLOUT;
}

MatchOutcome Verdict(int result, WorkWatch const& watch) {
  // 0 tells that the match data holds fewer groups than matched: a match all the same.
  if (result >= 0) return Outcome(MatchVerdict::Match);
  if (result == PCRE2_ERROR_NOMATCH) return Outcome(MatchVerdict::Mismatch);
  if (watch.reachedLimit)
    return Outcome(MatchVerdict::OverLimit, TooMuchWork(std::to_string(MatchWorkLimit) + " units of work"));
  if (result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT)
    return Outcome(MatchVerdict::OverLimit,
                   TooMuchWork(std::to_string(MatchStepLimit) + " backtracking steps"));
  if (result == PCRE2_ERROR_HEAPLIMIT || result == PCRE2_ERROR_JIT_STACKLIMIT ||
      result == PCRE2_ERROR_NOMEMORY)
    return Outcome(MatchVerdict::OverLimit,
                   TooMuchWork(std::to_string(MatchMemoryLimitKiB / 1024) + " MiB of backtracking memory"));
  return Outcome(MatchVerdict::Error, LibraryMessage(result));
}

}  // namespace

MatchOutcome MatchWhole(std::string_view pattern, std::string_view text) {
  PatternTranslation const translation = TranslateEcmaScriptPattern(pattern);
  if (!translation.Translated()) return Outcome(MatchVerdict::Error, translation.text);
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  std::string const& enginePattern = translation.text;
  std::unique_ptr<pcre2_code, CodeFree> const code(pcre2_compile(
      LibraryText(enginePattern), enginePattern.size(), CompileOptions, &errorCode, &errorOffset, nullptr));
  // The translation is well formed; what the engine may still refuse is a limit of its own,
  // such as the depth of nested groups. Its offset would be one in the translated pattern.
  if (!code) return Outcome(MatchVerdict::Error, LibraryMessage(errorCode));
  // Machine code where the platform allows it: the interpreter copies its whole backtracking
  // state at every step and takes seconds and hundreds of MiB for a repeated group over a
  // megabyte, where the compiled code takes tens of milliseconds and a few tens of MiB.
  bool const compiled = pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE) == 0;

  std::unique_ptr<pcre2_match_context, MatchContextFree> const matchContext(
      pcre2_match_context_create(nullptr));
  std::unique_ptr<pcre2_match_data, MatchDataFree> const data(pcre2_match_data_create(1, nullptr));
  if (!matchContext || !data) return Outcome(MatchVerdict::OverLimit, TooMuchWork("the memory at hand"));
  pcre2_set_match_limit(matchContext.get(), MatchStepLimit);
  pcre2_set_depth_limit(matchContext.get(), MatchStepLimit);
  pcre2_set_heap_limit(matchContext.get(), MatchMemoryLimitKiB);
  WorkWatch watch;
  pcre2_set_callout(matchContext.get(), &WatchWork, &watch);

  auto match = [&] {
    return pcre2_match(code.get(), LibraryText(text), text.size(), 0, 0, data.get(), matchContext.get());
  };
  // The compiled code first runs on 32 KiB of the calling thread's stack, which is all a short
  // text needs; only a match that outgrows it runs again, on a stack of its own of up to the
  // memory limit (which costs a few hundred microseconds to set up). The work done so far
  // counts against the second run too.
  int result = match();
  if (compiled && result == PCRE2_ERROR_JIT_STACKLIMIT) {
    std::unique_ptr<pcre2_jit_stack, JitStackFree> const stack(
        pcre2_jit_stack_create(32 * 1024, std::size_t{MatchMemoryLimitKiB} * 1024, nullptr));
    if (!stack) return Outcome(MatchVerdict::OverLimit, TooMuchWork("the memory at hand"));
    pcre2_jit_stack_assign(matchContext.get(), nullptr, stack.get());
    watch.lastPosition = 0;
    result = match();
  }
  return Verdict(result, watch);
}

}  // namespace Corvantis::Framework::Kernel
