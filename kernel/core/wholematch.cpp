#include "kernel/core/wholematch.h"

// Both code unit widths of the engine: the narrow one reads the text in place, the wide one
// takes patterns whose compiled form outgrows the narrow one's 64 Ki code units.
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "kernel/core/ecmascriptpattern.h"

namespace Corvantis::Framework::Kernel {

namespace {

// The translated pattern spells out every meaning (ecmascriptpattern.h); these only keep the
// engine from any mode the text could otherwise switch on, and make every match one of the
// whole text. Anchoring is compiled in, not asked at match time: the compiled machine code
// takes no anchoring options of a match.
constexpr std::uint32_t PatternOptions = PCRE2_NEVER_UTF | PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C;
constexpr std::uint32_t BacktrackingOptions = PatternOptions | PCRE2_ANCHORED | PCRE2_ENDANCHORED;
// The one pass ends its pattern with "\z" instead of the end anchor: the engine's one pass
// holds a look-ahead to the end anchor as well ("(?=a)ab" would not match "ab").
constexpr std::uint32_t OnePassOptions = PatternOptions | PCRE2_ANCHORED;

// The engine's own nesting limit: the translation counts every group it writes against
// MaxGroupNesting and refuses a deeper pattern with its offset, so this one is never met.
constexpr std::uint32_t EngineNestingLimit = static_cast<std::uint32_t>(MaxGroupNesting) + 8;

// The engine's functions and types of one code unit width (8 or 32), named alike for both, so
// that one matcher serves either.
#define CORVANTIS_PCRE2_WIDTH(Name, W)                                              \
  struct Name {                                                                     \
    using Unit = PCRE2_UCHAR##W;                                                    \
    using Code = pcre2_code_##W;                                                    \
    using GeneralContext = pcre2_general_context_##W;                               \
    using CompileContext = pcre2_compile_context_##W;                               \
    using MatchContext = pcre2_match_context_##W;                                   \
    using MatchData = pcre2_match_data_##W;                                         \
    using JitStack = pcre2_jit_stack_##W;                                           \
    using CalloutBlock = pcre2_callout_block_##W;                                   \
    static constexpr auto GeneralContextCreate = &pcre2_general_context_create_##W; \
    static constexpr auto GeneralContextFree = &pcre2_general_context_free_##W;     \
    static constexpr auto CompileContextCreate = &pcre2_compile_context_create_##W; \
    static constexpr auto CompileContextFree = &pcre2_compile_context_free_##W;     \
    static constexpr auto SetParensNestLimit = &pcre2_set_parens_nest_limit_##W;    \
    static constexpr auto Compile = &pcre2_compile_##W;                             \
    static constexpr auto CodeFree = &pcre2_code_free_##W;                          \
    static constexpr auto JitCompile = &pcre2_jit_compile_##W;                      \
    static constexpr auto MatchContextCreate = &pcre2_match_context_create_##W;     \
    static constexpr auto MatchContextFree = &pcre2_match_context_free_##W;         \
    static constexpr auto MatchDataCreate = &pcre2_match_data_create_##W;           \
    static constexpr auto MatchDataFree = &pcre2_match_data_free_##W;               \
    static constexpr auto SetMatchLimit = &pcre2_set_match_limit_##W;               \
    static constexpr auto SetDepthLimit = &pcre2_set_depth_limit_##W;               \
    static constexpr auto SetHeapLimit = &pcre2_set_heap_limit_##W;                 \
    static constexpr auto SetCallout = &pcre2_set_callout_##W;                      \
    static constexpr auto JitStackCreate = &pcre2_jit_stack_create_##W;             \
    static constexpr auto JitStackFree = &pcre2_jit_stack_free_##W;                 \
    static constexpr auto JitStackAssign = &pcre2_jit_stack_assign_##W;             \
    static constexpr auto Match = &pcre2_match_##W;                                 \
    static constexpr auto OnePassMatch = &pcre2_dfa_match_##W;                      \
  };
CORVANTIS_PCRE2_WIDTH(Narrow, 8)
CORVANTIS_PCRE2_WIDTH(Wide, 32)
#undef CORVANTIS_PCRE2_WIDTH

// Owns one of the engine's objects, freed by the width's function for it.
template <class T, auto Free>
struct Freed {
  void operator()(T* object) const { Free(object); }
};
template <class T, auto Free>
using Owned = std::unique_ptr<T, Freed<T, Free>>;

// The compiler's memory: no block larger than the compiled pattern may be. What counts copy
// is the only way a pattern within MaxPatternLength asks for more (nested counts multiply), and
// the refusal comes before the copies are made.
void* CompilerAllocate(PCRE2_SIZE size, void*) {
  return size > std::size_t{CompiledPatternLimitMiB} * 1024 * 1024 ? nullptr : std::malloc(size);
}
void CompilerRelease(void* block, void*) {
  std::free(block);
}

std::string LibraryMessage(int code) {
  PCRE2_UCHAR8 buffer[256];
  int const length = pcre2_get_error_message_8(code, buffer, sizeof buffer);
  if (length < 0) return "regular expression error " + std::to_string(code);
  return std::string(reinterpret_cast<char const*>(buffer), static_cast<size_t>(length));
}

MatchOutcome Outcome(MatchVerdict verdict, std::string text = {}, std::uint64_t work = 0,
                     MatchRoad road = MatchRoad::Backtracking) {
  return MatchOutcome{verdict, std::move(text), work, road};
}

std::string TooMuchWork(std::string const& limit) {
  return "the pattern needs too much work on this text (it reached the limit of " + limit + ")";
}

std::string const TooLarge = "the pattern is too large: it compiles to more than " +
                             std::to_string(CompiledPatternLimitMiB) +
                             " MiB (a count copies what it repeats, and nested counts multiply)";

// The work of a match so far. The engine calls WatchWork at each mark of the translated pattern
// (ecmascriptpattern.h); the distance from the position of the mark before is the text passed
// over since, a scan of one item included.
struct WorkWatch {
  std::uint64_t work = 0;
  PCRE2_SIZE lastPosition = 0;
  bool reachedLimit = false;
};

template <class Width>
int WatchWork(typename Width::CalloutBlock* block, void* data) {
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
  if (result >= 0) return Outcome(MatchVerdict::Match, {}, watch.work);
  if (result == PCRE2_ERROR_NOMATCH) return Outcome(MatchVerdict::Mismatch, {}, watch.work);
  if (watch.reachedLimit)
    return Outcome(MatchVerdict::OverLimit, TooMuchWork(std::to_string(MatchWorkLimit) + " units of work"),
                   watch.work);
  if (result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT)
    return Outcome(MatchVerdict::OverLimit,
                   TooMuchWork(std::to_string(MatchStepLimit) + " backtracking steps"), watch.work);
  if (result == PCRE2_ERROR_HEAPLIMIT || result == PCRE2_ERROR_JIT_STACKLIMIT ||
      result == PCRE2_ERROR_NOMEMORY)
    return Outcome(MatchVerdict::OverLimit,
                   TooMuchWork(std::to_string(MatchMemoryLimitKiB / 1024) + " MiB of backtracking memory"),
                   watch.work);
  return Outcome(MatchVerdict::Error, LibraryMessage(result), watch.work);
}

// A compiled pattern, or why there is none.
template <class Width>
struct Compiled {
  Owned<typename Width::Code, Width::CodeFree> code;
  int errorCode = 0;
};

template <class Width>
Compiled<Width> Compile(std::basic_string_view<typename Width::Unit> pattern, std::uint32_t options) {
  Compiled<Width> compiled;
  Owned<typename Width::GeneralContext, Width::GeneralContextFree> const memory(
      Width::GeneralContextCreate(&CompilerAllocate, &CompilerRelease, nullptr));
  Owned<typename Width::CompileContext, Width::CompileContextFree> const context(
      memory ? Width::CompileContextCreate(memory.get()) : nullptr);
  if (!context) {
    compiled.errorCode = PCRE2_ERROR_HEAP_FAILED;
    return compiled;
  }
  Width::SetParensNestLimit(context.get(), EngineNestingLimit);
  PCRE2_SIZE errorOffset = 0;
  // The engine refuses a null pointer even for an empty pattern.
  static typename Width::Unit const nothing[1] = {0};
  compiled.code.reset(Width::Compile(pattern.empty() ? nothing : pattern.data(), pattern.size(), options,
                                     &compiled.errorCode, &errorOffset, context.get()));
  return compiled;
}

// The backtracking road.
template <class Width>
MatchOutcome Backtrack(typename Width::Code* code, std::basic_string_view<typename Width::Unit> text) {
  // Machine code where the platform allows it: the interpreter copies its whole backtracking
  // state at every step and takes seconds and hundreds of MiB for a repeated group over a
  // megabyte, where the compiled code takes tens of milliseconds and a few tens of MiB.
  bool const machineCode = Width::JitCompile(code, PCRE2_JIT_COMPLETE) == 0;

  Owned<typename Width::MatchContext, Width::MatchContextFree> const matchContext(
      Width::MatchContextCreate(nullptr));
  Owned<typename Width::MatchData, Width::MatchDataFree> const data(Width::MatchDataCreate(1, nullptr));
  if (!matchContext || !data) return Outcome(MatchVerdict::OverLimit, TooMuchWork("the memory at hand"));
  Width::SetMatchLimit(matchContext.get(), MatchStepLimit);
  Width::SetDepthLimit(matchContext.get(), MatchStepLimit);
  Width::SetHeapLimit(matchContext.get(), MatchMemoryLimitKiB);
  WorkWatch watch;
  Width::SetCallout(matchContext.get(), &WatchWork<Width>, &watch);

  static typename Width::Unit const nothing[1] = {0};
  auto match = [&] {
    return Width::Match(code, text.empty() ? nothing : text.data(), text.size(), 0, 0, data.get(),
                        matchContext.get());
  };
  // The compiled code first runs on 32 KiB of the calling thread's stack, which is all a short
  // text needs; only a match that outgrows it runs again, on a stack of its own of up to the
  // memory limit (which costs a few hundred microseconds to set up). The work done so far
  // counts against the second run too.
  int result = match();
  if (machineCode && result == PCRE2_ERROR_JIT_STACKLIMIT) {
    Owned<typename Width::JitStack, Width::JitStackFree> const stack(
        Width::JitStackCreate(32 * 1024, std::size_t{MatchMemoryLimitKiB} * 1024, nullptr));
    if (!stack) return Outcome(MatchVerdict::OverLimit, TooMuchWork("the memory at hand"), watch.work);
    Width::JitStackAssign(matchContext.get(), nullptr, stack.get());
    watch.lastPosition = 0;
    result = match();
  }
  return Verdict(result, watch);
}

// The one-pass road: its answer, or no answer (verdict OverLimit) where the paths it follows at
// once outgrow its workspace, or where the engine would not take the pattern, which the
// translation gives it no cause for; the backtracking road answers then.
template <class Width>
MatchOutcome PassOnce(typename Width::Code* code, std::basic_string_view<typename Width::Unit> text) {
  auto outcome = [&](MatchVerdict verdict) { return Outcome(verdict, {}, text.size(), MatchRoad::OnePass); };
  Owned<typename Width::MatchContext, Width::MatchContextFree> const matchContext(
      Width::MatchContextCreate(nullptr));
  Owned<typename Width::MatchData, Width::MatchDataFree> const data(Width::MatchDataCreate(1, nullptr));
  if (!matchContext || !data) return outcome(MatchVerdict::OverLimit);
  // Without a look-ahead the pass needs no memory beside its workspace.
  Width::SetHeapLimit(matchContext.get(), 0);
  std::array<int, OnePassWorkspaceBytes / sizeof(int)> workspace;
  static typename Width::Unit const nothing[1] = {0};
  // Every match ends at the end of the text: more than the one the match data has room for
  // are told by 0.
  int const result = Width::OnePassMatch(code, text.empty() ? nothing : text.data(), text.size(), 0, 0,
                                         data.get(), matchContext.get(), workspace.data(), workspace.size());
  if (result >= 0) return outcome(MatchVerdict::Match);
  if (result == PCRE2_ERROR_NOMATCH) return outcome(MatchVerdict::Mismatch);
  return outcome(MatchVerdict::OverLimit);
}

std::basic_string_view<PCRE2_UCHAR8> NarrowUnits(std::string_view text) {
  return {reinterpret_cast<PCRE2_UCHAR8 const*>(text.data()), text.size()};
}

// The bytes of a text as wide code units, each its own value.
std::vector<PCRE2_UCHAR32> WideUnits(std::string_view text) {
  std::vector<PCRE2_UCHAR32> units(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) units[i] = static_cast<unsigned char>(text[i]);
  return units;
}

// Compiles the engine's pattern with options and runs road on it and the text, both in the
// narrow code units, which read the text where it is; a pattern too large for the narrow
// compiled form, or nested too deep for its compiler's workspace, goes to the wide one, which
// reads a copy of the text four bytes a byte. What the compiler refuses comes back as an error.
template <class Road>
MatchOutcome CompileAndRun(std::string const& enginePattern, std::uint32_t options, std::string_view text,
                           Road road) {
  Compiled<Narrow> narrow = Compile<Narrow>(NarrowUnits(enginePattern), options);
  if (narrow.code) return road(Narrow{}, narrow.code.get(), NarrowUnits(text));
  if (narrow.errorCode != PCRE2_ERROR_PATTERN_TOO_LARGE && narrow.errorCode != PCRE2_ERROR_HEAP_FAILED &&
      narrow.errorCode != PCRE2_ERROR_QUERY_BARJX_NEST_TOO_DEEP)
    // The translation is well formed; what the engine may still refuse is a limit of its own.
    // Its offset would be one in the translated pattern.
    return Outcome(MatchVerdict::Error, LibraryMessage(narrow.errorCode));

  std::vector<PCRE2_UCHAR32> const widePattern = WideUnits(enginePattern);
  Compiled<Wide> wide = Compile<Wide>({widePattern.data(), widePattern.size()}, options);
  if (!wide.code) {
    if (wide.errorCode == PCRE2_ERROR_PATTERN_TOO_LARGE || wide.errorCode == PCRE2_ERROR_HEAP_FAILED)
      return Outcome(MatchVerdict::Error, TooLarge);
    return Outcome(MatchVerdict::Error, LibraryMessage(wide.errorCode));
  }
  std::vector<PCRE2_UCHAR32> wideText;
  try {
    wideText = WideUnits(text);
  } catch (std::bad_alloc const&) {
    return Outcome(MatchVerdict::OverLimit, TooMuchWork("the memory at hand"));
  }
  return road(Wide{}, wide.code.get(),
              std::basic_string_view<PCRE2_UCHAR32>(wideText.data(), wideText.size()));
}

MatchOutcome Backtracking(PatternTranslation const& translation, std::string_view text) {
  if (!translation.Translated()) return Outcome(MatchVerdict::Error, translation.text);
  return CompileAndRun(translation.text, BacktrackingOptions, text, [](auto width, auto* code, auto units) {
    return Backtrack<decltype(width)>(code, units);
  });
}

// The one pass, for a pattern without back references and look-aheads: an answer, or none for
// the backtracking road to give.
MatchOutcome OnePass(std::string_view pattern, std::string_view text) {
  std::string const enginePattern = TranslateEcmaScriptPattern(pattern, EngineRoad::OnePass).text;
  return CompileAndRun(
      "(?:" + enginePattern + ")\\z", OnePassOptions, text,
      [](auto width, auto* code, auto units) { return PassOnce<decltype(width)>(code, units); });
}

}  // namespace

MatchOutcome MatchWholeBacktracking(std::string_view pattern, std::string_view text) {
  return Backtracking(TranslateEcmaScriptPattern(pattern), text);
}

MatchOutcome MatchWhole(std::string_view pattern, std::string_view text) {
  PatternTranslation const translation = TranslateEcmaScriptPattern(pattern);
  if (!translation.Translated()) return Outcome(MatchVerdict::Error, translation.text);
  if (translation.readsBackReferences || translation.looksAhead) return Backtracking(translation, text);
  MatchOutcome const pass = OnePass(pattern, text);
  if (pass.Answered()) return pass;
  // The pass gave up, having read the text at most once, or its compiler refused the pattern.
  MatchOutcome outcome = Backtracking(translation, text);
  outcome.work += pass.work;
  return outcome;
}

}  // namespace Corvantis::Framework::Kernel
