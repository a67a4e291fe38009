#pragma once

// The expression functions that the engine's declarative handlers and the tester's scripts
// share, one implementation each. A language finds the function by its own name table and
// calls it with the argument text (everything after the ":" of the call, as written), its
// evaluation context and the value that receives the result; the context's dialect decides
// where the two languages differ (dialect.h).
//
// Each function returns 0 when the result holds its value, or the dialect's answer for an
// argument without value (or, for mul, its answer for one item); concat and the tester's get also pass on the
// code of their last evaluation. A function that fails leaves the result as it came, except where a nested
// evaluation in place already changed it. A value without the conversion that a function
// needs throws BadCastException; substr may throw std::out_of_range (see there).
//
// Threading: plain functions; they run on the thread that evaluates, through its context.

#include <string>
#include <string_view>
#include <vector>

#include "kernel/core/variant.h"
#include "kernel/expressions/evaluationcontext.h"

namespace Corvantis::Framework::Kernel::Expressions {

// A function as the name tables of both languages hold it. The argument text is read where it
// lies: the operands a function evaluates are parts of it (EvaluationContext::EvalTextInto).
using Function = int (*)(std::string_view arguments, EvaluationContext& context, Variant& result);

// -- texts (textfunctions.cpp) --
// concat, Concat: the texts of the items, in order, as one String, which is then evaluated
// again (the dialect says when).
int EvalConcat(std::string_view arguments, EvaluationContext& context, Variant& result);
// ToString: the whole argument as one value: the bytes of an array or byte vector as
// characters, a message as the context renders it, any other value as it is (an object that
// is no message leaves the result).
int EvalToString(std::string_view arguments, EvaluationContext& context, Variant& result);

// -- bytes (bytefunctions.cpp) --
// append, Append: the bytes of the items' byte forms, joined.
int EvalAppend(std::string_view arguments, EvaluationContext& context, Variant& result);
// MakeByteVector: bytes from hexadecimal text (the dialect says how it is read).
int EvalMakeByteVector(std::string_view arguments, EvaluationContext& context, Variant& result);
// GetBytes: the four bytes of an Int32, most significant first, the characters of a String,
// no bytes for any other value.
int EvalGetBytes(std::string_view arguments, EvaluationContext& context, Variant& result);
// ToHex: the byte forms of the items as upper-case hexadecimal digits, without separators.
int EvalToHex(std::string_view arguments, EvaluationContext& context, Variant& result);
// Appends the bytes of hexadecimal text, two characters a byte, without a check: a non-digit
// counts as 15, and a lone last character is paired with a non-digit.
void fromHexAppend(std::string_view text, std::vector<unsigned char>& bytes);

// -- numbers (numberfunctions.cpp) --
// The integer operators: the first item evaluated in place and read as an int, the second
// read as decimal text; 32-bit arithmetic that wraps. inc and dec without a second item add
// or subtract 1; mul of one item gives it in the engine and is refused by the tester
// (Dialect::mulWithOneItem); mod, lhs, rhs and Mask (the engine's) need both.
int EvalInc(std::string_view arguments, EvaluationContext& context, Variant& result);
int EvalDec(std::string_view arguments, EvaluationContext& context, Variant& result);
int EvalMul(std::string_view arguments, EvaluationContext& context, Variant& result);
int EvalMod(std::string_view arguments, EvaluationContext& context, Variant& result);
int EvalLhs(std::string_view arguments, EvaluationContext& context, Variant& result);
int EvalRhs(std::string_view arguments, EvaluationContext& context, Variant& result);
int EvalMask(std::string_view arguments, EvaluationContext& context, Variant& result);
// ToInt: exactly one item, as an Int32.
int EvalToInt(std::string_view arguments, EvaluationContext& context, Variant& result);
// sizeof: the size of the whole argument as one value, as a UInt32.
int EvalSizeOf(std::string_view arguments, EvaluationContext& context, Variant& result);

// -- arrays (arrayfunctions.cpp) --
// MakeArray: an Array of the items' values.
int EvalMakeArray(std::string_view arguments, EvaluationContext& context, Variant& result);
// get: one element of a container.
int EvalGet(std::string_view arguments, EvaluationContext& context, Variant& result);

// -- slices (slicefunctions.cpp) --
// substr and copy: a part of the first item's text or bytes by the forms (value, n), the rest
// after n; (value, start, count); (value, start, any, tail), from start up to tail before the
// end; and the engine's (value, "*", n), the last n, and substr's (value, "%", n). substr's
// (value, "%", n) with n past the length, and the engine's four-item substr with a start past
// the end, throw std::out_of_range.
int EvalSubstr(std::string_view arguments, EvaluationContext& context, Variant& result);
int EvalCopy(std::string_view arguments, EvaluationContext& context, Variant& result);

// -- the platform (platformfunctions.cpp) --
// Platform: "separator" gives "/", "exe" "a", "module" "so", any other key "Linux" (the
// dialect says what the tester adds).
int EvalPlatform(std::string_view arguments, EvaluationContext& context, Variant& result);

}  // namespace Corvantis::Framework::Kernel::Expressions
