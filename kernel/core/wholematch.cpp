#include "kernel/core/wholematch.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace Corvantis::Framework::Kernel {

namespace {

// The options that give the library's grammar the ECMAScript meaning of what both write
// alike: "\u" and "\x" escapes, '$' at the very end only, "[^]" for any byte, a
// back-reference to an unset group matching the empty text. No pattern may switch on a
// Unicode mode or "\C".
constexpr std::uint32_t GrammarOptions = PCRE2_ALT_BSUX | PCRE2_DOLLAR_ENDONLY | PCRE2_ALLOW_EMPTY_CLASS |
                                         PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP |
                                         PCRE2_NEVER_BACKSLASH_C;

// The clock is read once in this many steps: often enough to stop within a millisecond or
// so, rarely enough to cost nothing a short match would notice.
constexpr std::uint32_t StepsPerClockReading = 1024;

struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct CompileContextFree {
  void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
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

MatchOutcome Failed(std::string text) {
  return MatchOutcome{MatchVerdict::Error, std::move(text)};
}

// Called by the library before each item of the pattern when a match has a deadline.
struct DeadlineWatch {
  std::chrono::steady_clock::time_point deadline;
  std::uint32_t steps = 0;
  bool passed = false;
};

int WatchDeadline(pcre2_callout_block*, void* data) {
  auto* watch = static_cast<DeadlineWatch*>(data);
  if (++watch->steps % StepsPerClockReading != 0) return 0;
  if (std::chrono::steady_clock::now() < watch->deadline) return 0;
  watch->passed = true;
  return PCRE2_ERROR_CALLOUT;
}

MatchOutcome Match(std::string_view pattern, std::string_view text, DeadlineWatch* watch) {
  std::unique_ptr<pcre2_compile_context, CompileContextFree> const compileContext(
      pcre2_compile_context_create(nullptr));
  if (!compileContext) return Failed(LibraryMessage(PCRE2_ERROR_NOMEMORY));
  // '.' leaves out both line ends.
  pcre2_set_newline(compileContext.get(), PCRE2_NEWLINE_ANYCRLF);
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  std::uint32_t const options = GrammarOptions | (watch ? PCRE2_AUTO_CALLOUT : 0);
  std::unique_ptr<pcre2_code, CodeFree> const code(pcre2_compile(
      LibraryText(pattern), pattern.size(), options, &errorCode, &errorOffset, compileContext.get()));
  if (!code) return Failed(LibraryMessage(errorCode) + " at offset " + std::to_string(errorOffset));

  std::unique_ptr<pcre2_match_context, MatchContextFree> const matchContext(
      pcre2_match_context_create(nullptr));
  std::unique_ptr<pcre2_match_data, MatchDataFree> const data(pcre2_match_data_create(1, nullptr));
  if (!matchContext || !data) return Failed(LibraryMessage(PCRE2_ERROR_NOMEMORY));
  pcre2_set_match_limit(matchContext.get(), MatchStepLimit);
  pcre2_set_depth_limit(matchContext.get(), MatchStepLimit);
  pcre2_set_heap_limit(matchContext.get(), MatchMemoryLimitKiB);
  if (watch) pcre2_set_callout(matchContext.get(), &WatchDeadline, watch);

  int const result = pcre2_match(code.get(), LibraryText(text), text.size(), 0,
                                 PCRE2_ANCHORED | PCRE2_ENDANCHORED, data.get(), matchContext.get());
  // 0 tells that the match data holds fewer groups than matched: a match all the same.
  if (result >= 0) return MatchOutcome{MatchVerdict::Match, {}};
  if (result == PCRE2_ERROR_NOMATCH) return MatchOutcome{MatchVerdict::Mismatch, {}};
  if (watch && watch->passed) return Failed("the match ran past its deadline");
  return Failed(LibraryMessage(result));
}

}  // namespace

MatchOutcome MatchWhole(std::string_view pattern, std::string_view text) {
  return Match(pattern, text, nullptr);
}

MatchOutcome MatchWhole(std::string_view pattern, std::string_view text,
                        std::chrono::steady_clock::time_point deadline) {
  DeadlineWatch watch{deadline};
  return Match(pattern, text, &watch);
}

}  // namespace Corvantis::Framework::Kernel
