// The expression functions, family by family: each row an expression, the failure code it
// gives and the value it leaves.
#include "modules/tester/functions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "modules/tester/evaluator.h"

namespace Corvantis::Framework::Kernel::Tester {
namespace {

// Knows no module at all: a name with a leading colon is an address already, the empty name stays
// empty and any other gives ":". That answer leaves the name free to be a variable, which is how
// <five> reaches 5 in the rows below.
class NoAliases : public EvaluationScope {
 public:
  std::string AddressOf(std::string const& name) override {
    if (!name.empty() && name[0] == ':') return name;
    return name.empty() ? "" : ":";
  }
};

// For a row with a failure code the type and text are not compared, so those rows just carry
// String and an empty text.
struct FunctionCase {
  char const* expression;
  int code;
  VariantType type;
  char const* text;  // the value's text form (for byte vectors, their hexadecimal digits)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FunctionCase. Without it a failing row would be printed as raw bytes instead of its expression.
void PrintTo(FunctionCase const& c, std::ostream* out) {
  *out << c.expression;
}

class FunctionsTest : public ::testing::TestWithParam<FunctionCase> {
 protected:
  FunctionsTest() : evaluator(aliases, nullptr) {
    // Holds the bare word five, not a reference. The row that concatenates "<", "name" and ">"
    // forms <name>, which is evaluated once more and stops at five instead of going on to 5.
    evaluator.SetVariable("name", "five");
    evaluator.SetVariable("five", "5");
    evaluator.SetVariable("day", "<makedate:2024.12.31>");
    SmartPointer<IVariant> number;
    // A typed number, unlike the text in five: 258 is 0x102, so GetBytes gives the four bytes
    // 00000102, high byte first.
    number.Attach(new Variant(258));
    evaluator.SetVariable("number", number);
  }
  // Must be declared before evaluator, whose constructor is given it; members are built in this
  // order and destroyed in reverse.
  NoAliases aliases;
  Evaluator evaluator;
};

TEST_P(FunctionsTest, GiveTheirValue) {
  FunctionCase const& c = GetParam();
  // The evaluation works in place: the expression goes in as a String and the same variable then
  // holds the result, or still the expression after a failure.
  Variant value(c.expression);
  ASSERT_EQ(evaluator.TryEvalVariable(value, "", 1), c.code);
  // Checked before the failure branch, so a failed evaluation too must leave no nesting level
  // counted.
  EXPECT_EQ(evaluator.Depth(), 0);
  if (c.code != 0) {
    EXPECT_EQ(value.ConvertTo<std::string>(), c.expression) << "a failure leaves the value as it was";
    return;
  }
  EXPECT_EQ(value.GetType(), c.type);
  // Marks a row whose type alone is checked.
  if (std::string(c.text) == "skip") return;
  // The printed form is like "Array[3] : 0102FF", and the digits begin two characters after the
  // colon. For no bytes that position is exactly the end of the text, which substr still accepts
  // and turns into an empty string.
  std::string const text =
      value.GetType() == VariantType::ByteVector
          ? HexArrayTransformer(value.ConvertTo<std::vector<unsigned char>>())
                .substr(HexArrayTransformer(value.ConvertTo<std::vector<unsigned char>>()).find(':') + 2)
          : value.ConvertTo<std::string>();
  EXPECT_EQ(text, c.text);
}

using V = VariantType;

// A failing operand gives the code of the function around it: the same bad makedate yields 32 in
// Concat, 30 in ToHex and 17 in substr. In substr a third argument that is no number brings in the
// fourth, the count left off at the end: "abcdef" from 2 without the last one is cde. A start past
// the end gives an empty text, not a failure. The Platform rows hold on Linux only.
INSTANTIATE_TEST_SUITE_P(
    Texts, FunctionsTest,
    ::testing::Values(FunctionCase{"<concat:\"a\", 1, <five>>", 0, V::String, "a15"},
                      FunctionCase{"<concat:\"<\", \"name\", \">\">", 0, V::String, "five"},
                      FunctionCase{"<concat:>", 0, V::String, ""},
                      FunctionCase{"<concat:<concat:\"x\", \"y\">, \"z\">", 0, V::String, "xyz"},
                      FunctionCase{"<Concat:\"a\", <makedate 2020.01.01>>", 32, V::String, ""},
                      FunctionCase{"<str: a, b >", 0, V::String, "a, b"},
                      FunctionCase{"<ToString:{65, 66}>", 0, V::String, "AB"},
                      FunctionCase{"<ToString:12>", 0, V::Int32, "12"},
                      FunctionCase{"<ToString:<MakeByteVector:4142>>", 0, V::String, "AB"},
                      FunctionCase{"<ToHex:<makedate 1>>", 30, V::String, ""},
                      FunctionCase{"<ToHex:{1, 255}, \"ABCD\">", 0, V::String, "01FF41424344"},
                      FunctionCase{"<Platform:separator>", 0, V::String, "/"},
                      FunctionCase{"<Platform:>", 0, V::String, "Linux"},
                      FunctionCase{"<Platform:Foo>", 0, V::String, "Linux.Foo"},
                      FunctionCase{"<substr:\"abcdef\", 2, 3>", 0, V::String, "cde"},
                      FunctionCase{"<substr:\"abcdef\", 2>", 0, V::String, "cdef"},
                      FunctionCase{"<substr:\"abcdef\", 2, x, 1>", 0, V::String, "cde"},
                      FunctionCase{"<substr:\"abcdef\">", 0, V::String, ""},
                      FunctionCase{"<substr:\"abc\", 10, 2>", 0, V::String, ""},
                      FunctionCase{"<substr:\"abc\", 1, 2, -5>", 0, V::String, "bc"},
                      FunctionCase{"<substr:<makedate 1>, 1, 2>", 17, V::String, ""}),
    [](auto const& info) { return "Case" + std::to_string(info.index); });

// Hexadecimal text is cut into pairs: "0a 0b" falls into "0a", " 0" and "b", which give 0A, F0 and
// FF. A copy that asks for too much stops at the last byte. With 2 left off four bytes the copy
// would end before its start at 3, so it is empty.
INSTANTIATE_TEST_SUITE_P(
    Bytes, FunctionsTest,
    ::testing::Values(FunctionCase{"<MakeByteVector:0A0B>", 0, V::ByteVector, "0A0B"},
                      FunctionCase{"<MakeByteVector:0A0>", 0, V::ByteVector, "0AFF"},
                      FunctionCase{"<MakeByteVector:0a 0b>", 0, V::ByteVector, "0AF0FF"},
                      FunctionCase{"<MakeByteVector: <str:0102>>", 0, V::ByteVector, "0102"},
                      FunctionCase{"<append:{1, 2}, \"ABCD\">", 0, V::ByteVector, "010241424344"},
                      FunctionCase{"<GetBytes:<number>>", 0, V::ByteVector, "00000102"},
                      FunctionCase{"<GetBytes:\"AB\">", 0, V::ByteVector, "4142"},
                      FunctionCase{"<ToArray:\"AB\">", 0, V::ByteVector, "4142"},
                      FunctionCase{"<copy:<MakeByteVector:01020304>, 1, 2>", 0, V::ByteVector, "0203"},
                      FunctionCase{"<copy:<MakeByteVector:01020304>, 3, 9>", 0, V::ByteVector, "04"},
                      FunctionCase{"<copy:<MakeByteVector:01020304>, 1, x, -3>", 0, V::ByteVector, "020304"},
                      FunctionCase{"<copy:<MakeByteVector:01020304>, 3, x, 2>", 0, V::ByteVector, ""}),
    [](auto const& info) { return "Case" + std::to_string(info.index); });

// An unresolved name counts as 0, so its inc is 1, and the largest int wraps to the smallest.
// ToInt wants four bytes, high byte first: 00000100 is 256, and three bytes fail. An index outside
// the array, 3 or -1 for three elements, is no failure: get then leaves its argument text.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FunctionsTest,
    ::testing::Values(
        FunctionCase{"<inc:<five>>", 0, V::Int32, "6"}, FunctionCase{"<dec:<five>>", 0, V::Int32, "4"},
        FunctionCase{"<inc:<nothing>>", 0, V::Int32, "1"},
        FunctionCase{"<inc:2147483647>", 0, V::Int32, "-2147483648"},
        FunctionCase{"<mul:<five>, 3>", 0, V::Int32, "15"}, FunctionCase{"<mul:<five>>", 51, V::String, ""},
        FunctionCase{"<ToInt:<MakeByteVector:00000100>>", 0, V::Int32, "256"},
        FunctionCase{"<ToInt:<MakeByteVector:000001>>", 17, V::String, ""},
        FunctionCase{"<ToInt:\"42abc\">", 0, V::Int32, "42"}, FunctionCase{"<ToInt:1, 2>", 17, V::String, ""},
        FunctionCase{"<sizeof:{1, 2, 3}>", 0, V::UInt32, "3"},
        FunctionCase{"<sizeof:<MakeByteVector:0102030405>>", 0, V::UInt32, "5"},
        FunctionCase{"<sizeof:word>", 0, V::UInt32, "1"},
        FunctionCase{"<get:{1, 2, 3}, 1>", 0, V::Int32, "2"},
        FunctionCase{"<get:{1, 2, 3}, 3>", 0, V::String, "{1, 2, 3}, 3"},
        FunctionCase{"<get:{1, 2, 3}, -1>", 0, V::String, "{1, 2, 3}, -1"},
        FunctionCase{"<MakeArray:1, \"b\", <five>>", 0, V::Array, "{1, b, 5}"},
        FunctionCase{"<MakeArray:1, <makedate 1>>", 32, V::String, ""},
        FunctionCase{"<GetBytes:<makedate 1>>", 32, V::String, ""}),
    [](auto const& info) { return "Case" + std::to_string(info.index); });

// Months count from 0 and years from 1900, as in std::tm, so 2024.12.31 gives 11 and 124, while
// days count from 1. Fields have a fixed width: 2024.1.31 and 9:05:00.250 are refused, though two
// blanks between date and time are allowed.
INSTANTIATE_TEST_SUITE_P(
    Dates, FunctionsTest,
    ::testing::Values(FunctionCase{"<dayof:<day>>", 0, V::Int32, "31"},
                      FunctionCase{"<monthof:<day>>", 0, V::Int32, "11"},
                      FunctionCase{"<yearof:<day>>", 0, V::Int32, "124"},
                      FunctionCase{"<dayof:<makedatetime:2000.02.29 23:59:59.999>>", 0, V::Int32, "29"},
                      FunctionCase{"<monthof:<makedate:2000.02.29>>", 0, V::Int32, "1"},
                      FunctionCase{"<makedate:1900.02.29>", 51, V::String, ""},
                      FunctionCase{"<makedate:2023.02.29>", 51, V::String, ""},
                      FunctionCase{"<makedate:2024.1.31>", 51, V::String, ""},
                      FunctionCase{"<makedate:<day>>", 51, V::String, ""},
                      FunctionCase{"<maketime:24:00:00.000>", 51, V::String, ""},
                      FunctionCase{"<maketime:9:05:00.250>", 51, V::String, ""},
                      FunctionCase{"<makedatetime:2024.12.31  23:00:00.000>", 0, V::TimePoint, "skip"}),
    [](auto const& info) { return "Case" + std::to_string(info.index); });

TEST(TimesOfDay, LieAfterTheEpochAndAddToADate) {
  Variant time;
  ASSERT_TRUE(SelectTime("23:59:59.999", &time));
  auto const sinceEpoch = time.ConvertTo<std::chrono::system_clock::time_point>().time_since_epoch();
  // One millisecond short of a day of 86400000: a bare time counts from the epoch itself, with no
  // zone offset.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count(), 86399999);
  Variant date, both;
  ASSERT_TRUE(SelectDate("2024.03.10", &date));
  ASSERT_TRUE(SelectDateTime("2024.03.10 01:00:00.000", &both));
  EXPECT_EQ(both.ConvertTo<std::chrono::system_clock::time_point>() -
                date.ConvertTo<std::chrono::system_clock::time_point>(),
            std::chrono::hours(1));
  Variant now;
  ASSERT_TRUE(MakeDate(std::chrono::system_clock::now(), &now));
  std::time_t const midnight =
      std::chrono::system_clock::to_time_t(now.ConvertTo<std::chrono::system_clock::time_point>());
  std::tm fields{};
  localtime_r(&midnight, &fields);
  EXPECT_EQ(fields.tm_hour, 0);
  EXPECT_EQ(fields.tm_min, 0);
}

// A zone with daylight saving in summer, given by its rule so that no zone files are needed.
class SummerTimeZone : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string at once, because setenv may invalidate the pointer that getenv
    // returned.
    if (char const* zone = std::getenv("TZ")) saved = zone;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // localtime_r need not look at TZ again by itself, so the new rule has to be taken over here.
    tzset();
  }
  void TearDown() override {
    // A TZ that was absent is removed again rather than set, so later tests in this process see
    // the environment they started with.
    if (saved)
      setenv("TZ", saved->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::optional<std::string> saved;
};

// Midnight worked out with the winter offset would read 01:00 here in summer. The Now row depends
// on the day of the run, so only the fixed July dates test this all year round.
TEST_F(SummerTimeZone, DatesAreLocalMidnightOnSummerDays) {
  NoAliases aliases;
  Evaluator evaluator(aliases, nullptr);
  for (char const* expression :
       {"<makedate:2024.07.01>", "<makedatetime:2024.07.01 00:00:00.000>", "<makedate:Now>"}) {
    Variant value(expression);
    ASSERT_EQ(evaluator.TryEvalVariable(value, "", 1), 0) << expression;
    std::time_t const when =
        std::chrono::system_clock::to_time_t(value.ConvertTo<std::chrono::system_clock::time_point>());
    std::tm fields{};
    localtime_r(&when, &fields);
    EXPECT_EQ(fields.tm_hour, 0) << expression;
    EXPECT_EQ(fields.tm_min, 0) << expression;
  }
  Variant summer("<makedate:2024.07.01>");
  ASSERT_EQ(evaluator.TryEvalVariable(summer, "", 1), 0);
  // The hour checks above would also pass for midnight of a wrong day; the exact second pins both
  // the date and the two-hour summer offset.
  EXPECT_EQ(std::chrono::system_clock::to_time_t(summer.ConvertTo<std::chrono::system_clock::time_point>()),
            1719784800)
      << "2024-06-30 22:00 UTC";
}

// 2000 is a leap year because 400 divides it, 1900 is not, and years before 1900 are refused even
// for a real day.
TEST(Dates, AreValidOnlyOnTheCalendar) {
  EXPECT_TRUE(IsDateValid(2000, 2, 29));
  EXPECT_FALSE(IsDateValid(1900, 2, 29));
  EXPECT_FALSE(IsDateValid(2024, 4, 31));
  EXPECT_FALSE(IsDateValid(2024, 2, 30));
  EXPECT_FALSE(IsDateValid(1899, 12, 31));
  EXPECT_TRUE(IsDateValid(2024, 12, 31));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester
