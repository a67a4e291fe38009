// The integer operators inc, dec, mul, mod, lhs, rhs and Mask, and ToInt and sizeof.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/core/enumeration.h"
#include "kernel/core/utils.h"
#include "kernel/expressions/functions.h"
#include "kernel/expressions/valueforms.h"

namespace Corvantis::Framework::Kernel::Expressions {

namespace {

enum class IntegerOperator { Inc, Dec, Mul, Mod, Lhs, Rhs, Mask };

bool NeedsRightOperand(IntegerOperator op) {
  return op == IntegerOperator::Mod || op == IntegerOperator::Lhs || op == IntegerOperator::Rhs ||
         op == IntegerOperator::Mask;
}

std::vector<std::string_view> Operands(IntegerOperator op, std::string_view arguments,
                                       Dialect const& dialect) {
  bool const whole =
      (op == IntegerOperator::Inc || op == IntegerOperator::Dec) && dialect.incDecTakeWholeText;
  return whole ? std::vector<std::string_view>{arguments} : Utils::InstructionViews(arguments);
}

// The operation on 32-bit unsigned numbers, so that it wraps as two's complement does
// without signed overflow. right is absent (false two) for a lone operand.
uint32_t Apply(IntegerOperator op, int32_t left, int32_t right, bool two, std::string_view rightText,
               EvaluationContext& context) {
  uint32_t const l = static_cast<uint32_t>(left);
  uint32_t const r = static_cast<uint32_t>(right);
  switch (op) {
    case IntegerOperator::Inc:
      return l + (two ? r : 1u);
    case IntegerOperator::Dec: {
      uint32_t by = two ? r : 1u;
      // A count that does not read as a decimal number may be a reference.
      if (two && by == 0) by = static_cast<uint32_t>(context.EvalNum(rightText));
      return l - by;
    }
    case IntegerOperator::Mul:
      return two ? l * r : l;
    case IntegerOperator::Mod:
      // INT32_MIN % -1 overflows in C++; its remainder is 0.
      return right == -1 ? 0u : static_cast<uint32_t>(left % right);
    case IntegerOperator::Lhs:
      return l << (r & 31u);
    case IntegerOperator::Rhs:
      // Right shift of a negative number is arithmetic.
      return static_cast<uint32_t>(left >> (r & 31u));
    case IntegerOperator::Mask:
      return l & r;
  }
  return 0;
}

// The first item is evaluated in place in the result and read as an int; the second is read
// as decimal text.
int EvalIntegerOperator(IntegerOperator op, std::string_view arguments, EvaluationContext& context,
                        Variant& result) {
  Dialect const& dialect = context.dialect;
  std::vector<std::string_view> const items = Operands(op, arguments, dialect);
  if (items.empty())
    return op == IntegerOperator::Mul ? dialect.mulWithoutItems : dialect.argumentWithoutValue;
  if (op == IntegerOperator::Mul && items.size() == 1 && dialect.mulWithOneItem != 0)
    return dialect.mulWithOneItem;
  // mod, lhs, rhs and Mask without their operand leave the result as it came, as they do
  // when their left operand gives no value.
  if (NeedsRightOperand(op) && items.size() < 2) return 0;
  bool const two = items.size() >= 2;
  int32_t const right = two ? Strtol32(std::string(items[1])) : 0;
  // A division by zero has no value; the result keeps the call's text.
  if (op == IntegerOperator::Mod && right == 0) return dialect.argumentWithoutValue;

  if (context.EvalTextInto(items[0], result) != 0 && !dialect.keepsUnevaluatedOperand)
    return NeedsRightOperand(op) ? 0 : dialect.argumentWithoutValue;
  int32_t const left = result.ConvertTo<int>();
  result = static_cast<int>(Apply(op, left, right, two, two ? items[1] : std::string_view(), context));
  return 0;
}

// Whether the tester's ToInt reads the value: an Int32, a String, or one or four bytes.
bool ReadsAsTesterInt(Variant const& value) {
  switch (value.GetType()) {
    case VariantType::Int32:
    case VariantType::String:
      return true;
    case VariantType::Array:
    case VariantType::ByteVector: {
      size_t const count = value.ConvertTo<std::vector<unsigned char>>().size();
      return count == 1 || count == 4;
    }
    default:
      return false;
  }
}

// The number of bytes of a value: a String's length, an array's items, the length of any
// other value's byte form.
size_t ByteCount(Variant const& value) {
  switch (value.GetType()) {
    case VariantType::String:
      return value.ConvertTo<std::string>().size();
    case VariantType::Array: {
      SmartPointer<IEnumeration<IVariant*>> list = Adopt(value.ConvertTo<IEnumeration<IVariant*>*>());
      // An array without an element list counts as empty.
      return list ? static_cast<size_t>(list->GetCount()) : 0;
    }
    default:
      return value.ConvertTo<std::vector<unsigned char>>().size();
  }
}

}  // namespace

int EvalInc(std::string_view arguments, EvaluationContext& context, Variant& result) {
  return EvalIntegerOperator(IntegerOperator::Inc, arguments, context, result);
}

int EvalDec(std::string_view arguments, EvaluationContext& context, Variant& result) {
  return EvalIntegerOperator(IntegerOperator::Dec, arguments, context, result);
}

int EvalMul(std::string_view arguments, EvaluationContext& context, Variant& result) {
  return EvalIntegerOperator(IntegerOperator::Mul, arguments, context, result);
}

int EvalMod(std::string_view arguments, EvaluationContext& context, Variant& result) {
  return EvalIntegerOperator(IntegerOperator::Mod, arguments, context, result);
}

int EvalLhs(std::string_view arguments, EvaluationContext& context, Variant& result) {
  return EvalIntegerOperator(IntegerOperator::Lhs, arguments, context, result);
}

int EvalRhs(std::string_view arguments, EvaluationContext& context, Variant& result) {
  return EvalIntegerOperator(IntegerOperator::Rhs, arguments, context, result);
}

int EvalMask(std::string_view arguments, EvaluationContext& context, Variant& result) {
  return EvalIntegerOperator(IntegerOperator::Mask, arguments, context, result);
}

int EvalToInt(std::string_view arguments, EvaluationContext& context, Variant& result) {
  Dialect const& dialect = context.dialect;
  std::vector<std::string_view> const items = Utils::InstructionViews(arguments);
  if (items.size() != 1) return dialect.argumentWithoutValue;
  SmartPointer<Variant> value = context.SelectString(items[0]);
  if (!value) return dialect.argumentWithoutValue;
  if (dialect.toIntReadsOnlyNumbersTextsAndBytes && !ReadsAsTesterInt(*value))
    return dialect.argumentWithoutValue;
  result = value->ConvertTo<int>();
  return 0;
}

int EvalSizeOf(std::string_view arguments, EvaluationContext& context, Variant& result) {
  Dialect const& dialect = context.dialect;
  SmartPointer<Variant> value =
      context.SelectString(dialect.trimsWholeArgument ? Utils::TrimmedView(arguments) : arguments,
                           dialect.keepsUnevaluatedOperand);
  if (!value) return dialect.argumentWithoutValue;
  size_t const size =
      dialect.sizeOfCountsItems ? static_cast<size_t>(ItemsOf(*value).GetCount()) : ByteCount(*value);
  result = static_cast<unsigned int>(size);
  return 0;
}

}  // namespace Corvantis::Framework::Kernel::Expressions
