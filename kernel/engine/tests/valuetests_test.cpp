// The value tests of Receive and Verify sections, each family as a table of test texts and
// values under test.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "kernel/core/enumeration.h"
#include "kernel/core/variant.h"
#include "kernel/engine/machinecontext.h"
#include "kernel/engine/statemachine.h"
#include "kernel/expressions/rangetest.h"
#include "kernel/tests/engine_testing.h"
#include "kernel/tests/variantmakers.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace EngineTesting;
using Testing::HeldValue;
using Testing::TextValue;

SmartPointer<IVariant> Int(int number) {
  return HeldValue(Variant(number));
}
// Makes a value that holds a byte vector. The StartsWith table needs it beside Ints because the
// two store numbers differently: here the bytes sit in the variant itself, there every element is
// a variant of its own.
SmartPointer<IVariant> BytesValue(std::vector<unsigned char> const& bytes) {
  return HeldValue(Variant(bytes));
}
// Wraps each number in its own variant before it joins the list, so the result is an array of
// variants. An empty vector gives an empty array, which the "{}" prefix case relies on.
SmartPointer<IVariant> Ints(std::vector<int> const& numbers) {
  ExportableEnumeration<IVariant> list;
  for (int number : numbers) {
    SmartPointer<IVariant> item = Int(number);
    list.Add(item);
  }
  return HeldValue(Variant(list));
}

// One row of a table: the test text as a machine description would write it, the value it is
// applied to, and the expected answer. The same text may stand in several rows with different
// values.
struct Case {
  char const* pattern;
  SmartPointer<IVariant> value;
  bool passes;
};

class ValueTestsTest : public ::testing::Test {
 protected:
  // Sets the variables that the tables refer to. ?b and ?missing are left unset on purpose: rows
  // that use them check what a reference without a value does, so defining either here would
  // change their meaning.
  void SetUp() override {
    machine.Attach(new StateMachine(fixture.reflection));
    machine->SetVariable("?a", Int(5));
    machine->SetVariable("?low", Int(10));
    machine->SetVariable("?bit", Int(3));
    machine->SetVariable("?prefix", BytesValue({1, 2}));
  }

  // Runs each row through the given check, which lets one table layout serve methods whose
  // parameters differ in number and order. A row passes only when the answer equals its passes
  // field, so a check that wrongly accepts is caught as well as one that wrongly refuses.
  void Expect(std::vector<Case> const& cases,
              std::function<bool(std::string const&, IVariant*)> const& test) {
    for (Case const& c : cases) {
      // The try stands inside the loop so that a throwing row is reported with its pattern and the
      // remaining rows still run. The value is converted to text only when the comparison fails,
      // since the streamed message is evaluated only then.
      try {
        EXPECT_EQ(test(c.pattern, c.value), c.passes)
            << c.pattern << " on " << Variant::ConvertTo<std::string>(c.value);
      } catch (std::exception const& error) {
        ADD_FAILURE() << c.pattern << " threw " << error.what();
      }
    }
  }

  // Declared before the machine because the machine is built from its reflection. Members are
  // destroyed in reverse order, so the machine's pointer goes first.
  EngineRegistry fixture;
  SmartPointer<StateMachine> machine;
};

// Items are compared with their type: the number 2 is in the list 1, 2, 3, but the text "2" is
// not. Quotes keep a comma inside one item, so "x, y" is a single choice. An empty list matches
// nothing, not even an empty value or an empty text.
TEST_F(ValueTestsTest, OneOf) {
  Expect(
      {
          {"<oneof: 1, 2, 3>", Int(2), true},
          {"<oneof: 1, 2, 3>", Int(4), false},
          {"<oneof: 1, 2, 3>", TextValue("2"), false},
          {"<oneof: \"x, y\", z>", TextValue("x, y"), true},
          {"<oneof: \"x, y\", z>", TextValue("z"), true},
          {"<oneof:>", HeldValue(Variant()), false},
          {"<oneof:>", TextValue(""), false},
          // A local variable is compared by its value; a missing one by its own text.
          {"<oneof: ?a, ?b>", Int(5), true},
          {"<oneof: ?a, ?b>", TextValue("?b"), true},
          {"<oneof: ?a, ?b>", TextValue("?a"), false},
          // The head is cut by its length: a blank before it shifts the items.
          {" <oneof: 1, 2>", Int(1), false},
          {" <oneof: 1, 2>", Int(2), true},
          {"<oneof", Int(1), false},
      },
      [&](std::string const& pattern, IVariant* value) {
        return machine->CheckOneOf(pattern, value, "", 1);
      });
}

// A square bracket includes its bound, a round one leaves it out, and ".." leaves that side open
// up to INT_MIN or INT_MAX. Unlike the oneof test, a text such as "3" is converted to a number
// first. Pairs are tried from the left and the first that holds the number ends the test: in "[1,
// 5], [7>" the number 3 passes before the broken pair is reached, while 8 runs into it and fails.
TEST_F(ValueTestsTest, Range) {
  Expect(
      {
          {"<range: [1, 5]>", Int(1), true},
          {"<range: [1, 5]>", Int(5), true},
          {"<range: [1, 5]>", Int(0), false},
          {"<range: [1, 5]>", Int(6), false},
          {"<range: (1, 5)>", Int(1), false},
          {"<range: (1, 5)>", Int(5), false},
          {"<range: (1, 5)>", Int(2), true},
          {"<range: [1, 5]>", TextValue("3"), true},
          {"<range: [10, ..]>", Int(10), true},
          {"<range: [10, ..]>", Int(INT_MAX), true},
          {"<range: [10, ..]>", Int(9), false},
          {"<range: [.., 0)>", Int(INT_MIN), true},
          {"<range: [.., 0)>", Int(0), false},
          {"<range: [1, 5], [10, 20]>", Int(12), true},
          {"<range: [1, 5], [10, 20]>", Int(7), false},
          // Bounds may be references.
          {"<range: [?low, ..]>", Int(10), true},
          {"<range: [?low, ..]>", Int(9), false},
          // Malformed pairs fail the test, even when a later pair holds the number.
          {"<range: 1, 5>", Int(3), false},
          {"<range: 1, 5], [2, 4]>", Int(3), false},
          {"<range: [1]>", Int(1), false},
          {"<range: [1, 5], [7>", Int(3), true},
          {"<range: [1, 5], [7>", Int(8), false},
          {"<range: [1,,5]>", Int(1), false},
          {"<range: [1,5],,>", Int(9), false},
          {"<range:>", Int(0), false},
          {"<r", Int(0), false},
      },
      [&](std::string const& pattern, IVariant* value) { return machine->CheckRange(pattern, value); });
}

// Checks a single pair below the level of the test text, where the bounds arrive with their
// brackets still attached. The three-way result lets a caller tell a number outside the range from
// a pair it cannot read.
TEST_F(ValueTestsTest, RangePairs) {
  struct Pair {
    int number;
    char const* low;
    char const* high;
    // 0 means inside, 1 outside and 2 a malformed pair. So 5 against "[1" and "5)" gives 1, while
    // 3 against "1" and "5]" gives 2 because the opening bracket is missing, although 3 lies
    // between the bounds.
    int result;
  } const pairs[] = {
      {1, "[1", "5]", 0},   {1, "(1", "5]", 1}, {5, "[1", "5)", 1},    {6, "[1", "5]", 1},
      {0, "[..", "..]", 0}, {3, "1", "5]", 2},  {3, "[1", "5", 2},     {3, "", "5]", 2},
      {3, "[1", "", 2},     {3, "{1", "5}", 2}, {-7, "[-9", "-7]", 0},
  };
  MachineContext context(*machine, "", 1);
  for (Pair const& p : pairs)
    EXPECT_EQ(Expressions::CheckRange(p.number, p.low, p.high, context), p.result)
        << p.number << " " << p.low << p.high;
}

// Bits are counted from 1 at the low end, so bit 32 is the sign bit: the one bit set in INT_MIN
// and the one clear in INT_MAX. The value -1 has all its bits set, so its failing rows show that
// the numbers 0 and -1 are refused and not mapped to some bit.
TEST_F(ValueTestsTest, Bit) {
  // 5 has the bits 1 and 3 set.
  Expect(
      {
          {"<CheckBit: 1, 1>", Int(5), true},
          {"<CheckBit: 2, 0>", Int(5), true},
          {"<CheckBit: 2, 1>", Int(5), false},
          {"<CheckBit: 3, 0>", Int(5), false},
          {"<CheckBit: ?bit, 1>", Int(5), true},
          // Only the exact state "0" asks for a clear bit.
          {"<CheckBit: 1, 00>", Int(5), true},
          {"<CheckBit: 2, 00>", Int(5), false},
          {"<CheckBit: 32, 1>", Int(INT_MIN), true},
          {"<CheckBit: 32, 0>", Int(INT_MAX), true},
          {"<CheckBit: 3>", Int(5), false},
          {"<CheckBit: 1, 1, 1>", Int(5), false},
          // Numbers that name no bit of 32 fail, whatever the state asks for.
          {"<CheckBit: 0, 0>", Int(5), false},
          {"<CheckBit: 0, 1>", Int(-1), false},
          {"<CheckBit: 33, 0>", Int(5), false},
          {"<CheckBit: -1, 1>", Int(-1), false},
          {"<CheckBit", Int(5), false},
      },
      [&](std::string const& pattern, IVariant* value) { return machine->CheckBit(value, pattern); });
}

// The prefix must be of the same kind as the value: text for text, bytes for bytes, array for
// array. Case counts, an empty prefix fits an empty value too, and a prefix longer than the value
// fails. A brace directly behind the colon starts an array.
TEST_F(ValueTestsTest, StartsWith) {
  Expect(
      {
          {"<StartsWith: \"ab\">", TextValue("abc"), true},
          {"<StartsWith: ab>", TextValue("abc"), true},
          {"<StartsWith: ab>", TextValue("a"), false},
          {"<StartsWith: AB>", TextValue("abc"), false},
          {"<StartsWith: \"a, b\">", TextValue("a, bc"), true},
          {"<StartsWith:>", TextValue("abc"), true},
          {"<StartsWith:>", TextValue(""), true},
          {"<StartsWith: ?prefix>", BytesValue({1, 2, 3}), true},
          {"<StartsWith: ?prefix>", BytesValue({1}), false},
          {"<StartsWith: ?prefix>", BytesValue({2, 1}), false},
          {"<StartsWith:{1, 2}>", Ints({1, 2, 3}), true},
          {"<StartsWith:{1, 3}>", Ints({1, 2, 3}), false},
          {"<StartsWith:{1, 2, 3, 4}>", Ints({1, 2, 3}), false},
          {"<StartsWith:{}>", Ints({}), true},
          // A reference without a value, and a value of another type, fail.
          {"<StartsWith: ?missing>", TextValue("abc"), false},
          {"<StartsWith: 1>", Int(12), false},
          {"<Starts", TextValue("abc"), false},
      },
      [&](std::string const& pattern, IVariant* value) {
        return machine->CheckStartsWith(pattern, value, "", 1);
      });
}

// These cases stand outside the tables because Expect would report an exception as a failure. Here
// the exception is the wanted outcome, as distinct from the false that a mere mismatch gives.
TEST_F(ValueTestsTest, ValuesWithoutTheConversionATestNeedsThrow) {
  // An object variant around a null pointer: it has a type but offers no number, whereas the text
  // "3" in the Range table could be converted.
  SmartPointer<IVariant> object = HeldValue(Variant(static_cast<IExportable*>(nullptr)));
  EXPECT_THROW(machine->CheckRange("<range: [1, 5]>", object), BadCastException);
  EXPECT_THROW(machine->CheckBit(object, "<CheckBit: 1, 1>"), BadCastException);
  // A brace list after a blank is a text, which gives no array to compare with.
  EXPECT_THROW(machine->CheckStartsWith("<StartsWith: {1}>", Ints({1}), "", 1), BadCastException);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
