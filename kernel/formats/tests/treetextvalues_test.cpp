/*
 * Checks how the reader of tree text turns the characters after a key into a value, a block of
 * rows or a documentation text. SelectVariant, SelectRows and SelectDocumentation move the
 * caller's read position forward, so the tests compare both the result and the text that is left.
 * ParseArray instead takes the inside of an array's braces and gives a list, or null when the
 * nesting passes the limit. The tables pair short inputs with the texts that Describe gives for
 * the values. Further tests cover the sharing of holders between frequent values and nesting deep
 * enough to exhaust the stack of a recursive parser.
 */
#include "kernel/formats/treetextvalues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/tests/treetext_testing.h"

namespace Corvantis::Framework::Kernel {
namespace {

using TreeTextTesting::Describe;

// What SelectVariant gives for a value text, and where it leaves the read position.
struct ValueCase {
  char const* text;
  char const* expected;  // Describe() of the value, "Link <path>" or "None"
  char const* rest;      // the text after the read position
};

// GoogleTest finds this function by argument lookup and uses it to show a parameter. The text
// appears quoted with its line breaks escaped; without the function the struct would be shown as
// raw bytes.
void PrintTo(ValueCase const& c, std::ostream* out) {
  *out << testing::PrintToString(std::string(c.text));
}

// The value is looked at last, since it has a meaning only when the result is neither a link nor a
// refusal.
std::string DescribeResult(TreeTextValue const& read, Variant& value) {
  if (read.IsLink()) return "Link " + read.linkPath;
  if (!read.IsValue()) return "None";
  return Describe(&value);
}

// Each ValueCase runs as a test of its own, so one wrong spelling does not hide the others.
class ValueGrammar : public testing::TestWithParam<ValueCase> {};

// The depth of 0 stands for a key at the outermost level. SelectVariant takes p by reference, and
// the text from p onward must equal rest.
TEST_P(ValueGrammar, ReadsValueAndStopsWhereTheLineRulesSay) {
  ValueCase const& c = GetParam();
  char const* p = c.text;
  Variant value;
  TreeTextValue const read = SelectVariant(0, p, value);
  EXPECT_EQ(DescribeResult(read, value), c.expected) << "text: " << c.text;
  EXPECT_EQ(std::string(p), c.rest) << "text: " << c.text;
}

// A value normally uses up its line with the line end, but a bar stops the reading, so "5 | note"
// leaves "| note" for the documentation. A number ends at a blank: "12 34" is 12, while "12abc" is
// a word. Decimals take the smallest type that holds them: 2147483647 is Int32 and 2147483648 is
// Int64. Eight hex digits fill an Int32 with its sign, so 0xFFFFFFFF is -1, and 0x100000000 needs
// Int64. In arrays, two adjoining commas add no item, but a blank between them adds an Empty one.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueGrammar,
    testing::Values(
        // Nothing, comments and documentation.
        ValueCase{"", "Empty", ""}, ValueCase{"\nX", "Empty", "X"}, ValueCase{"\r\nX", "Empty", "X"},
        ValueCase{"\rX", "Empty", "X"}, ValueCase{"| doc", "Empty", "| doc"},
        ValueCase{"  ; comment\nX", "Empty", "X"}, ValueCase{" \t 5\nX", "Int32 5", "X"},
        // Decimal numbers.
        ValueCase{"7", "Int32 7", ""}, ValueCase{"07", "Int32 7", ""}, ValueCase{"-", "String -", ""},
        ValueCase{"-5", "Int32 -5", ""}, ValueCase{"- 5", "String - 5", ""}, ValueCase{"+5", "String +5", ""},
        ValueCase{"1.5", "String 1.5", ""}, ValueCase{"2147483647", "Int32 2147483647", ""},
        ValueCase{"-2147483648", "Int32 -2147483648", ""}, ValueCase{"2147483648", "Int64 2147483648", ""},
        ValueCase{"-2147483649", "Int64 -2147483649", ""},
        ValueCase{"18446744073709551615", "String 18446744073709551615", ""},
        ValueCase{"18446744073709551614", "Int64 -2", ""},
        ValueCase{"99999999999999999999", "String 99999999999999999999", ""},
        ValueCase{"12 34", "Int32 12", ""}, ValueCase{"12abc", "String 12abc", ""},
        ValueCase{"12\x80", "Int32 12", ""}, ValueCase{"5 ; note\nX", "Int32 5", "X"},
        ValueCase{"5 | note", "Int32 5", "| note"}, ValueCase{"5\r\nX", "Int32 5", "X"},
        ValueCase{"0X10", "String 0X10", ""},
        // Hexadecimal numbers.
        ValueCase{"0x", "String 0x", ""}, ValueCase{"0xFF", "Int32 255", ""},
        ValueCase{"0xFFFFFFFF", "Int32 -1", ""}, ValueCase{"0x80000000", "Int32 -2147483648", ""},
        ValueCase{"0x100000000", "Int64 4294967296", ""}, ValueCase{"0xZZ", "Int32 0", ""},
        ValueCase{"0xFFzz ; c\nX", "Int32 255", "X"}, ValueCase{"0x1FFFFFFFFFFFFFFFF", "Int64 -1", ""},
        ValueCase{"0x-1", "Int64 -1", ""}, ValueCase{"0xffff", "Int32 65535", ""},
        ValueCase{"0xFFFFFFFFFFFFFFFF", "Int64 -1", ""},
        ValueCase{"0x0123456789abcdef", "Int64 81985529216486895", ""}, ValueCase{"0x 10", "Int32 16", ""},
        ValueCase{"0x10 | doc", "Int32 16", "| doc"},
        // Words.
        ValueCase{"True", "True", ""}, ValueCase{"True ; yes\nX", "True", "X"},
        ValueCase{"False", "False", ""}, ValueCase{"true", "String true", ""},
        ValueCase{"TRUE", "String TRUE", ""}, ValueCase{"fast  \r\nX", "String fast", "X"},
        ValueCase{"@other", "String @other", ""}, ValueCase{"a\";\"b ; c\nX", "String a\";\"b", "X"},
        ValueCase{"a \"b | c", "String a \"b | c", ""},
        // Quoted texts.
        ValueCase{"\"\"", "String ", ""}, ValueCase{"\"a\"\"b\"", "String a\"b", ""},
        ValueCase{"\"a\\\\b\"", "String a\\b", ""}, ValueCase{"\"\\x41\\x4a\"", "String AJ", ""},
        ValueCase{"\"\\xZZ\"", "String \\xZZ", ""}, ValueCase{"\"\\x4\"", "String \\x4", ""},
        ValueCase{"\"\\n\"", "String \\n", ""}, ValueCase{"\"a\\\"b", "String a\\", ""},
        ValueCase{"\"a\nb\" tail\nX", "String a\nb", "X"}, ValueCase{"\"abc", "String abc", ""},
        ValueCase{"\"a;b\" ; c | doc", "String a;b", "| doc"}, ValueCase{"\"\\x", "String \\x", ""},
        // Links.
        ValueCase{"@link:  a/b  ; c\nX", "Link a/b", "X"}, ValueCase{"@link:a | doc\nX", "Link a", "X"},
        ValueCase{"@link:", "Link ", ""},
        // Arrays.
        ValueCase{"{}", "[]", ""}, ValueCase{"{ }", "[]", ""}, ValueCase{"{1,,2}", "[Int32 1, Int32 2]", ""},
        ValueCase{"{1, ,2}", "[Int32 1, Empty, Int32 2]", ""}, ValueCase{"{,1}", "[Int32 1]", ""},
        ValueCase{"{1,}", "[Int32 1]", ""},
        ValueCase{"{1, {2, 3}, \"x,y\"}", "[Int32 1, [Int32 2, Int32 3], String x,y]", ""},
        ValueCase{"{{1} , 2}", "[[Int32 1], Int32 2]", ""},
        ValueCase{"{{1}  , 2}", "[[Int32 1], Int32 2]", ""},
        ValueCase{"{{1}{2}}", "[[Int32 1], [Int32 2]]", ""}, ValueCase{"{a{1}b}", "[[Int32 1]]", ""},
        ValueCase{"{1}{2}\nX", "[Int32 1]", "X"}, ValueCase{"{1,\n  2}\nX", "[Int32 1, Int32 2]", "X"},
        ValueCase{"{1; 2}\n, 3}\nX", "[Int32 1, Int32 3]", "X"},
        ValueCase{"{1 | doc\n, 2}", "[Int32 1, Int32 2]", ""}, ValueCase{"{1} | doc", "[Int32 1]", "| doc"},
        ValueCase{"{True, fast, 0x10, -}", "[True, String fast, Int32 16, String -]", ""},
        ValueCase{"{\"a\"\"b\", \"{\"}", "[String a\"b, String {]", ""},
        ValueCase{"{1, 2", "[Int32 1, Int32 2]", ""}, ValueCase{"{@link:x}", "[String @link:x]", ""},
        ValueCase{"{{1}", "[[Int32 1]]", ""}));

TEST(ValueConstants, FrequentValuesShareHoldersAndOthersGetNewOnes) {
  // The holder that a value text is read into; value must outlive the comparison.
  auto read = [](char const* text, Variant& value) {
    char const* p = text;
    SelectVariant(0, p, value);
    return value.GetHolder();
  };
  // The cast holds because the values passed in come from the Variant_ functions below and are
  // Variant objects.
  auto holder = [](IVariant* value) { return static_cast<Variant*>(value)->GetHolder(); };

  // "07" reads as the same number as "7" but gets a holder of its own, so sharing depends on how
  // the value is spelled and not only on its result.
  struct Case {
    char const* text;
    bool shared;
  } const cases[] = {{"0", true},     {"7", true},   {"-", true},   {"", true},      {"True", true},
                     {"False", true}, {"07", false}, {"10", false}, {"fast", false}, {"\"x\"", false}};
  for (Case const& c : cases) {
    // Both variants stay alive during the comparison. If the first were gone, its holder's memory
    // could be used again for the second, and two unshared holders would look the same.
    Variant first, second;
    EXPECT_EQ(read(c.text, first) == read(c.text, second), c.shared) << c.text;
  }

  // The reader must use the very holders that these functions give out, not equal copies, so
  // pointers are compared first and contents afterwards.
  SmartPointer<IVariant> zero, empty, yes, no;
  zero.Attach(Variant_Zero());
  empty.Attach(Variant_Empty());
  yes.Attach(Variant_True());
  no.Attach(Variant_False());
  // One variant for each reading keeps the four holders alive side by side.
  Variant value[4];
  EXPECT_EQ(read("0", value[0]), holder(zero));
  EXPECT_EQ(read("", value[1]), holder(empty));
  EXPECT_EQ(read("True", value[2]), holder(yes));
  EXPECT_EQ(read("False", value[3]), holder(no));
  EXPECT_EQ(Describe(zero), "Int32 0");
  EXPECT_EQ(Describe(empty), "Empty");
  EXPECT_EQ(Describe(yes), "True");
  EXPECT_EQ(Describe(no), "False");
}

// The limit counts the outermost braces as the first level, so as many opening braces as the limit
// are still accepted.
TEST(ValueArrays, NestingIsBoundedWithoutExhaustingTheStack) {
  // Two levels give {{1}}.
  auto nested = [](int levels) { return std::string(levels, '{') + "1" + std::string(levels, '}'); };

  std::string deepest = nested(TreeTextMaxArrayNesting);
  char const* p = deepest.c_str();
  Variant value;
  EXPECT_TRUE(SelectVariant(0, p, value).IsValue());

  for (int levels : {TreeTextMaxArrayNesting + 1, 100000}) {
    // The text is a named variable because p points into it until the last check of the round.
    std::string text = nested(levels);
    p = text.c_str();
    Variant none;
    EXPECT_EQ(SelectVariant(0, p, none).kind, TreeTextValue::Kind::None) << levels;
    // A refused array is still passed over to its end, so the reader does not take its remains for
    // the next key.
    EXPECT_EQ(*p, '\0');
  }
  // Unbalanced openings are no deeper than their text allows either.
  std::string open(100000, '{');
  // Openings that are never closed reach the limit as well, and must be refused without a call for
  // each brace.
  p = open.c_str();
  Variant none;
  EXPECT_EQ(SelectVariant(0, p, none).kind, TreeTextValue::Kind::None);
}

// The input has no braces around it. Blank text next to a comma counts as an Empty item, so " , "
// gives two, while a text without any characters gives an array without items.
TEST(ValueArrays, ParseArraySplitsTheInsideOfBraces) {
  struct Case {
    char const* text;
    char const* expected;
  } const cases[] = {
      {"", "[]"},
      {"1, 2", "[Int32 1, Int32 2]"},
      {" , ", "[Empty, Empty]"},
      {"\"a,b\", {c, {d}}", "[String a,b, [String c, [String d]]]"},
  };
  for (Case const& c : cases) {
    SmartPointer<IEnumeration<IVariant*>> items;
    items.Attach(ParseArray(c.text));
    // Null means refused, and must be told apart from an empty list before the list is wrapped for
    // Describe.
    ASSERT_TRUE(items) << c.text;
    Variant array(static_cast<IEnumeration<IVariant*>*>(items));
    EXPECT_EQ(Describe(&array), c.expected) << c.text;
  }
}

// Arrays nested a few levels and many, with quoted texts that hold braces among their items:
// the braces in a quoted text of an array's own level open no array, and the items come out
// the same however deep the arrays go. Null for a text nested past the limit.
TEST(ValueArrays, DeepArraysWithQuotedBracesSplitAsShallowOnes) {
  // levels arrays, each holding the text "x{y}", the next array and 2; Describe() of it.
  auto text = [](int levels) {
    // For one level this gives "x{y}", {1}, 2 and described gives [String x{y}, [Int32 1], Int32
    // 2]. The text is the inside of an outer array, which is itself a level: text(n) therefore
    // nests n + 1 deep.
    std::string result;
    for (int level = 0; level < levels; ++level) result += "\"x{y}\", {";
    result += "1";
    for (int level = 0; level < levels; ++level) result += "}, 2";
    return result;
  };
  auto described = [](int levels) {
    std::string result;
    for (int level = 0; level < levels; ++level) result += "String x{y}, [";
    result += "Int32 1";
    for (int level = 0; level < levels; ++level) result += "], Int32 2";
    return "[" + result + "]";
  };
  // Openings without closings inside quotes: a splitter that counted them would run past the end
  // of the item or refuse the text.
  std::string const quotedOpenings = "\"" + std::string(300, '{') + "\"";
  // Here the quoted braces balance out, so the array after them shows that the split goes on at
  // the right comma.
  std::string const quotedPairs = "\"" + std::string(300, '{') + std::string(300, '}') + "\", {1}";
  // The inside of an outer array plus limit - 1 braces makes exactly the limit. Were one quoted
  // brace counted as a level, this text would be refused.
  std::string const nestedInQuotes = std::string(TreeTextMaxArrayNesting - 1, '{') + quotedOpenings +
                                     std::string(TreeTextMaxArrayNesting - 1, '}');
  struct Case {
    char const* name;
    std::string text;
    std::string expected;  // "" when refused
  };
  // The limit itself is reached by text(limit - 1), because of the outer array that ParseArray's
  // input leaves out; text(limit) is the first to fail.
  std::vector<Case> const cases{
      {"three levels", text(3), described(3)},
      {"forty levels", text(40), described(40)},
      {"as deep as the limit", text(TreeTextMaxArrayNesting - 1), described(TreeTextMaxArrayNesting - 1)},
      {"one level past the limit", text(TreeTextMaxArrayNesting), ""},
      {"openings in a quoted text", quotedOpenings, "[String " + std::string(300, '{') + "]"},
      {"balanced braces in a quoted text", quotedPairs,
       "[String " + std::string(300, '{') + std::string(300, '}') + ", [Int32 1]]"},
      {"openings in a quoted text at the deepest level", nestedInQuotes,
       std::string(TreeTextMaxArrayNesting, '[') + "String " + std::string(300, '{') +
           std::string(TreeTextMaxArrayNesting, ']')},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<IEnumeration<IVariant*>> items;
    items.Attach(ParseArray(c.text));
    // An empty expected text marks a refusal; an accepted array is described with at least its
    // brackets, so the two cannot be confused.
    if (c.expected.empty()) {
      EXPECT_FALSE(items);
      continue;
    }
    ASSERT_TRUE(items);
    Variant array(static_cast<IEnumeration<IVariant*>*>(items));
    EXPECT_EQ(Describe(&array), c.expected);
  }
}

// A level is two blanks or one tab, and at most depth + 1 levels are cut from each row; what is
// left of the indent belongs to the text. At depth 1, three blanks are deeper than two, so "   a"
// is a row and gives "a", and five blanks before b leave one. A line with exactly the key's indent
// ends the rows and is left unread with its indent. An empty line ended by a bare \n ends them
// too.
TEST(ValueRows, RowsAreTheLinesIndentedDeeperThanTheKey) {
  struct Case {
    int depth;
    char const* text;
    char const* rows;
    char const* rest;
  } const cases[] = {
      {0, "  a\n    b\nX", "a\n  b\n", "X"},
      {0, "  a\n\n  b", "a\n", "\n  b"},
      {0, " a\n", "a\n", ""},
      {0, "\ta", "a", ""},
      {0, "      c\n", "    c\n", ""},
      {1, "  a\n", "", "  a\n"},
      {1, "   a\n     b\n  c", "a\n b\n", "  c"},
      {2, "\t\t\tx\n", "x\n", ""},
      {0, "  a\r\n\r\n  b\r\n", "a\r\n\nb\r\n", ""},
      {0, "X", "", "X"},
  };
  for (Case const& c : cases) {
    char const* p = c.text;
    EXPECT_EQ(SelectRows(c.depth, p), c.rows) << c.text;
    EXPECT_EQ(std::string(p), c.rest) << c.text;
  }
}

// The rest of the @nonytx line is dropped. With the key at depth 1 the rows lose four blanks, so
// "second" keeps two of its six. Reading stops before the line with two blanks, which is the next
// key at the same depth.
TEST(ValueRows, NonytxTakesTheFollowingDeeperLines) {
  char const* text = "@nonytx ignored ; here\n    first\n      second\n  next : 1";
  char const* p = text;
  Variant value;
  SelectVariant(1, p, value);
  EXPECT_EQ(Describe(&value), "String first\n  second\n");
  EXPECT_EQ(std::string(p), "  next : 1");
}

// Unlike SelectVariant, this leaves the \n unread, though the \r before it is trimmed with the
// blanks. Of the blanks after the bar only spaces go, a tab stays. A semicolon or a second bar is
// plain text here.
TEST(ValueDocumentation, TextRunsToTheLineEndWithoutItsBlanks) {
  struct Case {
    char const* text;
    char const* documentation;
    char const* rest;
  } const cases[] = {
      {"|  some text \t\r\nX", "some text", "\nX"},
      {"|\ttab", "\ttab", ""},
      {"|", "", ""},
      {"| a ; not a comment | b", "a ; not a comment | b", ""},
  };
  for (Case const& c : cases) {
    char const* p = c.text;
    EXPECT_EQ(SelectDocumentation(p), c.documentation) << c.text;
    EXPECT_EQ(std::string(p), c.rest) << c.text;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
