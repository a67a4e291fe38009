#include <gtest/gtest.h>

#include <string>

#include "kernel/core/exceptions.h"
#include "kernel/core/nestinglimits.h"
#include "kernel/core/variant.h"
#include "kernel/tests/variantmakers.h"
#include "testing/variantdescription.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::DescribeLiteral;

struct LiteralCase {
  std::string text;
  char const* expected;  // DescribeLiteral() of the value read
  bool result = true;    // what Parse returns
};

TEST(VariantParseTest, Literals) {
  const LiteralCase cases[] = {
      // Nothing, blanks, and what counts as a blank.
      {"", "Empty"},
      {"   ", "Empty"},
      {"\t", "String \"\\x09\""},
      // Decimal numbers: 32-bit first, then 64-bit when something follows that is not text.
      {" 42", "Int32 42"},
      {"0", "Int32 0"},
      {"007", "Int32 7"},
      {"-0", "Int32 0"},
      {"2147483647", "Int32 2147483647"},
      {"-2147483648", "Int32 -2147483648"},
      {"2147483648", "Int64 2147483648"},
      {"-2147483649", "Int64 -2147483649"},
      {"4294967296", "Int64 4294967296"},
      {"-5000000000", "Int64 -5000000000"},
      {"9223372036854775808", "Int64 -9223372036854775808"},
      {"18446744073709551614", "Int64 -2"},
      {"18446744073709551615", "String \"18446744073709551615\""},
      {"99999999999999999999", "String \"99999999999999999999\""},
      {"42 ", "Int64 42"},
      {"42\t", "Int64 42"},
      {"42 abc", "Int64 42"},
      {"42\xC3", "Int64 42"},
      {"42abc", "String \"42abc\""},
      {"1.5", "String \"1.5\""},
      {"-", "String \"-\""},
      {"--5", "String \"--5\""},
      {"+5", "String \"+5\""},
      {"  +5", "String \"+5\""},
      // Hexadecimal: lower-case x only; Int32 while the upper half is zero.
      {"0x1F", "Int32 31"},
      {" 0x10", "Int32 16"},
      {"0x1Fg", "Int32 31"},
      {"0xFFFFFFFF", "Int32 -1"},
      {"0x80000000", "Int32 -2147483648"},
      {"0x100000000", "Int64 4294967296"},
      {"0x00000000000000000001", "Int32 1"},
      {"0x1FFFFFFFFFFFFFFFF", "Int64 -1"},
      {"0xZZ", "Int32 0"},
      {"0x", "Int32 0"},
      {"0X1F", "String \"0X1F\""},
      // Words: exact and case-sensitive; a miss keeps the whole text, leading blanks included.
      {"True", "Boolean True"},
      {"False", "Boolean False"},
      {" True", "Boolean True"},
      {"true", "String \"true\""},
      {"TRUE", "String \"TRUE\""},
      {"Truex", "String \"Truex\""},
      {" Truex", "String \" Truex\""},
      {"False ", "String \"False \""},
      {"Fred", "String \"Fred\""},
      // Quoted texts.
      {"\"abc\"", "String \"abc\""},
      {"  \"q\"", "String \"q\""},
      {"\"\"", "String \"\""},
      {"\"a\"\"b\"", "String \"a\"b\""},
      {"\"\"\"\"", "String \"\"\""},
      {"\"x\" tail", "String \"x\""},
      {"\"abc", "String \"abc\""},
      {"\"\\x41\"", "String \"A\""},
      {"\"\\x4a\\x4B\"", "String \"JK\""},
      {"\"\\xZZ\"", "String \"\\x5CxZZ\""},
      {"\"\\x4\"", "String \"\\x5Cx4\""},
      {"\"\\x", "String \"\\x5Cx\""},
      {"\"\\xff\"", "String \"\\xFF\""},
      {"\"a\\\\b\"", "String \"a\\x5Cb\""},
      {"\"a\\\"b\"", "String \"a\\x5C\""},
      {"\"a\\nb\"", "String \"a\\x5Cnb\""},
      {"\"\\", "String \"\\x5C\""},
      {std::string("\"\\x00\"", 6), "String \"\\x00\""},
      // Texts that are not values make Parse return false.
      {"<Dest>", "String \"<Dest>\"", false},
      {"?x", "String \"?x\"", false},
      {"$Name", "String \"$Name\"", false},
      {"  <a", "String \"<a\"", false},
      // Arrays.
      {"{1, two, True}", "Array{Int32 1, String \"two\", Boolean True}"},
      {"{}", "Array{}"},
      {"{ }", "Array{Empty}"},
      {"{\t}", "Array{Empty}"},
      {"{1,,2}", "Array{Int32 1, Int32 2}"},
      {"{1,}", "Array{Int32 1}"},
      {"{,}", "Array{}"},
      {"{1,{2,3},4}", "Array{Int32 1, Array{Int32 2, Int32 3}, Int32 4}"},
      {"{{1},{2}}", "Array{Array{Int32 1}, Array{Int32 2}}"},
      {"{{}}", "Array{Array{}}"},
      {"{ 42 , \"s\" }", "Array{Int32 42, String \"s\"}"},
      {"{\"a,b\"}", "Array{String \"a\", String \"b\"\"}"},
      {"{0x10, -7, <x>}", "Array{Int32 16, Int32 -7, String \"<x>\"}"},
      {" {1}", "String \" {1}\""},
      {"{", "String \"{\""},
      {"{1", "String \"{1\""},
      {"{1} ", "String \"{1} \""},
      // Text before an inner brace is dropped; text after it is an item of its own.
      {"{a{b}}", "Array{Array{String \"b\"}}"},
      {"{{1}x,2}", "Array{Array{Int32 1}, String \"x\", Int32 2}"},
      // A closing brace with no inner list open is an ordinary byte.
      {"{1},2}", "Array{String \"1}\", Int32 2}"},
      // Unbalanced: the innermost open list is the value; the lists around it are dropped
      // with what they hold.
      {"{1,{2}", "Array{Int32 2}"},
      {"{{{}", "Array{}"},
      {"{a,{b,{c}", "Array{String \"c\"}"},
      {"{a,{b,{c}}", "Array{String \"b\", Array{String \"c\"}}"},
      {"{{1},{2}", "Array{Int32 2}"},
      // Over-closed: closing braces past the result list are ordinary bytes of an item.
      {"{}}", "Array{String \"}\"}"},
      {"{{1}}}}", "Array{Array{Int32 1}, String \"}}\"}"},
      {"{1}}}", "Array{String \"1}}\"}"},
      // Braces inside quotation marks open and close lists all the same.
      {"{\"{\"}", "Array{String \"\"}"},
      {"{\"}\"}", "Array{String \"}\"}"},
      {"{\"a{b\"}", "Array{String \"b\"\"}"},
      {"{\"{x}\"}", "Array{Array{String \"x\"}, String \"\"}"},
      // Any other first byte: the text as it is.
      {"hello world", "String \"hello world\""},
      {"\xC3\xA9", "String \"\\xC3\\xA9\""},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(Testing::QuoteBytes(c.text));
    Variant value(123);  // every text replaces what was there
    EXPECT_EQ(value.Parse(c.text), c.result);
    EXPECT_EQ(DescribeLiteral(&value), c.expected);
  }
}

TEST(VariantParseTest, SharedHoldersAreReused) {
  Variant empty;
  auto* emptyHolder = empty.GetHolder();
  empty.Parse("  ");
  EXPECT_EQ(empty.GetHolder(), emptyHolder);

  Variant value, trueValue(true), falseValue(false);
  value.Parse("True");
  EXPECT_EQ(value.GetHolder(), trueValue.GetHolder());
  value.Parse("False");
  EXPECT_EQ(value.GetHolder(), falseValue.GetHolder());
}

TEST(VariantParseTest, ParseArrayHandsOverOneReference) {
  SmartPointer<IEnumeration<IVariant*>> list;
  list.Attach(Variant::ParseArray("1, {2, 3}, x"));
  ASSERT_TRUE(list != nullptr);
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->AddRef(), 2);
  EXPECT_EQ(list->Release(), 1);

  SmartPointer<IEnumeration<IVariant*>> nothing;
  nothing.Attach(Variant::ParseArray(""));
  EXPECT_EQ(nothing->GetCount(), 0);
}

TEST(VariantParseTest, ArrayHolderReadsText) {
  SmartPointer<Variant::ArrayHolder> holder;
  holder.Attach(new Variant::ArrayHolder(std::string("1,True")));
  SmartPointer<IEnumeration<IVariant*>> list;
  list.Attach(holder->GetValue());
  ASSERT_EQ(list->GetCount(), 2);
}

std::string Repeated(std::string const& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Braces nest as deep as the text readers take arrays: a literal of that depth reads and
// prints back as it was written; a value that would be built one level deeper is refused with
// the text that names the limit, however deep it goes, and the value keeps what it held.
// Braces left open build nothing, however many they are: the value is the innermost list left
// open, and only the braces opened inside it and closed again count toward the limit.
TEST(VariantParseTest, ArraysAreBuiltAsDeepAsTheTextReadersTakeThem) {
  auto nested = [](size_t levels) { return std::string(levels, '{') + "1" + std::string(levels, '}'); };
  // What DescribeLiteral gives for nested(levels).
  auto nestedValue = [](size_t levels) {
    return Repeated("Array{", static_cast<int>(levels)) + "Int32 1" + std::string(levels, '}');
  };
  size_t const limit = TextArrayNestingLimit;
  struct DepthCase {
    char const* name;
    std::string text;
    std::string value;  // DescribeLiteral of the value read; empty: refused
  };
  DepthCase const cases[] = {
      {"at the limit", nested(limit), nestedValue(limit)},
      {"20,000 arrays side by side", "{" + Repeated("{1},", 20000) + "}",
       "Array{" + Repeated("Array{Int32 1}, ", 19999) + "Array{Int32 1}}"},
      {"one level more", nested(limit + 1), ""},
      {"40,000 levels", nested(40000), ""},
      {"1,000,000 levels", nested(1000000), ""},
      // Malformed: every one yields the innermost list it leaves open.
      {"300 openings without their closings", "{" + std::string(300, '{') + "}", "Array{}"},
      {"10,000 openings without their closings", "{" + std::string(10000, '{') + "}", "Array{}"},
      {"1,000,000 openings without their closings", "{" + std::string(1000000, '{') + "}", "Array{}"},
      {"10,000 openings, then an item", std::string(10000, '{') + "1}", "Array{Int32 1}"},
      {"an item in quotation marks behind 300 openings", "{\"" + std::string(300, '{') + "\"}",
       "Array{String \"\"}"},
      {"10,000 openings with an item each", "{" + Repeated("a,{", 10000) + "b}", "Array{String \"b\"}"},
      {"10,000 openings, then a value at the limit", "{" + std::string(10000, '{') + nested(limit - 1) + "}",
       "Array{" + nestedValue(limit - 1) + "}"},
      {"a value past the limit in a list that is dropped", "{" + nested(40000) + ",{2}", "Array{Int32 2}"},
      {"10,000 closings past the result list", "{" + std::string(10000, '}'),
       "Array{String \"" + std::string(9999, '}') + "\"}"},
      // Built past the limit behind braces left open: refused.
      {"10,000 openings, then a value past the limit", "{" + std::string(10000, '{') + nested(limit) + "}",
       ""},
  };
  for (DepthCase const& c : cases) {
    SCOPED_TRACE(c.name);
    Variant value(5);
    if (!c.value.empty()) {
      try {
        EXPECT_TRUE(value.Parse(c.text));
        EXPECT_EQ(DescribeLiteral(&value), c.value);
      } catch (KernelException const& error) {
        ADD_FAILURE() << "refused: " << error.what();
      }
      continue;
    }
    try {
      value.Parse(c.text);
      ADD_FAILURE() << "read";
    } catch (KernelException const& error) {
      EXPECT_STREQ(error.what(), TextArraysTooDeep);
    }
    EXPECT_EQ(DescribeLiteral(&value), "Int32 5");
  }

  Variant deepest;
  deepest.Parse(nested(limit));
  EXPECT_EQ(deepest.ConvertTo<std::string>(), nested(limit));
  // The inside of a literal is its first level.
  SmartPointer<IEnumeration<IVariant*>> items;
  items.Attach(Variant::ParseArray(nested(limit - 1)));
  EXPECT_EQ(items->GetCount(), 1);
  EXPECT_THROW(Variant::ParseArray(nested(limit)), KernelException);
  // As many openings as levels are taken, and none of them closed: an empty list.
  SmartPointer<IEnumeration<IVariant*>> unclosed;
  unclosed.Attach(Variant::ParseArray(std::string(limit, '{')));
  EXPECT_EQ(unclosed->GetCount(), 0);
}

// An array nested far deeper than any stack would allow for a recursive release is freed
// without overflowing the stack.
TEST(VariantParseTest, DeeplyNestedArraysAreFreedWithoutRecursion) {
  constexpr int Depth = 300000;
  {
    SmartPointer<Variant> value = Testing::NestedArrayOf(Depth, Testing::Of(1))();
    EXPECT_EQ(value->GetType(), VariantType::Array);
  }
  Variant after;
  ASSERT_TRUE(after.Parse("{1, {2}}"));
  EXPECT_EQ(after.GetType(), VariantType::Array);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
