// The integer built-ins of handler expressions: the operators inc, dec, mul, mod, lhs, rhs
// and Mask, and ToInt, Not, sizeof, HexToInt and BcdToInt.

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "kernel/engine/builtinarguments.h"
#include "kernel/engine/statemachine.h"

namespace Corvantis::Framework::Kernel {

namespace {

using Builtins::Owned;
using Builtins::ReadDecimal;

enum class IntegerOperator { Inc, Dec, Mul, Mod, Lhs, Rhs, Mask };

bool NeedsRightOperand(IntegerOperator op) {
  return op == IntegerOperator::Mod || op == IntegerOperator::Lhs || op == IntegerOperator::Rhs ||
         op == IntegerOperator::Mask;
}

// Item 1 is evaluated in place in the result and read as an int; item 2 is read as decimal
// text. The arithmetic is done on 32-bit unsigned numbers, so that it wraps as two's
// complement does without signed overflow.
int EvalIntegerOperator(StateMachine& machine, IntegerOperator op, std::string const& args,
                        char const* protocol, int generation, Variant* result) {
  std::vector<std::string> const items = Utils::ParseInstructions(args);
  if (items.empty()) return 1;
  // mod, lhs, rhs and Mask without their operand leave the result as it came, as they do
  // when their left operand gives no value.
  if (NeedsRightOperand(op) && items.size() < 2) return 0;
  int32_t const right = items.size() >= 2 ? ReadDecimal(items[1]) : 0;
  // A division by zero has no value; the result keeps the call's text.
  if (op == IntegerOperator::Mod && right == 0) return 1;

  *result = items[0];
  if (machine.TryEvalVariable(result, protocol, generation) != 0) return NeedsRightOperand(op) ? 0 : 1;
  int32_t const left = result->ConvertTo<int>();
  uint32_t const l = static_cast<uint32_t>(left);
  uint32_t const r = static_cast<uint32_t>(right);
  bool const two = items.size() >= 2;

  uint32_t value = 0;
  switch (op) {
    case IntegerOperator::Inc:
      value = l + (two ? r : 1u);
      break;
    case IntegerOperator::Dec: {
      uint32_t by = 1;
      if (two) {
        by = r;
        // A count that does not read as a decimal number may be a reference.
        if (by == 0) by = machine.EvalNum(items[1]);
      }
      value = l - by;
      break;
    }
    case IntegerOperator::Mul:
      value = two ? l * r : l;
      break;
    case IntegerOperator::Mod:
      // INT32_MIN % -1 overflows in C++; its remainder is 0.
      value = right == -1 ? 0u : static_cast<uint32_t>(left % right);
      break;
    case IntegerOperator::Lhs:
      value = l << (r & 31u);
      break;
    case IntegerOperator::Rhs:
      // Right shift of a negative number is arithmetic.
      value = static_cast<uint32_t>(left >> (r & 31u));
      break;
    case IntegerOperator::Mask:
      value = l & r;
      break;
  }
  *result = static_cast<int>(value);
  return 0;
}

}  // namespace

int StateMachine::EvalInc(std::string const& args, char const* protocol, int generation, Variant* result) {
  return EvalIntegerOperator(*this, IntegerOperator::Inc, args, protocol, generation, result);
}

int StateMachine::EvalDec(std::string const& args, char const* protocol, int generation, Variant* result) {
  return EvalIntegerOperator(*this, IntegerOperator::Dec, args, protocol, generation, result);
}

int StateMachine::EvalMul(std::string const& args, char const* protocol, int generation, Variant* result) {
  return EvalIntegerOperator(*this, IntegerOperator::Mul, args, protocol, generation, result);
}

int StateMachine::EvalMod(std::string const& args, char const* protocol, int generation, Variant* result) {
  return EvalIntegerOperator(*this, IntegerOperator::Mod, args, protocol, generation, result);
}

int StateMachine::EvalLhs(std::string const& args, char const* protocol, int generation, Variant* result) {
  return EvalIntegerOperator(*this, IntegerOperator::Lhs, args, protocol, generation, result);
}

int StateMachine::EvalRhs(std::string const& args, char const* protocol, int generation, Variant* result) {
  return EvalIntegerOperator(*this, IntegerOperator::Rhs, args, protocol, generation, result);
}

int StateMachine::EvalMask(std::string const& args, char const* protocol, int generation, Variant* result) {
  return EvalIntegerOperator(*this, IntegerOperator::Mask, args, protocol, generation, result);
}

int StateMachine::EvalToInt(std::string const& args, char const* protocol, int generation, Variant* result) {
  std::vector<std::string> const items = Utils::ParseInstructions(args);
  if (items.size() != 1) return 1;
  SmartPointer<Variant> value = Owned(SelectString(items[0], protocol, generation));
  if (!value) return 1;
  *result = value->ConvertTo<int>();
  return 0;
}

int StateMachine::EvalNot(std::string const& args, char const* protocol, int generation, Variant* result) {
  SmartPointer<Variant> value = Owned(SelectString(args, protocol, generation));
  if (!value) return 1;
  *result = !value->ConvertTo<bool>();
  return 0;
}

int StateMachine::EvalSizeOf(std::string const& args, char const* protocol, int generation, Variant* result) {
  SmartPointer<Variant> value = Owned(SelectString(args, protocol, generation));
  if (!value) return 1;
  size_t size = 0;
  switch (value->GetType()) {
    case VariantType::String:
      size = value->ConvertTo<std::string>().size();
      break;
    case VariantType::Array: {
      SmartPointer<IEnumeration<IVariant*>> list;
      list.Attach(value->ConvertTo<IEnumeration<IVariant*>*>());
      // An array without an element list counts as empty.
      size = list ? static_cast<size_t>(list->GetCount()) : 0;
      break;
    }
    default:
      size = value->ConvertTo<std::vector<unsigned char>>().size();
      break;
  }
  *result = static_cast<unsigned int>(size);
  return 0;
}

int StateMachine::EvalHex2Int(std::string const& args, char const* protocol, int generation,
                              Variant* result) {
  SmartPointer<Variant> value = Owned(SelectString(args, protocol, generation));
  if (!value) return 1;
  if (value->GetType() != VariantType::String) return 0;
  // Read behind a "0x" of its own, so that a text with its own prefix, a sign or a blank
  // reads as 0.
  *result = static_cast<int>(Builtins::ReadHexadecimal("0x" + value->ConvertTo<std::string>()));
  return 0;
}

int StateMachine::EvalBcdToInt(std::string const& args, char const* protocol, int generation,
                               Variant* result) {
  std::vector<std::string> const items = Utils::ParseInstructions(args);
  if (items.size() != 1) return 1;
  SmartPointer<Variant> value = Owned(SelectString(items[0], protocol, generation));
  if (!value) return 1;
  *result = static_cast<unsigned int>(Utils::BcdToInt(value->ConvertTo<std::vector<unsigned char>>()));
  return 0;
}

}  // namespace Corvantis::Framework::Kernel
