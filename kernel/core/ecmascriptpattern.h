#pragma once

// The reading of a pattern written in the ECMAScript grammar, as the C++ standard library's
// ECMAScript regular expressions read it, into the equivalent pattern of the engine behind
// wholematch.h. Every construct the grammar has is written out in a form whose meaning the
// engine's options cannot change (escapes as the bytes they stand for, '.' as the class of
// every byte but the two line ends, '^' and '$' as the start and the end of the text, classes
// item by item); the constructs of other grammars that the engine would take on are refused.
//
// Two kinds of refusal:
// - Malformed: the grammar has no such pattern (an unbalanced parenthesis, a quantifier that
//   follows nothing repeatable, "{,2}", a look-behind, a named group, an inline option, a back
//   reference to a group not yet closed, a range out of order, ...);
// - Unsupported: the standard library would take the pattern, but as something its writer
//   hardly means, and this matcher refuses it rather than guess: escapes that other grammars
//   give a meaning ("\A", "\Z", "\z", "\G", "\K", "\Q", "\E", "\p", "\P", "\k", "\g"), "\u"
//   beyond one byte, "\c" before anything but a letter, "\0" before a digit (no octal escapes),
//   a repeat count above 65535, a collating element or an equivalence class named by more
//   than one character, more than 250 quantifiers in a row; and, as limits of this matcher, a
//   pattern longer than MaxPatternLength and groups nested deeper than MaxGroupNesting.
// Where the standard library's own reading is a fault of its, this one keeps the grammar's
// meaning: "\cJ" is the line feed (not "J"), byte ranges compare bytes as unsigned numbers, and
// a back reference to a group that cannot hold text where the reference stands matches the
// empty string: a group inside a negative look-ahead, referred to from outside it (its
// captures are always reset), a group in another alternative of a choice that nothing around
// repeats, and a group repeated at most zero times. A back reference to a group that could
// have taken text there but did not fails, as the standard library reads it.
//
// The reading loops over the pattern with its own stack of open groups: no nesting a user
// writes deepens the thread's stack.
//
// The engine's pattern for the backtracking road of wholematch.h carries the marks of the work
// watch of wholematch.cpp, callouts "(?C)" that tell it where the match is in the text: at the
// start of every alternative of every group (each repetition and each alternative tried passes
// one), on either side of a repetition of a single item and of a back reference (each scans
// the text on its own), and between any sixteen items in a row. So the engine never goes
// further than a few items between two marks but in a scan that has a mark on either side, and
// the pattern grows by a mark per group, alternative and repeated single item rather than by
// one per item. The pattern for the one-pass road has none, since that road reads each byte
// once; and there a single item's "+" is written as the item and its "*" ("a+" as "aa*"): the
// engine's one pass counts how often it took an item under "+", so that in a repetition
// ("(?:a+)*") it follows a path for each place a run of the item could have begun, where under
// "*" it follows one.
//
// Threading: a pure function; any number of threads may call it at once.

#include <cstddef>
#include <string>
#include <string_view>

namespace Corvantis::Framework::Kernel {

// The longest pattern read, in bytes.
inline constexpr std::size_t MaxPatternLength = 64 * 1024;
// How deep the engine's groups may nest: each group of the pattern is one level, and so is each
// quantifier after the first on one item (it repeats the repetition before it as a group). The
// engine's compiler takes some 800 bytes of the calling thread's stack per level.
inline constexpr std::size_t MaxGroupNesting = 1000;

enum class PatternFault { None, Malformed, Unsupported };

// The road of wholematch.h that the engine's pattern is written for.
enum class EngineRoad { Backtracking, OnePass };

struct PatternTranslation {
  PatternFault fault = PatternFault::None;
  // The engine's pattern (fault None), or why the pattern is refused, naming the construct and
  // its offset in the pattern.
  std::string text;
  // Whether the pattern compares text with what a group took (a back reference that can hold
  // text where it stands), and whether it has a look-ahead: either keeps it off the one-pass
  // road.
  bool readsBackReferences = false;
  bool looksAhead = false;
  // The back references read as the empty string, since their group cannot hold text there.
  std::size_t emptyBackReferences = 0;

  bool Translated() const { return fault == PatternFault::None; }
};

// The engine's pattern for an ECMAScript pattern, or the refusal. The engine's pattern is
// meant for a whole-text match over single bytes, without any option that changes the
// meaning of what it writes.
PatternTranslation TranslateEcmaScriptPattern(std::string_view pattern,
                                              EngineRoad road = EngineRoad::Backtracking);

}  // namespace Corvantis::Framework::Kernel
