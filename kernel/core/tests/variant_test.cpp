/*
 * Checks the value type that stores one of several kinds of data behind a shared,
 * reference-counted holder. The first tests cover construction, holder sharing, assignment and the
 * ownership of lists and objects, comparing holder addresses and object counts to see what was
 * copied and what was shared. The equality tests then run pairs of values through IsEqual, where
 * the types of both sides and sometimes their order choose the rule. Makers build the values of
 * each pair afresh, and the last test fixes the display names of the type codes.
 */
#include "kernel/core/variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "kernel/tests/probe.h"
#include "kernel/tests/variantmakers.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::Probe;
using TimePoint = std::chrono::system_clock::time_point;
using Bytes = std::vector<unsigned char>;

TEST(Variant, ConstructorsGiveTheirTypes) {
  // The test owns the reference that comes with new and gives it up at the end; the value in the
  // table holds one of its own.
  Probe* probe = new Probe();
  ExportableEnumeration<IVariant> list;
  struct {
    Variant value;
    VariantType type;
  } const cases[] = {
      {Variant(), VariantType::Empty},
      {Variant(1), VariantType::Int32},
      {Variant(1u), VariantType::UInt32},
      {Variant(1LL), VariantType::Int64},
      {Variant(true), VariantType::Boolean},
      {Variant("text"), VariantType::String},
      {Variant(std::string("text")), VariantType::String},
      {Variant(TimePoint()), VariantType::TimePoint},
      {Variant(Bytes{1}), VariantType::ByteVector},
      {Variant(static_cast<IExportable*>(probe)), VariantType::Exportable},
      {Variant(list), VariantType::Array},
      {Variant(std::vector<IVariant*>{}), VariantType::Array},
      {Variant(std::set<std::string>{"a"}), VariantType::Array},
      {Variant(std::list<std::string>{"a"}), VariantType::Array},
  };
  for (auto const& c : cases) EXPECT_EQ(c.value.GetType(), c.type) << std::to_string(c.type);
  probe->Release();
}

// Equal holder addresses mean that no value was copied. Empty has a single holder, and true and
// false have one each, so these values can be made without a new holder.
TEST(Variant, ValuesShareTheirHolders) {
  Variant first;
  Variant second;
  EXPECT_EQ(first.GetHolder(), second.GetHolder());
  // Both temporaries live until the comparison is done, so equal addresses cannot come from memory
  // that was freed and used again.
  EXPECT_EQ(Variant(true).GetHolder(), Variant(true).GetHolder());
  EXPECT_NE(Variant(true).GetHolder(), Variant(false).GetHolder());

  Variant number(5);
  EXPECT_EQ(Variant(number).GetHolder(), number.GetHolder());
  EXPECT_EQ(Variant(static_cast<IVariant*>(&number)).GetHolder(), number.GetHolder());

  // A time point is the one value whose copy gets a holder of its own.
  Variant time(TimePoint(std::chrono::seconds(1)));
  Variant timeCopy(time);
  EXPECT_NE(timeCopy.GetHolder(), time.GetHolder());
  // Converted to a number, a time point counts milliseconds since the epoch: 1 second reads as
  // 1000.
  EXPECT_EQ(timeCopy.ConvertTo<long long>(), 1000);

  Variant::IValueHolder* empty = first.GetHolder();
  // Clearing leads back to the shared Empty holder, both from an Empty value and from a number.
  first.Clear();
  EXPECT_EQ(first.GetHolder(), empty);
  number.Clear();
  EXPECT_EQ(number.GetHolder(), empty);
}

TEST(Variant, AssignmentsReplaceTheValue) {
  // One variable goes through all the cases, so each assignment also has to let go of the value
  // the case before it left.
  Variant v;
  struct {
    std::function<void(Variant&)> assign;
    VariantType type;
    std::string text;
  } const cases[] = {
      {[](Variant& x) { x = 5; }, VariantType::Int32, "5"},
      {[](Variant& x) { x = 5u; }, VariantType::UInt32, "5"},
      {[](Variant& x) { x = 5LL; }, VariantType::Int64, "5"},
      {[](Variant& x) { x = true; }, VariantType::Boolean, "True"},
      {[](Variant& x) { x = "s"; }, VariantType::String, "s"},
      {[](Variant& x) { x = std::string("t"); }, VariantType::String, "t"},
      {[](Variant& x) {
         x = Bytes{1, 2};
       },
       VariantType::ByteVector, "{1, 2}"},
      {[](Variant& x) { x = TimePoint(); }, VariantType::TimePoint,
       Variant(TimePoint()).ConvertTo<std::string>()},
      {[](Variant& x) { x = ExportableEnumeration<IVariant>(); }, VariantType::Array, "{}"},
      {[](Variant& x) { x.SetExportableValue(nullptr); }, VariantType::Exportable, "null"},
      {[](Variant& x) { x = static_cast<IVariant const*>(nullptr); }, VariantType::Empty, ""},
      {[](Variant& x) { x = Variant(9); }, VariantType::Int32, "9"},
      {[](Variant& x) {
         Variant other("o");
         x = static_cast<IVariant const*>(&other);
       },
       VariantType::String, "o"},
  };
  for (auto const& c : cases) {
    c.assign(v);
    EXPECT_EQ(v.GetType(), c.type) << c.text;
    EXPECT_EQ(v.ConvertTo<std::string>(), c.text);
  }

  // Assigning a value to itself keeps it.
  v = 7;
  // Were the old holder released before the new one is taken, assigning a value to itself could
  // destroy the very holder it is about to keep.
  v = v;
  v = static_cast<IVariant const*>(&v);
  EXPECT_EQ(v.ConvertTo<int>(), 7);

  // A null text is refused and the old value stays.
  EXPECT_THROW(v = static_cast<char const*>(nullptr), std::logic_error);
  EXPECT_EQ(v.ConvertTo<int>(), 7);
}

// The array gets element objects of its own, but each of them shares the holder of the element it
// came from. Replacing a value in the source therefore does not reach the array, while no stored
// data is duplicated.
TEST(Variant, ArrayConstructorsCopyOneLevelDeep) {
  Variant element(3);
  ExportableEnumeration<IVariant> source;
  source.Add(&element);
  Variant array(static_cast<IEnumeration<IVariant*>*>(&source));

  SmartPointer<IEnumeration<IVariant*>> items;
  // The conversion hands the caller a reference, so Attach takes it over without adding another;
  // GetItem below works the same way.
  items.Attach(array.ConvertTo<IEnumeration<IVariant*>*>());
  ASSERT_EQ(items->GetCount(), 1);
  SmartPointer<IVariant> copy;
  copy.Attach(items->GetItem(0));
  EXPECT_NE(copy.operator->(), static_cast<IVariant*>(&element));
  EXPECT_EQ(static_cast<Variant*>(copy.operator->())->GetHolder(), element.GetHolder());

  Variant fromValues(std::vector<IVariant*>{&element, nullptr});
  // A null element becomes one that prints as nothing, which leaves the blank after the comma.
  EXPECT_EQ(fromValues.ConvertTo<std::string>(), "{3, }");
  // The set gives its texts sorted, while the list below keeps the order of insertion.
  EXPECT_EQ(Variant(std::set<std::string>{"b", "a"}).ConvertTo<std::string>(), "{a, b}");
  EXPECT_EQ(Variant(std::list<std::string>{"b", "a"}).ConvertTo<std::string>(), "{b, a}");
  source.Clear();
}

TEST(Variant, ExportableValuesHoldAReference) {
  int before = Probe::alive;
  Probe* probe = new Probe();
  {
    Variant value(static_cast<IExportable*>(probe));
    // One reference is the test's and the other belongs to the value.
    EXPECT_EQ(probe->Count(), 2);
    Variant copy(value);
    EXPECT_EQ(probe->Count(), 2);  // the copy shares the holder
    // From here the holder shared by both values keeps the object alive, and it must go when the
    // second of them leaves the scope.
    probe->Release();
  }
  EXPECT_EQ(Probe::alive, before);
}

// Builds a fresh value for one side of a comparison.
using Maker = Testing::VariantMaker;
using Testing::ArrayOf;
using Testing::NestedArrayOf;
using Testing::Of;
using Testing::TimeOf;

// An Array of Int32 values.
Maker Int32Array(std::vector<int> numbers) {
  std::vector<Maker> items;
  for (int number : numbers) items.push_back(Of(number));
  return ArrayOf(items);
}

// Holds makers instead of values, so that a pair exists just while its case runs. When throws is
// set, it is the exception text to expect and expected is not read.
struct EqualityCase {
  char const* name;
  Maker a;
  Maker b;
  bool expected;
  char const* throws = nullptr;
};

TEST(VariantIsEqual, ComparesByTheRulesOfTheTwoTypes) {
  // Static because the maker below captures nothing and could not reach a local variable.
  static Probe* probe = new Probe();
  Maker const empty = [] {
    SmartPointer<Variant> v;
    v.Create();
    return v;
  };
  // Each call wraps the same object in a new Variant, so two results have separate holders but
  // must still compare equal.
  Maker const object = [] { return Of(static_cast<IExportable*>(probe))(); };
  // The order of the sides can matter. Int32 -1 equals UInt32 4294967295, the same 32 bits, but
  // with Int64 -1 on the right the comparison throws, because that number does not fit an unsigned
  // int. Int64 4294967301 is 2^32 + 5 and differs from Int32 5, although its low 32 bits are 5.
  EqualityCase const cases[] = {
      {"Empty, Empty", empty, empty, true},
      {"true, true", Of(true), Of(true), true},
      {"true, false", Of(true), Of(false), false},
      {"Int32 5, Int32 5", Of(5), Of(5), true},
      {"Int32 5, Int32 6", Of(5), Of(6), false},
      {"Int32 5, Int64 5", Of(5), Of(5LL), true},
      {"Int32 -1, UInt32 max", Of(-1), Of(4294967295u), true},
      {"Int64 5, Int32 5", Of(5LL), Of(5), true},
      {"Int64 4294967301, Int32 5", Of(4294967301LL), Of(5), false},
      {"Int64 3000000000, UInt32 3000000000", Of(3000000000LL), Of(3000000000u), true},
      {"UInt32 3000000000, Int64 3000000000", Of(3000000000u), Of(3000000000LL), true},
      {"UInt32 max, Int32 -1", Of(4294967295u), Of(-1), true},
      {"UInt32 1, UInt32 1", Of(1u), Of(1u), true},
      {"Int64 1, Int64 2", Of(1LL), Of(2LL), false},
      {"Int32 -1, Int64 -1", Of(-1), Of(-1LL), false, "value out of unsigned int range"},
      {"String 1, Int32 1", Of("1"), Of(1), false},
      {"Int32 1, String 1", Of(1), Of("1"), false},
      {"String a, String a", Of("a"), Of(std::string("a")), true},
      {"texts equal up to a zero byte", Of(std::string("a\0b", 3)), Of(std::string("a\0c", 3)), true},
      {"Int32 1500, TimePoint", Of(1500), TimeOf(std::chrono::milliseconds(1500)), true},
      {"TimePoint, Int64 1500", TimeOf(std::chrono::milliseconds(1500)), Of(1500LL), true},
      {"TimePoint, TimePoint", TimeOf(std::chrono::milliseconds(7)), TimeOf(std::chrono::milliseconds(7)),
       true},
      {"TimePoint, UInt32", TimeOf(std::chrono::milliseconds(7)), Of(7u), false},
      {"Int64 1500, TimePoint", Of(1500LL), TimeOf(std::chrono::milliseconds(1500)), true},
      {"equal Arrays", Int32Array({1, 2}), Int32Array({1, 2}), true},
      {"Arrays in another order", Int32Array({1, 2}), Int32Array({2, 1}), false},
      {"Arrays of other lengths", Int32Array({1}), Int32Array({1, 1}), false},
      {"nested Arrays, equal", ArrayOf({Int32Array({1, 2}), Of(3)}), ArrayOf({Int32Array({1, 2}), Of(3)}),
       true},
      {"nested Arrays, the item after the inner one differs", ArrayOf({Int32Array({1, 2}), Of(3)}),
       ArrayOf({Int32Array({1, 2}), Of(4)}), false},
      {"nested Arrays, the inner ones differ", ArrayOf({Int32Array({1, 2}), Of(3)}),
       ArrayOf({Int32Array({1, 5}), Of(3)}), false},
      {"an inner Array, the bytes it converts to", ArrayOf({Int32Array({1, 2})}), ArrayOf({Of(Bytes{1, 2})}),
       true},
      // Deeper than a recursion could go on the test's stack.
      {"Arrays 100,000 levels deep, equal", NestedArrayOf(100000, Of(1)), NestedArrayOf(100000, Of(1)), true},
      {"Arrays 100,000 levels deep, other innermost items", NestedArrayOf(100000, Of(1)),
       NestedArrayOf(100000, Of(2)), false},
      {"Arrays 100,000 and 99,999 levels deep", NestedArrayOf(100000, Of(1)), NestedArrayOf(99999, Of(1)),
       false},
      {"Array, bytes", Int32Array({1, 255}), Of(Bytes{1, 255}), true},
      {"bytes, Array", Of(Bytes{1, 2}), Int32Array({1, 3}), false},
      {"bytes, bytes", Of(Bytes{1, 2}), Of(Bytes{1, 2}), true},
      {"bytes, shorter bytes", Of(Bytes{1, 2}), Of(Bytes{1}), false},
      {"same object", object, object, true},
      {"objects and null", object, Of(static_cast<IExportable*>(nullptr)), false},
      {"Empty, Int32 0", empty, Of(0), false},
      {"Boolean, Int32", Of(true), Of(1), false},
  };
  for (EqualityCase const& c : cases) {
    SCOPED_TRACE(c.name);
    // Built here and released at the end of each pass, so the deeply nested arrays of one case are
    // gone before the next begins.
    SmartPointer<Variant> a = c.a();
    SmartPointer<Variant> b = c.b();
    if (!c.throws) {
      EXPECT_EQ(Variant::IsEqual(a, b), c.expected);
      continue;
    }
    try {
      Variant::IsEqual(a, b);
      // Reached when the comparison returns; an exception of another type passes the handler and
      // fails the test as well.
      ADD_FAILURE() << "nothing thrown";
    } catch (BadCastException const& e) {
      EXPECT_STREQ(e.what(), c.throws);
    }
  }
  // The makers in the table still name this object, so none of them may be called after this.
  probe->Release();
}

// A null pointer equals another null pointer but not an Empty value.
TEST(VariantIsEqual, NullsAndSharedHolders) {
  Variant empty;
  EXPECT_TRUE(Variant::IsEqual(nullptr, nullptr));
  EXPECT_FALSE(Variant::IsEqual(nullptr, &empty));
  EXPECT_FALSE(Variant::IsEqual(&empty, nullptr));
  EXPECT_TRUE(Variant::IsEqual(&empty, &empty));

  Variant array(ExportableEnumeration<IVariant>{});
  Variant copy(static_cast<IVariant*>(&array));
  // Makes sure of the premise: the two values are different objects with one holder, so the
  // comparison below must find an array equal to itself.
  EXPECT_EQ(copy.GetHolder(), array.GetHolder());
  EXPECT_TRUE(Variant::IsEqual(&array, &copy));
}

TEST(VariantType, DisplayNames) {
  char const* const names[] = {"Empty (0)",  "Int32 (1)",      "Boolean (2)",   "String (3)",
                               "Array (4)",  "Exportable (5)", "TimePoint (6)", "Int64 (7)",
                               "UInt32 (8)", "ByteVector (9)", "Lambda (10)"};
  // Each name carries its code in brackets, so giving a type another number breaks this test.
  // Codes above 10 get one common text instead of failing.
  for (int code = 0; code <= 10; ++code)
    EXPECT_EQ(std::to_string(static_cast<VariantType>(code)), names[code]);
  EXPECT_EQ(std::to_string(static_cast<VariantType>(11)), "Unknown Type (incompatible kernel?)");
  EXPECT_EQ(std::to_string(static_cast<VariantType>(255)), "Unknown Type (incompatible kernel?)");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
