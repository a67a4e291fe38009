#include <gtest/gtest.h>

#include "kernel/core/exceptions.h"
#include "kernel/tests/builtins_testing.h"

namespace Corvantis::Framework::Kernel {
namespace {

using BuiltinsTesting::BuiltinCase;
using BuiltinsTesting::BuiltinsTest;

class NumberFunctions : public BuiltinsTest {
 protected:
  void SetUp() override {
    Local("n", Variant(10));
    Register('A', Variant(3));
  }
};

TEST_F(NumberFunctions, IntegerOperatorsWrapAtThirtyTwoBits) {
  BuiltinCase const cases[] = {
      {"<inc:5>", 0, "Int32 6"},
      {"<inc:5,3>", 0, "Int32 8"},
      {"<inc:2147483647>", 0, "Int32 -2147483648"},
      {"<inc:0x10>", 0, "Int32 1"},  // in place, 0x10 stays text and reads as 0
      {"<inc:5,x>", 0, "Int32 5"},
      {"<inc:?n,?n>", 0, "Int32 10"},  // the count is never evaluated
      {"<dec:5>", 0, "Int32 4"},
      {"<dec:5,0>", 0, "Int32 5"},
      {"<dec:?n,$A>", 0, "Int32 7"},  // a count that reads as 0 is evaluated
      {"<dec:5,2,9>", 0, "Int32 3"},
      {"<dec:-2147483648>", 0, "Int32 2147483647"},
      {"<mul:7>", 0, "Int32 7"},
      {"<mul:7,-3>", 0, "Int32 -21"},
      {"<mul:65536,65536>", 0, "Int32 0"},
      {"<mul:-2147483648,-1>", 0, "Int32 -2147483648"},
      {"<mod:-7,3>", 0, "Int32 -1"},
      {"<mod:7,-3>", 0, "Int32 1"},
      {"<mod:-2147483648,-1>", 0, "Int32 0"},
      {"<lhs:1,31>", 0, "Int32 -2147483648"},
      {"<lhs:1,32>", 0, "Int32 1"},
      {"<lhs:1,33>", 0, "Int32 2"},
      {"<lhs:3,-1>", 0, "Int32 -2147483648"},  // the count is taken modulo 32
      {"<rhs:-8,1>", 0, "Int32 -4"},
      {"<rhs:-1,31>", 0, "Int32 -1"},
      {"<rhs:1024,35>", 0, "Int32 128"},
      {"<Mask:300,255>", 0, "Int32 44"},
      {"<Mask:300,0xFF>", 0, "Int32 0"},
      {"<Mask:-1,99999999999>", 0, "Int32 2147483647"},  // the count clamps as a 32-bit strtol
  };
  for (BuiltinCase const& c : cases) Expect(c);
}

TEST_F(NumberFunctions, IntegerOperatorsWithoutOperandsOrDivisorGiveNoNumber) {
  BuiltinCase const cases[] = {
      // A left operand without value: inc, dec and mul give none, the others give what
      // the evaluation left.
      {"<inc:?x>", 1, "String \"?x\""},
      {"<dec:?x,1>", 1, "String \"?x\""},
      {"<mul:?x,2>", 1, "String \"?x\""},
      {"<mod:?x,2>", 0, "String \"?x\""},
      {"<lhs:?x,2>", 0, "String \"?x\""},
      // No item at all.
      {"<inc:>", 1, "String \"<inc:>\""},
      {"<mod:>", 1, "String \"<mod:>\""},
      {"<Mask:>", 1, "String \"<Mask:>\""},
      // No right operand where one is needed: the result stays as it came.
      {"<mod:5>", 0, "String \"<mod:5>\""},
      {"<lhs:5>", 0, "String \"<lhs:5>\""},
      {"<rhs:5>", 0, "String \"<rhs:5>\""},
      {"<Mask:5>", 0, "String \"<Mask:5>\""},
      // Division by zero has no value.
      {"<mod:5,0>", 1, "String \"<mod:5,0>\""},
      {"<mod:5,zero>", 1, "String \"<mod:5,zero>\""},
  };
  for (BuiltinCase const& c : cases) Expect(c);
}

TEST_F(NumberFunctions, ToIntNotAndSizeOf) {
  BuiltinCase const cases[] = {
      {"<ToInt:0x10>", 0, "Int32 16"},  // a literal: read by the value syntax
      {"<ToInt:\"12abc\">", 0, "Int32 12"},   {"<ToInt:True>", 0, "Int32 1"},
      {"<ToInt:?n>", 0, "Int32 10"},          {"<ToInt:1,2>", 1, "String \"<ToInt:1,2>\""},
      {"<ToInt:>", 1, "String \"<ToInt:>\""}, {"<ToInt:?x>", 1, "String \"<ToInt:?x>\""},
      {"<Not:True>", 0, "Boolean False"},     {"<Not:true>", 0, "Boolean True"},
      {"<Not:-5>", 0, "Boolean True"},        {"<Not:0>", 0, "Boolean True"},
      {"<Not:7>", 0, "Boolean False"},        {"<Not:>", 0, "Boolean True"},
      {"<Not:?x>", 1, "String \"<Not:?x>\""}, {"<sizeof:abc>", 0, "UInt32 3"},
      {"<sizeof:{1, 2, 3}>", 0, "UInt32 3"},  {"<sizeof:200>", 0, "UInt32 1"},
      {"<sizeof:-2>", 0, "UInt32 1"},         {"<sizeof:300>", 0, "UInt32 4"},
      {"<sizeof:9000000000>", 0, "UInt32 8"}, {"<sizeof:True>", 0, "UInt32 1"},
      {"<sizeof:>", 0, "UInt32 0"},           {"<sizeof:?x>", 1, "String \"<sizeof:?x>\""},
  };
  for (BuiltinCase const& c : cases) Expect(c);
}

TEST_F(NumberFunctions, HexToIntAndBcdToInt) {
  BuiltinCase const cases[] = {
      {"<HexToInt:1A>", 0, "Int32 26"},
      {"<HexToInt:ff>", 0, "Int32 255"},
      {"<HexToInt:1AZ>", 0, "Int32 26"},
      {"<HexToInt:FFFFFFFF>", 0, "Int32 -1"},
      {"<HexToInt:\"123456789\">", 0, "Int32 -1"},  // beyond 32 bits
      {"<HexToInt:\"10\">", 0, "Int32 16"},
      {"<HexToInt:\"0x1A\">", 0, "Int32 0"},  // its own prefix reads as 0
      {"<HexToInt:\" 1A\">", 0, "Int32 0"},
      {"<HexToInt:\"-1\">", 0, "Int32 0"},
      {"<HexToInt:10>", 0, "String \"<HexToInt:10>\""},  // an Int32 literal: no text to read
      {"<HexToInt:0x1A>", 0, "String \"<HexToInt:0x1A>\""},
      {"<HexToInt:?x>", 1, "String \"<HexToInt:?x>\""},
      {"<BcdToInt:<MakeByteVector:\"1234\">>", 0, "UInt32 1234"},
      {"<BcdToInt:4660>", 0, "UInt32 1234"},  // 00 00 12 34
      {"<BcdToInt:<MakeByteVector:\"AB\">>", 0, "UInt32 111"},
      {"<BcdToInt:<MakeByteVector:\"9999999999\">>", 0, "UInt32 1410065407"},  // wraps
      {"<BcdToInt:\"\">", 0, "UInt32 0"},
      {"<BcdToInt:>", 1, "String \"<BcdToInt:>\""},
      {"<BcdToInt:1,2>", 1, "String \"<BcdToInt:1,2>\""},
      {"<BcdToInt:?x>", 1, "String \"<BcdToInt:?x>\""},
  };
  for (BuiltinCase const& c : cases) Expect(c);
}

TEST_F(NumberFunctions, ValuesWithoutAByteOrNumberFormThrow) {
  // A decimal text above 255 has no one-byte form.
  EXPECT_THROW(Evaluate("<BcdToInt:\"1234\">"), BadCastException);
  // A time point of today does not fit in 32 bits of milliseconds.
  EXPECT_THROW(Evaluate("<ToInt:<GetNow:>>"), BadCastException);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
