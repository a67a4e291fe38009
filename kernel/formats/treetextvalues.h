#pragma once

// The value on a TreeText key line: numbers, hexadecimal numbers, quoted texts, words,
// links, "@nonytx" rows and arrays; the text of a "|" documentation; and the shared
// constant values, whose holders the reader shares instead of making new ones.
//
// Every reader takes a read position into a NUL-terminated text by reference and moves
// it past what it consumed.

#include <string>

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/core/nestinglimits.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

// Arrays nested deeper than this are refused (the value reader then yields no value, and the
// hive reader reports TextArraysTooDeep), so that a crafted text cannot exhaust the stack.
// Literals take as many levels (kernel/core/nestinglimits.h).
inline constexpr int TreeTextMaxArrayNesting = TextArrayNestingLimit;

// What the value reader found: a value (set in the target it was given), a link that the
// hive reader resolves itself, or nothing (an array nested too deeply: nothing else).
struct TreeTextValue {
  enum class Kind { None, Value, Link };

  Kind kind = Kind::None;
  std::string linkPath;  // for Kind::Link

  bool IsValue() const { return kind == Kind::Value; }
  bool IsLink() const { return kind == Kind::Link; }
};

// Reads the value of a key of the given depth into target, which must be Empty: a key's own
// value is read in place. Target stays Empty for a link or nothing. Its holder comes from
// the LoadArena scope open on the thread, or is a shared value's (Empty, True, False, the
// digits and "-"). p at the first byte after the key's colon, or at the byte that ended the
// key's name. The depth matters only to "@nonytx" rows.
TreeTextValue SelectVariant(int depth, char const*& p, Variant& target);

// The items of the text between an array's braces, as a new list with one reference for
// the caller; null when arrays are nested deeper than TreeTextMaxArrayNesting. Links are
// resolved only on key lines: an item of the form "@link:path" is the String of that text.
IEnumeration<IVariant*>* ParseArray(std::string const& text);

// The rows of a key of the given depth; p at the start of the line after the key line,
// left at the start of the first line that is no row.
std::string SelectRows(int depth, char const*& p);

// The text of a documentation; p at the "|", left at the LF or NUL that ended it.
std::string SelectDocumentation(char const*& p);

// A quoted text with its escapes; p at the opening quote, left right after the closing
// quote (or at the NUL of an unterminated text).
std::string SelectQuotedText(char const*& p);

// The shared constant values, each with one added reference for the caller. They live as
// long as the process and their holders never change, so any number of keys and threads
// may share them.
IVariant* Variant_Empty();
IVariant* Variant_True();
IVariant* Variant_False();
IVariant* Variant_Zero();

}  // namespace Corvantis::Framework::Kernel
