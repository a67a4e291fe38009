/*
 * Evaluates calls of the array, byte and text cutting functions and compares what they give. SetUp
 * fills the machine's variables before each test, and the tables then pair an expression with an
 * expected number and an expected type and text. Where the expected text is the expression itself,
 * the call gave no value, and the number separates a missing variable from, for example, an index
 * out of range. The last checks are for calls that throw instead.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/tests/builtins_testing.h"

namespace Corvantis::Framework::Kernel {
namespace {

using BuiltinsTesting::BuiltinCase;
using BuiltinsTesting::BuiltinsTest;

// SetUp does not call the base class's, so machine has to exist before it runs.
class ArrayFunctions : public BuiltinsTest {
 protected:
  void SetUp() override {
    // Parse turns the text into an array of Int32 items; passing it to the constructor would give
    // a String.
    SmartPointer<Variant> list;
    list.Attach(new Variant());
    list->Parse("{10, 20, 30}");
    // A fatal failure in SetUp keeps the test body from running without its list.
    ASSERT_TRUE(machine->SetVariable("?list", list));
    Local("pair", Variant(std::vector<unsigned char>{1, 255}));
    // The byte at position p is p + 1, so a result shows which positions were cut: start 2 gives
    // 3, 4, 5.
    Local("b", Variant(std::vector<unsigned char>{1, 2, 3, 4, 5}));
    Local("s", Variant("abcde"));
    Local("x", Variant(7));
  }
};

// MakeArray keeps the items' types, whereas append flattens them to bytes: 1 takes one byte, 300
// takes four (0, 0, 1, 44).
TEST_F(ArrayFunctions, MakeArrayAppendAndGet) {
  BuiltinCase const cases[] = {
      {"<MakeArray:>", 0, "Array{}"},
      {"<MakeArray:1, \"a\", ?x, {2, 3}>", 0,
       "Array{Int32 1, String \"a\", Int32 7, Array{Int32 2, Int32 3}}"},
      {"<MakeArray:1,?missing>", 1, "String \"<MakeArray:1,?missing>\""},
      {"<append:>", 0, "ByteVector{}"},
      {"<Append:1,\"ABCD\",300,?pair>", 0, "ByteVector{1, 65, 66, 67, 68, 0, 0, 1, 44, 1, 255}"},
      {"<append:1,?missing>", 1, "String \"<append:1,?missing>\""},
      {"<get:?list,1>", 0, "Int32 20"},
      {"<get:?list,<inc:1>>", 0, "Int32 30"},
      {"<get:?list,3>", 0, "String \"<get:?list,3>\""},
      {"<get:?list,-1>", 0, "String \"<get:?list,-1>\""},
      {"<get:?pair,1>", 0, "Int32 255"},
      {"<get:?pair,2>", 0, "String \"<get:?pair,2>\""},
      {"<get:300,3>", 0, "Int32 44"},  // the bytes of a number
      {"<get:?list>", 1, "String \"<get:?list>\""},
      {"<get:?list,1,2>", 1, "String \"<get:?list,1,2>\""},
      {"<get:?missing,0>", 1, "String \"<get:?missing,0>\""},
  };
  for (BuiltinCase const& c : cases) Expect(c);
}

// With "any" the last number is cut from the end: 1,any,1 leaves 5 - 1 - 1 = 3 bytes. With "*" it
// counts from the end, and a count equal to the size gives no bytes.
TEST_F(ArrayFunctions, CopyCutsTheBytesInsideTheirBounds) {
  BuiltinCase const cases[] = {
      {"<copy:?b,0>", 0, "ByteVector{1, 2, 3, 4, 5}"},
      {"<copy:?b,2>", 0, "ByteVector{3, 4, 5}"},
      {"<copy:?b,5>", 0, "ByteVector{}"},
      {"<copy:?b,x>", 0, "ByteVector{1, 2, 3, 4, 5}"},  // not a number: 0
      {"<copy:?b,-1>", 0, "ByteVector{}"},
      {"<copy:?b,*,2>", 0, "ByteVector{4, 5}"},
      {"<copy:?b,*,5>", 0, "ByteVector{}"},
      {"<copy:?b,*,0>", 0, "ByteVector{}"},
      {"<copy:?b,1,2>", 0, "ByteVector{2, 3}"},
      {"<copy:?b,1,0>", 0, "ByteVector{}"},
      {"<copy:?b,3,9>", 0, "ByteVector{4, 5}"},  // cut at the end
      {"<copy:?b,9,1>", 0, "ByteVector{}"},
      {"<copy:?b,-1,2>", 0, "ByteVector{}"},
      {"<copy:?b,1,any,1>", 0, "ByteVector{2, 3, 4}"},
      {"<copy:?b,2,any,3>", 0, "ByteVector{}"},
      {"<copy:?b,-1,any,2>", 0, "ByteVector{}"},  // the start is a large number, not a step back
      {"<copy:?b,2,any,-1>", 0, "ByteVector{}"},
      {"<copy:\"abcd\",1>", 0, "ByteVector{98, 99, 100}"},
      {"<copy:?b>", 0, "String \"<copy:?b>\""},
      {"<copy:?b,1,2,3,4>", 0, "String \"<copy:?b,1,2,3,4>\""},
      {"<copy:?missing,1>", 1, "String \"<copy:?missing,1>\""},
  };
  for (BuiltinCase const& c : cases) Expect(c);
}

// Unlike copy, "*" with the full length 5 gives the whole text, and 6 gives an empty one.
TEST_F(ArrayFunctions, SubstrCutsTheText) {
  BuiltinCase const cases[] = {
      {"<substr:?s,0>", 0, "String \"abcde\""},
      {"<substr:?s,2>", 0, "String \"cde\""},
      {"<substr:?s,5>", 0, "String \"\""},
      {"<substr:?s,x>", 0, "String \"abcde\""},
      {"<substr:?s,*,2>", 0, "String \"de\""},
      {"<substr:?s,*,5>", 0, "String \"abcde\""},
      {"<substr:?s,*,6>", 0, "String \"\""},
      {"<substr:?s,*,0>", 0, "String \"\""},
      {"<substr:?s,%,2>", 0, "String \"de\""},
      {"<substr:?s,%,0>", 0, "String \"\""},
      {"<substr:?s,%,5>", 0, "String \"abcde\""},
      {"<substr:?s,1,2>", 0, "String \"bc\""},
      {"<substr:?s,4,9>", 0, "String \"e\""},
      {"<substr:?s,5,1>", 0, "String \"\""},
      {"<substr:?s,9,1>", 0, "String \"\""},
      {"<substr:?s,1,any,1>", 0, "String \"bcd\""},
      {"<substr:?s,2,any,4>", 0, "String \"cde\""},  // past the end: the rest from start
      {"<substr:?s,5,any,0>", 0, "String \"\""},
      {"<substr:?x,0>", 0, "String \"7\""},
      {"<substr:?s>", 0, "String \"<substr:?s>\""},
      {"<substr:?s,1,2,3,4>", 0, "String \"<substr:?s,1,2,3,4>\""},
      {"<substr:?missing,1>", 1, "String \"<substr:?missing,1>\""},
  };
  for (BuiltinCase const& c : cases) Expect(c);
  // Counts that the text does not have are the string library's range error.
  EXPECT_THROW(Evaluate("<substr:?s,%,6>"), std::out_of_range);
  // Start 6 lies past the length 5 and throws, while start 5, just at the end, gave an empty text
  // in the table.
  EXPECT_THROW(Evaluate("<substr:?s,6,any,0>"), std::out_of_range);
  // As an unsigned position, -1 is far past the end. The same start in copy gives an empty vector.
  EXPECT_THROW(Evaluate("<substr:?s,-1,any,0>"), std::out_of_range);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
