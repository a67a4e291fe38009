// The conversions that modules compile, at the values where the rules of the matrix change:
// byte vectors from numbers and texts, truth of numbers and texts, time points as numbers,
// range limits, lists and the empty value.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Bytes = std::vector<unsigned char>;
using TimePoint = std::chrono::system_clock::time_point;

// Wraps each item in a heap-allocated copy, since the list holds counted pointers rather than
// values. An empty vector gives an empty array, which is a value of its own and not the empty
// Variant.
Variant ArrayOf(std::vector<Variant> const& items) {
  ExportableEnumeration<IVariant> list;
  for (Variant const& item : items) {
    SmartPointer<IVariant> copy;
    copy.Attach(new Variant(item));
    list.Add(copy);
  }
  // The list dies on return, so the Variant built here has to stay valid without it.
  return Variant(list);
}

// A number from 0 to 255 gives one byte, and so does -1 (0xFF). 256 is 0x00000100 and gives all
// four bytes, highest first. The two-character texts are read as decimal numbers: "12" gives 0x0C,
// not 0x31 0x32, and "ab", having no digits, gives 0. "abcd" gives its character codes.
TEST(ConversionInstances, ByteVectorsFromNumbersAndTexts) {
  struct Case {
    char const* name;
    Variant value;
    Bytes expected;
  } const cases[] = {
      {"Int32 -1", Variant(-1), {0xFF}},
      {"Int32 255", Variant(255), {0xFF}},
      {"Int32 256", Variant(256), {0x00, 0x00, 0x01, 0x00}},
      {"UInt32 255", Variant(255u), {0xFF}},
      {"UInt32 256", Variant(256u), {0x00, 0x00, 0x01, 0x00}},
      {"Boolean", Variant(true), {0x01}},
      {"text abcd", Variant("abcd"), {0x61, 0x62, 0x63, 0x64}},
      {"text 12", Variant("12"), {0x0C}},
      {"text ab", Variant("ab"), {0x00}},
      {"Array of small numbers", ArrayOf({Variant(1), Variant(255u), Variant(7LL)}), {0x01, 0xFF, 0x07}},
  };
  for (Case const& c : cases) EXPECT_EQ(c.value.ConvertTo<Bytes>(), c.expected) << c.name;
}

TEST(ConversionInstances, RefusedConversionsThrowTheirTexts) {
  TimePoint const now = std::chrono::system_clock::now();
  struct Case {
    char const* name;
    // A std::function, because the lambda that captures now cannot become a plain function
    // pointer.
    std::function<void()> convert;
    // Null where only the exception's type matters. The other texts are compared byte for byte, so
    // the Cyrillic literals must compile to the same bytes as those the conversion throws.
    char const* text;
  } const cases[] = {
      {"text 1234 to bytes", [] { Variant("1234").ConvertTo<Bytes>(); }, nullptr},
      {"Array holding 300 to bytes", [] { ArrayOf({Variant(300)}).ConvertTo<Bytes>(); }, nullptr},
      {"Array holding a String to bytes", [] { ArrayOf({Variant("a")}).ConvertTo<Bytes>(); }, nullptr},
      {"now to int", [now] { Variant(now).ConvertTo<int>(); },
       "Конверсия не определена: value out of int range"},
      {"Int64 2^32 to unsigned", [] { Variant(1LL << 32).ConvertTo<unsigned int>(); },
       "value out of unsigned int range"},
      {"Int64 -1 to unsigned", [] { Variant(-1LL).ConvertTo<unsigned int>(); },
       "value out of unsigned int range"},
      {"text to time point", [] { Variant("2016.12.15").ConvertTo<TimePoint>(); }, "Конверсия не определена"},
      {"Boolean to time point", [] { Variant(true).ConvertTo<TimePoint>(); }, "Конверсия не определена"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.convert();
      // Reached only when the conversion returned. The failure is recorded and the loop goes on to
      // the next case.
      ADD_FAILURE() << "no exception";
    } catch (BadCastException const& e) {
      if (c.text) {
        EXPECT_STREQ(e.what(), c.text);
      }
    }
  }
}

// Numbers are true only above zero, so -5 is false, unlike in C++. 0x80000000 must be compared as
// unsigned: read as a signed int it would be negative and come out false. Text matches "True"
// exactly, case included.
TEST(ConversionInstances, TruthOfNumbersAndTexts) {
  struct Case {
    char const* name;
    Variant value;
    bool expected;
  } const cases[] = {
      {"Int32 -5", Variant(-5), false},
      {"Int32 1", Variant(1), true},
      {"Int64 -5", Variant(-5LL), false},
      {"UInt32 top bit", Variant(0x80000000u), true},
      {"UInt32 0", Variant(0u), false},
      {"text True", Variant("True"), true},
      {"text true", Variant("true"), false},
      {"text 1", Variant("1"), false},
      {"epoch", Variant(TimePoint()), false},
      {"after the epoch", Variant(TimePoint(std::chrono::milliseconds(1))), true},
  };
  for (Case const& c : cases) EXPECT_EQ(c.value.ConvertTo<bool>(), c.expected) << c.name;
}

// As a number, a time point is its milliseconds since the epoch: 5 s becomes 5000. An int ends at
// 2147483647 ms, about 24.8 days after the epoch, which is why the current time is refused as an
// int in the test above.
TEST(ConversionInstances, TimePointsAsMillisecondsAndBack) {
  Variant const fiveSeconds(TimePoint(std::chrono::seconds(5)));
  EXPECT_EQ(fiveSeconds.ConvertTo<unsigned int>(), 5000u);
  EXPECT_EQ(fiveSeconds.ConvertTo<int>(), 5000);
  EXPECT_EQ(fiveSeconds.ConvertTo<long long>(), 5000LL);
  EXPECT_EQ(Variant(5000).ConvertTo<TimePoint>(), TimePoint(std::chrono::milliseconds(5000)));
  EXPECT_EQ(Variant(5000LL).ConvertTo<TimePoint>(), TimePoint(std::chrono::milliseconds(5000)));

  std::list<std::string> const fields =
      Variant(TimePoint(std::chrono::milliseconds(5))).ConvertTo<std::list<std::string>>();
  // Fatal on purpose: front() and back() below are undefined on an empty list.
  ASSERT_EQ(fields.size(), 7u);
  EXPECT_EQ(fields.front().size(), 4u) << "the year in full";
  // Milliseconds come last, padded to three digits: 5 becomes "005".
  EXPECT_EQ(fields.back(), "005");
}

TEST(ConversionInstances, EmptyGivesTheEmptyValueOfEveryTarget) {
  Variant const empty;
  EXPECT_EQ(empty.ConvertTo<int>(), 0);
  EXPECT_EQ(empty.ConvertTo<unsigned int>(), 0u);
  EXPECT_EQ(empty.ConvertTo<long long>(), 0LL);
  EXPECT_FALSE(empty.ConvertTo<bool>());
  EXPECT_EQ(empty.ConvertTo<std::string>(), "");
  EXPECT_TRUE(empty.ConvertTo<Bytes>().empty());
  // The empty value gives the epoch, whereas a text or a Boolean throws for this target.
  EXPECT_EQ(empty.ConvertTo<TimePoint>(), TimePoint());
  EXPECT_EQ(empty.ConvertTo<IExportable*>(), nullptr);
  EXPECT_EQ(empty.ConvertTo<ExportableEnumeration<IVariant>>().GetCount(), 0);
  EXPECT_TRUE(empty.ConvertTo<std::set<int>>().empty());
  EXPECT_TRUE(empty.ConvertTo<std::list<std::string>>().empty());
}

TEST(ConversionInstances, ListsFromSingleValuesAndArrays) {
  EXPECT_EQ(Variant(7).ConvertTo<std::set<int>>(), (std::set<int>{7}));
  // Reading stops at the first character that is not a digit, so "12abc" gives 12 and is not
  // refused.
  EXPECT_EQ(Variant("12abc").ConvertTo<std::set<int>>(), (std::set<int>{12}));
  EXPECT_EQ(Variant(true).ConvertTo<std::list<std::string>>(), (std::list<std::string>{"True"}));
  // Each byte is an element of its own; the set then sorts them and drops the repeated 3.
  EXPECT_EQ(Variant(Bytes{3, 1, 3}).ConvertTo<std::set<int>>(), (std::set<int>{1, 3}));
  EXPECT_EQ(ArrayOf({Variant(2), Variant("x")}).ConvertTo<std::list<std::string>>(),
            (std::list<std::string>{"2", "x"}));
  EXPECT_EQ(ArrayOf({Variant(2), Variant(1), Variant(2)}).ConvertTo<std::set<int>>(), (std::set<int>{1, 2}));
  EXPECT_EQ(ArrayOf({}).ConvertTo<std::string>(), "{}");
  // Bytes print as unsigned decimals, so 255 does not turn into -1.
  EXPECT_EQ(Variant(Bytes{1, 255}).ConvertTo<std::string>(), "{1, 255}");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
