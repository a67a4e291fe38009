/*
 * Evaluates the functions that turn values into bytes, hexadecimal text and maps of bytes, and
 * compares type and content. Each test walks a table of expressions against the machine that the
 * base fixture holds, with one variable of hexadecimal text set beforehand. The cases show that
 * the type of an operand decides the result, so quoted and unquoted digits differ.
 */
#include <gtest/gtest.h>

#include "kernel/core/exceptions.h"
#include "kernel/tests/builtins_testing.h"

namespace Corvantis::Framework::Kernel {
namespace {

using BuiltinsTesting::BuiltinCase;
using BuiltinsTesting::BuiltinsTest;

// The variable x is not set here, so rows with ?x show an operand without a value.
class ByteFunctions : public BuiltinsTest {
 protected:
  void SetUp() override { Local("h", Variant("0A0B")); }
};

// Hexadecimal text is read in pairs of digits of either case: "1234" gives 0x12 and 0x34, that is
// 18 and 52. An odd count, a foreign letter or a 0x prefix gives an empty vector, not an
// unresolved call. GetBytes writes an Int32 as four bytes, highest first.
TEST_F(ByteFunctions, MakeByteVectorAndGetBytes) {
  BuiltinCase const cases[] = {
      {"<MakeByteVector:0a0B>", 0, "ByteVector{10, 11}"},
      {"<MakeByteVector:?h>", 0, "ByteVector{10, 11}"},
      {"<MakeByteVector:\"1234\">", 0, "ByteVector{18, 52}"},
      {"<MakeByteVector:ABC>", 0, "ByteVector{}"},
      {"<MakeByteVector:0G>", 0, "ByteVector{}"},
      {"<MakeByteVector:\"0x0A\">", 0, "ByteVector{}"},
      {"<MakeByteVector:\"\">", 0, "ByteVector{}"},
      {"<MakeByteVector:1234>", 0, "String \"<MakeByteVector:1234>\""},  // an Int32, not text
      {"<MakeByteVector:>", 0, "String \"<MakeByteVector:>\""},          // Empty
      {"<MakeByteVector:?x>", 1, "String \"<MakeByteVector:?x>\""},
      {"<GetBytes:12>", 0, "ByteVector{0, 0, 0, 12}"},
      {"<GetBytes:-1>", 0, "ByteVector{255, 255, 255, 255}"},
      {"<GetBytes:AB>", 0, "ByteVector{65, 66}"},
      {"<GetBytes:a,b>", 0, "ByteVector{97, 44, 98}"},  // one value, comma included
      {"<GetBytes:True>", 0, "ByteVector{}"},
      {"<GetBytes:<MakeByteVector:0a0B>>", 0, "ByteVector{}"},
      {"<GetBytes:?x>", 1, "String \"<GetBytes:?x>\""},
  };
  for (BuiltinCase const& c : cases) Expect(c);
}

// Numbers from 0 to 255 take one byte, two digits; 256 takes four. Here -1 is a single FF,
// although GetBytes gives it four bytes.
TEST_F(ByteFunctions, ToHexWritesTheByteFormOfEachItem) {
  BuiltinCase const cases[] = {
      {"<ToHex:>", 0, "String \"\""},
      {"<ToHex:1,2>", 0, "String \"0102\""},
      {"<ToHex:255>", 0, "String \"FF\""},
      {"<ToHex:256>", 0, "String \"00000100\""},
      {"<ToHex:-1>", 0, "String \"FF\""},
      {"<ToHex:abcd>", 0, "String \"61626364\""},
      {"<ToHex:0A0B>", 0, "String \"30413042\""},  // text, not hexadecimal input
      {"<ToHex:<MakeByteVector:?h>>", 0, "String \"0A0B\""},
      {"<ToHex:1,?x>", 1, "String \"<ToHex:1,?x>\""},
  };
  for (BuiltinCase const& c : cases) Expect(c);
  // Quoted digits are a String, but 300 is not written as character codes the way abcd is; the
  // exception leaves Evaluate.
  EXPECT_THROW(Evaluate("<ToHex:\"300\">"), BadCastException);
}

// The result is one flat array, key then value. Brackets mark hexadecimal text, so [0A0B] gives 10
// and 11, while a plain 258 gives its four number bytes, 0, 0, 1, 2. An item with an empty key,
// such as =5, is dropped.
TEST_F(ByteFunctions, MakeByteVectorMapAlternatesKeysAndBytes) {
  BuiltinCase const cases[] = {
      {"<MakeByteVectorMap:p=[0A0B],n=258>", 0,
       "Array{String \"p\", ByteVector{10, 11}, String \"n\", ByteVector{0, 0, 1, 2}}"},
      {"<MakeByteVectorMap:=5,a=1>", 0, "Array{String \"a\", ByteVector{0, 0, 0, 1}}"},
      // Square brackets do not group: the comma inside them splits the items.
      {"<MakeByteVectorMap:a=[01,b=02]>", 0,
       "Array{String \"a\", ByteVector{91, 48, 49}, String \"b\", ByteVector{48, 50, 93}}"},
      {"<MakeByteVectorMap:a=[ABC]>", 0, "Array{String \"a\", ByteVector{}}"},
      {"<MakeByteVectorMap:a=[01]>", 0, "Array{String \"a\", ByteVector{1}}"},  // the text, not the Int32
      {"<MakeByteVectorMap:a=[?h]>", 0, "Array{String \"a\", ByteVector{10, 11}}"},
      {"<MakeByteVectorMap:a=True>", 0, "Array{String \"a\", Boolean True}"},
      {"<MakeByteVectorMap:a=xy>", 0, "Array{String \"a\", ByteVector{120, 121}}"},
      {"<MakeByteVectorMap:>", 0, "Array{}"},
      // A pair whose key or value gives no value is left out whole.
      {"<MakeByteVectorMap:?x=1,b=2>", 0, "Array{String \"b\", ByteVector{0, 0, 0, 2}}"},
      {"<MakeByteVectorMap:a=?x,b=2>", 0, "Array{String \"b\", ByteVector{0, 0, 0, 2}}"},
      {"<MakeByteVectorMap:a=[?x],b=2>", 0, "Array{String \"b\", ByteVector{0, 0, 0, 2}}"},
      // Without "=", the item is both the key and the value.
      {"<MakeByteVectorMap:k>", 0, "Array{String \"k\", ByteVector{107}}"},
  };
  for (BuiltinCase const& c : cases) Expect(c);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
