/*
 * Checks what each stored type gives when converted to each supported target type. A table names a
 * maker, a target and the expected text; the main test builds the value, lets Convert turn the
 * typed result into text, and compares that or the text of the exception. The fixture sets the
 * time zone to UTC for each test and puts the old one back, since date texts depend on it. Two
 * smaller tests cover what text cannot show: that lists are shared, and that the static forms read
 * a value through a pointer.
 */
#include "kernel/core/variantconversions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "kernel/core/variant.h"
#include "kernel/tests/probe.h"
#include "kernel/tests/variantmakers.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::Probe;
using TimePoint = std::chrono::system_clock::time_point;
using Bytes = std::vector<unsigned char>;
using List = IEnumeration<IVariant*>*;

// The exception text expected unless a case gives its own. Some conversions add a reason after a
// colon, and the range check from Int64 to unsigned int throws a text without this beginning.
char const* const undefined = "Конверсия не определена";

// One value of every stored type, built fresh for each case.
using Maker = Testing::VariantMaker;
using Testing::ArrayOf;
using Testing::Of;

// A Variant made from a null value pointer is Empty, so no separate way to build one is needed.
Maker Empty() {
  return Of(static_cast<IVariant*>(nullptr));
}
Maker Bool(bool value) {
  return Of(value);
}
// Takes nanoseconds, while numeric conversions count milliseconds: 1500000000 here reads as 1500
// there.
Maker Time(long long nanoseconds) {
  return Testing::TimeOf(std::chrono::nanoseconds(nanoseconds));
}

// The type is Array but there is no list behind it. Converted to a list it gives null, where an
// empty list would give an object; as text both read "{}".
Maker ArrayWithoutList() {
  return Of(static_cast<List>(nullptr));
}

// An Exportable whose object is a value list.
Maker ExportedList(std::vector<Maker> items) {
  // The makers are captured by copy, because the returned function runs long after the argument is
  // gone and may run more than once.
  return [items] {
    SmartPointer<ExportableEnumeration<IVariant>> list;
    list.Create();
    // The maker's result is a temporary that lets go of its element at the end of this statement,
    // so the list has to keep a reference of its own.
    for (Maker const& item : items) list->Add(item());
    SmartPointer<Variant> v;
    // The value takes its own reference to the list, which outlives the local pointer when the
    // function returns.
    v.Attach(new Variant(static_cast<IExportable*>(list)));
    return v;
  };
}

// An Exportable whose object is no list.
Maker ExportedProbe() {
  return [] {
    SmartPointer<Probe> probe;
    probe.Create();
    SmartPointer<Variant> v;
    // Once the local pointer is gone, the value holds the last reference to the object, so the
    // object disappears together with the value. The count of living objects after the table
    // relies on this.
    v.Attach(new Variant(static_cast<IExportable*>(probe)));
    return v;
  };
}

// Not the same as Empty: this value is refused as an int, while as a long long it gives 0 and as
// text "null".
Maker ExportedNull() {
  return Of(static_cast<IExportable*>(nullptr));
}

// The target type of ConvertTo is fixed at compile time, so the table stores one of these and
// Convert picks the matching call.
enum class Target { Int, UInt, Int64, Byte, Bool, Text, Bytes, Time, Object, List, Elements, IntSet, Texts };

// Writes the same form as the conversion of an Array to text: two items give "{1, 2}" and none
// give "{}".
std::string Join(std::vector<std::string> const& items) {
  std::string text = "{";
  for (size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
  return text + "}";
}

// What an interface pointer result is, for comparison; releases the caller's reference.
std::string Describe(IExportable* object) {
  if (!object) return "null";
  std::string text = "object";
  // The count has to be read before the release below, which may give up the last reference.
  if (auto list = dynamic_cast<List>(object)) text = "list of " + std::to_string(list->GetCount());
  object->Release();
  return text;
}

// The conversion's result as comparable text.
std::string Convert(Variant const& v, Target target) {
  switch (target) {
    // Text is read up to the first character that does not fit: "12abc" gives 12 and "abc" gives
    // 0, and larger numbers stop at the 32-bit limits. An Int64 keeps its low 32 bits, so
    // 4294967301, which is 2^32 + 5, gives 5. An Array goes through its bytes, highest first: 1
    // and 2 give 1 * 256 + 2 = 258.
    case Target::Int:
      return std::to_string(v.ConvertTo<int>());
    // Stricter than int for an Int64: -1 and 4294967296 throw instead of losing bits. An Int32 of
    // -1 still wraps round to 4294967295.
    case Target::UInt:
      return std::to_string(v.ConvertTo<unsigned int>());
    // Four bytes count as a signed 32-bit number, so 0x80, 0, 0, 0 is negative, while three bytes
    // of 0xFF give 16777215. Text keeps the 32-bit limits even here: "3000000000" gives
    // 2147483647. A time point is cut toward zero, so -1999999 ns gives -1 ms.
    case Target::Int64:
      return std::to_string(v.ConvertTo<long long>());
    // Numbers keep their low 8 bits, so 300 gives 300 - 256 = 44, but a vector of two bytes is
    // refused instead of cut.
    case Target::Byte:
      return std::to_string(v.ConvertTo<unsigned char>());
    // Signed numbers count as true above zero, so -1 is false, while the same 32 bits as a UInt32
    // are true. Text must match in case: "True" is true and "true" is not.
    case Target::Bool:
      return v.ConvertTo<bool>() ? "true" : "false";
    // Times before the epoch round down to a whole second first: -1500 ms lies in second -2, which
    // is 23:59:58, and 500 ms into it.
    case Target::Text:
      return v.ConvertTo<std::string>();
    // A number that fits one byte gives one byte, with -1 becoming 255; others take their full
    // width, so Int32 300 gives 0, 0, 1, 44. Text is less regular: "hello" gives its characters,
    // "abc" a single 0 and "7" a single 7, while "300" and "0001234" throw.
    case Target::Bytes: {
      std::vector<std::string> items;
      // The byte is widened to int here, so the text shows its number and not a character.
      for (unsigned char byte : v.ConvertTo<Bytes>()) items.push_back(std::to_string(byte));
      return Join(items);
    }
    // A plain number is taken as milliseconds, and the expected texts count nanoseconds: Int32 -1
    // gives -1000000. Bytes form a number first: 5 and 220 give 5 * 256 + 220 = 1500 ms.
    case Target::Time:
      return std::to_string(v.ConvertTo<TimePoint>().time_since_epoch().count());
    // Text and bytes give null here without an exception, while numbers, Booleans and time points
    // throw. An Array gives its list as the object.
    case Target::Object:
      return Describe(v.ConvertTo<IExportable*>());
    // Stricter than the object target: text and bytes throw, and an object must itself be a list.
    case Target::List:
      return Describe(v.ConvertTo<List>());
    // A single value becomes a list of one. Bytes stay together as one element, hence the doubled
    // braces in "{{1, 2}}".
    case Target::Elements: {
      std::vector<std::string> items;
      // Named so that the list, which holds the references to its elements, lives until the loop
      // has read them.
      ExportableEnumeration<IVariant> elements = v.ConvertTo<ExportableEnumeration<IVariant>>();
      for (IVariant* item : elements.Items()) items.push_back(Variant::ConvertTo<std::string>(item));
      return Join(items);
    }
    // Elements convert one by one to int and repeats fall together: 3, 1 and the text "3" give {1,
    // 3}. Bytes count as elements here, in contrast to the list of values above.
    case Target::IntSet: {
      std::vector<std::string> items;
      for (int number : v.ConvertTo<std::set<int>>()) items.push_back(std::to_string(number));
      return Join(items);
    }
    // A time point gives seven texts, from the year to the milliseconds, padded with zeros, so 5
    // ms reads "005". Bytes are refused.
    case Target::Texts: {
      std::list<std::string> texts = v.ConvertTo<std::list<std::string>>();
      return Join(std::vector<std::string>(texts.begin(), texts.end()));
    }
  }
  // Every enumerator returns inside the switch, so this is reached just for a number outside the
  // enumeration.
  return "?";
}

// Keeps a maker rather than a value, so a row owns no Variant and the table can be built before
// any value exists.
struct ConversionCase {
  char const* name;
  Maker value;
  Target target;
  std::string expected;  // the result, or the exception text when throws
  bool throws = false;
};

// Takes the text last, so that rows refused for the usual reason can leave it out.
ConversionCase Throws(char const* name, Maker value, Target target, std::string text = undefined) {
  return {name, std::move(value), target, std::move(text), true};
}

// Local time is read in UTC here, so that the date texts are fixed.
class VariantConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text is copied before setenv runs, since changing the environment may invalidate the
    // pointer from getenv.
    char const* zone = std::getenv("TZ");
    if (zone) savedZone = zone;
    hadZone = zone != nullptr;
    setenv("TZ", "UTC0", 1);
    // The C library works from its own copy of the zone settings, so it has to be told to read the
    // variable again, here and after the old value is restored.
    tzset();
  }
  void TearDown() override {
    // A variable that was never set has to be removed again. Setting it to an empty text would not
    // bring back the system's default zone.
    if (hadZone)
      setenv("TZ", savedZone.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string savedZone;
  // Tells a zone that was set to an empty text from one that was not set, which the saved text
  // alone cannot do.
  bool hadZone = false;
};

// 2016-12-15 16:03:47.005 UTC, and a present-day instant of about 1.7e12 ms.
constexpr long long December2016 = 1481817827005LL * 1000000;
// In milliseconds this is far above 2147483647, so the conversion to int throws while the one to
// long long gives the whole number.
constexpr long long PresentDay = 1700000000000LL * 1000000;

// One loop covers every pair of types, so a new conversion rule needs a row and no new code. The
// expected text must match what Convert builds for that target, not the text conversion of the
// value: a Boolean reads "true" as a bool and "True" as text.
TEST_F(VariantConversion, Matrix) {
  using T = Target;
  // Rows are grouped by target, and most groups begin with Empty, which gives the target's zero,
  // empty or null result and never throws.
  ConversionCase const cases[] = {
      // int
      {"Empty", Empty(), T::Int, "0"},
      {"Int32", Of(-7), T::Int, "-7"},
      {"Boolean", Bool(true), T::Int, "1"},
      {"digits then text", Of("12abc"), T::Int, "12"},
      {"no digits", Of("abc"), T::Int, "0"},
      {"leading blank", Of(" 42"), T::Int, "42"},
      {"above the 32-bit range", Of("3000000000"), T::Int, "2147483647"},
      {"below the 32-bit range", Of("-3000000000"), T::Int, "-2147483648"},
      {"Array through its bytes", ArrayOf({Of(1), Of(2)}), T::Int, "258"},
      {"Array without a list", ArrayWithoutList(), T::Int, "0"},
      Throws("Array with a text", ArrayOf({Of("a")}), T::Int),
      Throws("Exportable", ExportedNull(), T::Int),
      {"TimePoint", Time(1500000000), T::Int, "1500"},
      Throws("present-day TimePoint", Time(PresentDay), T::Int,
             "Конверсия не определена: value out of int range"),
      {"Int64 low 32 bits", Of(4294967301LL), T::Int, "5"},
      {"UInt32 bits", Of(4294967295u), T::Int, "-1"},
      {"four bytes", Of(Bytes{0x80, 0, 0, 0}), T::Int, "-2147483648"},
      {"no bytes", Of(Bytes{}), T::Int, "0"},
      Throws("five bytes", Of(Bytes{1, 2, 3, 4, 5}), T::Int),

      // unsigned int
      {"Empty", Empty(), T::UInt, "0"},
      {"String -1", Of("-1"), T::UInt, "4294967295"},
      {"Int32 -1", Of(-1), T::UInt, "4294967295"},
      {"Boolean", Bool(false), T::UInt, "0"},
      Throws("Int64 -1", Of(-1LL), T::UInt, "value out of unsigned int range"),
      Throws("Int64 2^32", Of(4294967296LL), T::UInt, "value out of unsigned int range"),
      {"Int64 in range", Of(4294967295LL), T::UInt, "4294967295"},
      {"TimePoint", Time(1500000000), T::UInt, "1500"},
      Throws("TimePoint before the epoch", Time(-1000000), T::UInt,
             "Конверсия не определена: value out of unsigned int range"),
      {"four bytes", Of(Bytes{1, 0, 0, 0}), T::UInt, "16777216"},
      Throws("five bytes", Of(Bytes{1, 0, 0, 0, 0}), T::UInt,
             "Конверсия не определена: более 4х байт в массиве"),
      Throws("Exportable", ExportedProbe(), T::UInt),

      // long long
      {"Empty", Empty(), T::Int64, "0"},
      {"Int32", Of(-5), T::Int64, "-5"},
      {"UInt32 without sign", Of(4294967295u), T::Int64, "4294967295"},
      {"String read as 32 bits", Of("3000000000"), T::Int64, "2147483647"},
      {"Boolean", Bool(true), T::Int64, "1"},
      {"four bytes with their sign", Of(Bytes{0x80, 0, 0, 0}), T::Int64, "-2147483648"},
      {"eight bytes", Of(Bytes{0, 0, 0, 0, 0x80, 0, 0, 0}), T::Int64, "2147483648"},
      {"eight bytes all set", Of(Bytes(8, 0xFF)), T::Int64, "-1"},
      {"three bytes", Of(Bytes{0xFF, 0xFF, 0xFF}), T::Int64, "16777215"},
      Throws("nine bytes", Of(Bytes(9, 1)), T::Int64, "Конверсия не определена: более 8 байт на число"),
      {"present-day TimePoint", Time(PresentDay), T::Int64, "1700000000000"},
      {"TimePoint truncated toward zero", Time(-1999999), T::Int64, "-1"},
      {"Array through its bytes", ArrayOf({Of(1), Of(0)}), T::Int64, "256"},
      {"Exportable without object", ExportedNull(), T::Int64, "0"},

      // unsigned char
      {"Empty", Empty(), T::Byte, "0"},
      {"Int32 low 8 bits", Of(300), T::Byte, "44"},
      {"String low 8 bits", Of("257"), T::Byte, "1"},
      {"UInt32", Of(511u), T::Byte, "255"},
      {"Int64", Of(-1LL), T::Byte, "255"},
      {"Boolean", Bool(true), T::Byte, "1"},
      {"TimePoint", Time(300000000), T::Byte, "44"},
      {"one byte", Of(Bytes{9}), T::Byte, "9"},
      {"Array of one", ArrayOf({Of(9)}), T::Byte, "9"},
      Throws("two bytes", Of(Bytes{1, 2}), T::Byte),
      Throws("Exportable", ExportedNull(), T::Byte),

      // bool
      {"Empty", Empty(), T::Bool, "false"},
      {"String true", Of("true"), T::Bool, "false"},
      {"String True", Of("True"), T::Bool, "true"},
      {"Int32 -1", Of(-1), T::Bool, "false"},
      {"Int32 1", Of(1), T::Bool, "true"},
      {"UInt32 max", Of(4294967295u), T::Bool, "true"},
      {"Int64 -1", Of(-1LL), T::Bool, "false"},
      {"Exportable without object", ExportedNull(), T::Bool, "false"},
      {"Exportable with object", ExportedProbe(), T::Bool, "true"},
      {"TimePoint at the epoch", Time(0), T::Bool, "false"},
      {"TimePoint after it", Time(1), T::Bool, "true"},
      {"Array without a list", ArrayWithoutList(), T::Bool, "false"},
      {"Array of one", ArrayOf({Of(2)}), T::Bool, "true"},
      {"byte", Of(Bytes{2}), T::Bool, "true"},
      Throws("two bytes", Of(Bytes{0, 1}), T::Bool),

      // std::string
      {"Empty", Empty(), T::Text, ""},
      {"Int32", Of(-12), T::Text, "-12"},
      {"Boolean true", Bool(true), T::Text, "True"},
      {"Boolean false", Bool(false), T::Text, "False"},
      {"Int64", Of(-5LL), T::Text, "-5"},
      {"UInt32", Of(4294967295u), T::Text, "4294967295"},
      {"bytes", Of(Bytes{1, 2, 255}), T::Text, "{1, 2, 255}"},
      {"no bytes", Of(Bytes{}), T::Text, "{}"},
      {"Array", ArrayOf({Of(1), Of("a"), Bool(true)}), T::Text, "{1, a, True}"},
      {"nested Array", ArrayOf({Of(1), ArrayOf({Of(2), Of(3)})}), T::Text, "{1, {2, 3}}"},
      {"empty Array", ArrayOf({}), T::Text, "{}"},
      {"Array without a list", ArrayWithoutList(), T::Text, "{}"},
      {"Exportable without object", ExportedNull(), T::Text, "null"},
      {"Exportable with object", ExportedProbe(), T::Text, "<object>"},
      {"TimePoint", Time(December2016), T::Text, "[2016.12.15 16:03:47.005]"},
      // Before the epoch: the instant's own second, and milliseconds from 0 to 999 into it.
      {"TimePoint 1 ms before the epoch", Time(-1000000), T::Text, "[1969.12.31 23:59:59.999]"},
      {"TimePoint 999 ms before the epoch", Time(-999000000), T::Text, "[1969.12.31 23:59:59.001]"},
      {"TimePoint 1 s before the epoch", Time(-1000000000), T::Text, "[1969.12.31 23:59:59.000]"},
      {"TimePoint 1.5 s before the epoch", Time(-1500000000), T::Text, "[1969.12.31 23:59:58.500]"},
      {"TimePoint half a millisecond before the epoch", Time(-500000), T::Text, "[1969.12.31 23:59:59.999]"},
      {"Arrays in Arrays", ArrayOf({Of(1), ArrayOf({Of("a"), ArrayOf({}), ArrayWithoutList()}), Bool(true)}),
       T::Text, "{1, {a, {}, {}}, True}"},
      // Deeper than a recursion could go on the test's stack.
      {"Array 100,000 levels deep", Testing::NestedArrayOf(100000, Of(1)), T::Text,
       std::string(100000, '{') + "1" + std::string(100000, '}')},

      // byte vector
      {"Empty", Empty(), T::Bytes, "{}"},
      {"Int32 300", Of(300), T::Bytes, "{0, 0, 1, 44}"},
      {"Int32 255", Of(255), T::Bytes, "{255}"},
      {"Int32 -1", Of(-1), T::Bytes, "{255}"},
      {"Int64 300", Of(300LL), T::Bytes, "{0, 0, 0, 0, 0, 0, 1, 44}"},
      {"Int64 -2", Of(-2LL), T::Bytes, "{254}"},
      {"UInt32 256", Of(256u), T::Bytes, "{0, 0, 1, 0}"},
      {"Boolean", Bool(false), T::Bytes, "{0}"},
      {"String of text", Of("hello"), T::Bytes, "{104, 101, 108, 108, 111}"},
      {"short String", Of("abc"), T::Bytes, "{0}"},
      {"String 7", Of("7"), T::Bytes, "{7}"},
      {"String -1", Of("-1"), T::Bytes, "{255}"},
      Throws("String 300", Of("300"), T::Bytes),
      Throws("long String of digits", Of("0001234"), T::Bytes),
      {"TimePoint", Time(300000000), T::Bytes, "{0, 0, 0, 0, 0, 0, 1, 44}"},
      {"Array", ArrayOf({Of(-1), Of(2u), Of(3LL)}), T::Bytes, "{255, 2, 3}"},
      {"Array without a list", ArrayWithoutList(), T::Bytes, "{}"},
      Throws("Array with a text", ArrayOf({Of(1), Of("a")}), T::Bytes),
      Throws("Array with 256", ArrayOf({Of(1), Of(256)}), T::Bytes),
      {"Exportable list", ExportedList({Of(1), Of(2)}), T::Bytes, "{1, 2}"},
      {"Exportable without object", ExportedNull(), T::Bytes, "{}"},
      Throws("Exportable that is no list", ExportedProbe(), T::Bytes),

      // time point, in nanoseconds
      {"Empty", Empty(), T::Time, "0"},
      {"Int32", Of(-1), T::Time, "-1000000"},
      {"Int64", Of(1500LL), T::Time, "1500000000"},
      {"UInt32", Of(1500u), T::Time, "1500000000"},
      {"TimePoint", Time(123), T::Time, "123"},
      {"bytes", Of(Bytes{5, 220}), T::Time, "1500000000"},
      {"Array", ArrayOf({Of(5), Of(220)}), T::Time, "1500000000"},
      Throws("String", Of("1500"), T::Time),
      Throws("Boolean", Bool(true), T::Time),
      Throws("Exportable", ExportedNull(), T::Time),

      // IExportable*
      {"Empty", Empty(), T::Object, "null"},
      {"String", Of("x"), T::Object, "null"},
      {"bytes", Of(Bytes{1}), T::Object, "null"},
      {"Array", ArrayOf({Of(1), Of(2)}), T::Object, "list of 2"},
      {"Exportable", ExportedProbe(), T::Object, "object"},
      {"Exportable without object", ExportedNull(), T::Object, "null"},
      Throws("Int32", Of(1), T::Object),
      Throws("Int64", Of(1LL), T::Object),
      Throws("UInt32", Of(1u), T::Object),
      Throws("Boolean", Bool(true), T::Object),
      Throws("TimePoint", Time(1), T::Object),

      // IEnumeration<IVariant*>*
      {"Empty", Empty(), T::List, "null"},
      {"Array", ArrayOf({Of(1), Of(2)}), T::List, "list of 2"},
      {"Array without a list", ArrayWithoutList(), T::List, "null"},
      {"Exportable list", ExportedList({Of(1)}), T::List, "list of 1"},
      {"Exportable without object", ExportedNull(), T::List, "null"},
      Throws("Exportable that is no list", ExportedProbe(), T::List),
      Throws("String", Of("x"), T::List),
      Throws("bytes", Of(Bytes{1}), T::List),
      Throws("TimePoint", Time(1), T::List),
      Throws("Int32", Of(1), T::List),

      // ExportableEnumeration<IVariant>
      {"Empty", Empty(), T::Elements, "{}"},
      {"Int32", Of(5), T::Elements, "{5}"},
      {"Boolean", Bool(true), T::Elements, "{True}"},
      {"String", Of("s"), T::Elements, "{s}"},
      {"Int64", Of(-5LL), T::Elements, "{-5}"},
      {"UInt32", Of(7u), T::Elements, "{7}"},
      {"bytes as one element", Of(Bytes{1, 2}), T::Elements, "{{1, 2}}"},
      {"TimePoint", Time(December2016), T::Elements, "{[2016.12.15 16:03:47.005]}"},
      {"Array", ArrayOf({Of(1), Of("a")}), T::Elements, "{1, a}"},
      {"Array without a list", ArrayWithoutList(), T::Elements, "{}"},
      {"Exportable list", ExportedList({Of(1), Of(2)}), T::Elements, "{1, 2}"},
      {"Exportable without object", ExportedNull(), T::Elements, "{}"},
      Throws("Exportable that is no list", ExportedProbe(), T::Elements),

      // std::set<int>
      {"Empty", Empty(), T::IntSet, "{}"},
      {"Int32", Of(4), T::IntSet, "{4}"},
      {"Boolean", Bool(true), T::IntSet, "{1}"},
      {"String", Of("12x"), T::IntSet, "{12}"},
      {"Int64", Of(4294967301LL), T::IntSet, "{5}"},
      {"UInt32", Of(4294967295u), T::IntSet, "{-1}"},
      {"bytes", Of(Bytes{2, 1, 2}), T::IntSet, "{1, 2}"},
      {"Array", ArrayOf({Of(3), Of(1), Of("3")}), T::IntSet, "{1, 3}"},
      {"Exportable list", ExportedList({Of(2)}), T::IntSet, "{2}"},
      {"Exportable without object", ExportedNull(), T::IntSet, "{}"},
      Throws("Exportable that is no list", ExportedProbe(), T::IntSet),
      Throws("TimePoint", Time(1), T::IntSet),

      // std::list<std::string>
      {"Empty", Empty(), T::Texts, "{}"},
      {"Int32", Of(-3), T::Texts, "{-3}"},
      {"Boolean", Bool(false), T::Texts, "{False}"},
      {"String", Of("a b"), T::Texts, "{a b}"},
      {"Int64", Of(-5LL), T::Texts, "{-5}"},
      {"UInt32", Of(4294967295u), T::Texts, "{4294967295}"},
      {"Array", ArrayOf({Of(1), Of("a")}), T::Texts, "{1, a}"},
      {"Exportable list", ExportedList({Bool(true)}), T::Texts, "{True}"},
      {"Exportable without object", ExportedNull(), T::Texts, "{}"},
      Throws("Exportable that is no list", ExportedProbe(), T::Texts),
      {"TimePoint in seven parts", Time(December2016), T::Texts, "{2016, 12, 15, 16, 03, 47, 005}"},
      {"TimePoint 1.5 s before the epoch in seven parts", Time(-1500000000), T::Texts,
       "{1969, 12, 31, 23, 59, 58, 500}"},
      Throws("bytes", Of(Bytes{1}), T::Texts),
  };
  // Taken before any value is built, as other tests may have left objects of their own alive.
  int before = Probe::alive;
  for (ConversionCase const& c : cases) {
    // Lives for one pass of the loop, so whatever the value holds is released before the count is
    // compared at the end.
    SmartPointer<Variant> value = c.value();
    // Row names such as "Empty" occur once for each target, so the trace adds the stored type and
    // the number of the target to tell them apart.
    SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(value->GetType()) + " to target " +
                 std::to_string(static_cast<int>(c.target)) + ")");
    if (!c.throws) {
      EXPECT_EQ(Convert(*value, c.target), c.expected);
      continue;
    }
    try {
      // Keeps the result so that the failure message can show what the value was converted to when
      // it should have been refused.
      std::string result = Convert(*value, c.target);
      ADD_FAILURE() << "converted to " << result;
    } catch (BadCastException const& e) {
      EXPECT_EQ(std::string(e.what()), c.expected);
    }
  }
  // An object still alive here means that a conversion, including one that threw, kept a reference
  // it should have given back.
  EXPECT_EQ(Probe::alive, before);
}

TEST_F(VariantConversion, ListsAreSharedNotCopied) {
  ExportableEnumeration<IVariant> source;
  SmartPointer<Variant> element;
  element.Attach(new Variant(1));
  source.Add(element);
  // This constructor is where copying happens: the array gets its own list and elements. The
  // conversions below add references to that list and make no further copies.
  Variant array(source);

  SmartPointer<IEnumeration<IVariant*>> first;
  // The reference returned by the conversion belongs to the caller, and Attach takes it over so
  // that it is released once.
  first.Attach(array.ConvertTo<List>());
  SmartPointer<IEnumeration<IVariant*>> second;
  second.Attach(array.ConvertTo<List>());
  // Both calls must lead to the same list object, so a change made through one pointer is seen
  // through the other.
  EXPECT_TRUE(first == second.operator->());

  // The element objects of the value itself, each with an added reference.
  ExportableEnumeration<IVariant> elements = array.ConvertTo<ExportableEnumeration<IVariant>>();
  SmartPointer<IVariant> own;
  own.Attach(first->GetItem(0));
  // Stops the test here if the list is empty, because the next line reads its first element.
  ASSERT_EQ(elements.GetCount(), 1);
  // The enumeration is a new container, but it holds the very element objects of the value's own
  // list, so a caller that changes an element changes the array too.
  EXPECT_EQ(elements.Items()[0], own.operator->());
}

// The static forms take a pointer to the interface and give what the member would give: the text
// "42" read as a number is 42.
TEST_F(VariantConversion, StaticFormsReadTheGivenValue) {
  Variant value("42");
  EXPECT_EQ(Variant::ConvertTo<int>(&value), 42);
  EXPECT_EQ(Variant::Access<std::string>(&value), "42");
  // A null pointer is not treated as an Empty value, which would give 0; it throws a different
  // exception from the one for a refused conversion.
  EXPECT_THROW(Variant::ConvertTo<int>(nullptr), NullReferenceException);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
