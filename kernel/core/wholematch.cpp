#include "kernel/core/wholematch.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

#include "kernel/core/ecmascriptpattern.h"

namespace Corvantis::Framework::Kernel {

namespace {

// The translated pattern spells out every meaning (ecmascriptpattern.h); these only keep the
// engine from any mode the text could otherwise switch on.
constexpr std::uint32_t CompileOptions =
    PCRE2_NEVER_UTF | PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C | PCRE2_AUTO_CALLOUT;

struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchContextFree {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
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
  if (result == PCRE2_ERROR_HEAPLIMIT || result == PCRE2_ERROR_NOMEMORY)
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

  std::unique_ptr<pcre2_match_context, MatchContextFree> const matchContext(
      pcre2_match_context_create(nullptr));
  std::unique_ptr<pcre2_match_data, MatchDataFree> const data(pcre2_match_data_create(1, nullptr));
  if (!matchContext || !data) return Outcome(MatchVerdict::OverLimit, TooMuchWork("the memory at hand"));
  pcre2_set_match_limit(matchContext.get(), MatchStepLimit);
  pcre2_set_depth_limit(matchContext.get(), MatchStepLimit);
  pcre2_set_heap_limit(matchContext.get(), MatchMemoryLimitKiB);
  WorkWatch watch;
  pcre2_set_callout(matchContext.get(), &WatchWork, &watch);

  int const result = pcre2_match(code.get(), LibraryText(text), text.size(), 0,
                                 PCRE2_ANCHORED | PCRE2_ENDANCHORED, data.get(), matchContext.get());
  return Verdict(result, watch);
}

}  // namespace Corvantis::Framework::Kernel
