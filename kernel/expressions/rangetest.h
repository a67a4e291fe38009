#pragma once

// The value test "<range:...>" that both languages give in place of an expected value, and
// the cutting of a value test's body, which their other tests share.
//
// A range list is a sequence of bound pairs: "[" or "(" and the lower bound, then the upper
// bound and "]" or ")"; a square bracket includes its bound, a parenthesis excludes it, and
// ".." is no bound. Bounds are evaluated (a reference may stand there) and read as 32-bit
// decimal numbers. Pairs are tried in the order written; a last item without its partner is
// not read.
//
// Threading: plain functions; they run on the thread that evaluates, through its context.

#include <cstddef>
#include <string>

#include "kernel/core/variant.h"
#include "kernel/expressions/evaluationcontext.h"

namespace Corvantis::Framework::Kernel::Expressions {

// The text of a value test between its head of the given length and its last character,
// which closes the test and is not looked at; false when the test is too short to hold both.
bool ValueTestBody(std::string const& test, size_t headLength, std::string& body);

// One bound pair such as "[1" and "5)": 0 when number lies inside, 1 outside, 2 when a bound
// lacks its bracket.
int CheckRange(int number, std::string const& lower, std::string const& upper, EvaluationContext& context);

enum class RangeVerdict {
  Inside,   // a pair holds the value
  Outside,  // no pair holds it
  // The list has fewer than two items, or a pair lacks its brackets before any pair held the
  // value: the engine fails the test, the tester compares with the test's text instead.
  NoVerdict,
};

// The test "<range:" list ">" on value, which is read as an int first (BadCastException for
// a value without that conversion). The dialect tells how the list is split.
RangeVerdict CheckRangeList(std::string const& test, IVariant* value, EvaluationContext& context);

}  // namespace Corvantis::Framework::Kernel::Expressions
