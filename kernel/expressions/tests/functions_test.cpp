// The shared expression functions under both readings: each row one call, what the engine's
// reading gives and what the tester's gives, over a small language of "<name>" references.

#include "kernel/expressions/functions.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "kernel/expressions/tests/tablecontext.h"
#include "testing/variantdescription.h"

namespace Corvantis::Framework::Kernel::Expressions {
namespace {

using Testing::DescribeLiteral;

// What a call leaves: its code and the result, described by DescribeLiteral. A null value
// marks a function that the tester's table does not have.
struct Outcome {
  int code;
  char const* value;
};

struct FunctionCase {
  char const* call;  // for the failure message
  Function function;
  char const* arguments;
  Outcome engine;
  Outcome tester;
};

void PrintTo(FunctionCase const& c, std::ostream* out) {
  *out << c.call << ":" << c.arguments;
}

// The result holds this on entry; a function that leaves the result shows it.
constexpr char Entry[] = "String \"entry\"";

class SharedFunctions : public ::testing::TestWithParam<FunctionCase> {};

TEST_P(SharedFunctions, GiveWhatEachReadingDefines) {
  FunctionCase const& c = GetParam();
  for (auto [dialect, expected, reading] :
       {std::tuple{&EngineDialect, c.engine, "engine"}, std::tuple{&TesterDialect, c.tester, "tester"}}) {
    if (!expected.value) continue;
    TableContext context(*dialect);
    Variant result("entry");
    EXPECT_EQ(c.function(c.arguments, context, result), expected.code) << reading;
    EXPECT_EQ(DescribeLiteral(&result), expected.value) << reading;
  }
}

std::string CaseName(::testing::TestParamInfo<FunctionCase> const& info) {
  return std::string(info.param.call) + std::to_string(info.index);
}

constexpr int Failed = TableContext::FailedEvaluation;

INSTANTIATE_TEST_SUITE_P(
    Texts, SharedFunctions,
    ::testing::Values(
        FunctionCase{"concat", EvalConcat, "\"a\", 1, <five>", {0, "String \"a15\""}, {0, "String \"a15\""}},
        // A joined reference is resolved...
        FunctionCase{"concat", EvalConcat, "\"<\", \"five\", \">\"", {0, "Int32 5"}, {0, "Int32 5"}},
        // ...by the engine only when the text begins with it.
        FunctionCase{"concat", EvalConcat, "\" \", \"<five>\"", {0, "String \" <five>\""}, {0, "Int32 5"}},
        // The last evaluation's code passes on, with the joined text left.
        FunctionCase{
            "concat", EvalConcat, "\"<fail>\"", {Failed, "String \"<fail>\""}, {Failed, "String \"<fail>\""}},
        FunctionCase{
            "concat", EvalConcat, "<bytes>", {0, "String \"{0x0A, 0xFF}\""}, {0, "String \"{10, 255}\""}},
        FunctionCase{"concat", EvalConcat, "a, <fail>", {1, Entry}, {32, Entry}},
        FunctionCase{"concat", EvalConcat, "", {0, "String \"\""}, {0, "String \"\""}},
        FunctionCase{"ToString", EvalToString, "{72, 105}", {0, "String \"Hi\""}, {0, "String \"Hi\""}},
        FunctionCase{"ToString", EvalToString, "a,b", {0, "String \"a,b\""}, {0, "String \"a,b\""}},
        FunctionCase{"ToString", EvalToString, "5", {0, "Int32 5"}, {0, "Int32 5"}},
        // A held message is worded by the context (the tester's words it as empty text).
        FunctionCase{
            "ToString", EvalToString, "<message>", {0, "String \"the dump\""}, {0, "String \"the dump\""}},
        FunctionCase{"ToString", EvalToString, "<object>", {0, Entry}, {0, Entry}},
        FunctionCase{"ToString", EvalToString, "<fail>", {1, Entry}, {0, "String \"\""}},
        FunctionCase{"Platform", EvalPlatform, "separator", {0, "String \"/\""}, {0, "String \"/\""}},
        FunctionCase{"Platform", EvalPlatform, "exe", {0, "String \"a\""}, {0, "String \"a\""}},
        FunctionCase{"Platform", EvalPlatform, "", {0, "String \"Linux\""}, {0, "String \"Linux\""}},
        FunctionCase{"Platform", EvalPlatform, "Foo", {0, "String \"Linux\""}, {0, "String \"Linux.Foo\""}},
        FunctionCase{"Platform", EvalPlatform, " module", {0, "String \"Linux\""}, {0, "String \"so\""}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Bytes, SharedFunctions,
    ::testing::Values(
        FunctionCase{"append",
                     EvalAppend,
                     "{1, 2}, \"ABCD\"",
                     {0, "ByteVector{1, 2, 65, 66, 67, 68}"},
                     {0, "ByteVector{1, 2, 65, 66, 67, 68}"}},
        FunctionCase{"append", EvalAppend, "", {0, "ByteVector{}"}, {0, "ByteVector{}"}},
        FunctionCase{"append", EvalAppend, "1, <fail>", {1, Entry}, {32, Entry}},
        FunctionCase{"MakeByteVector",
                     EvalMakeByteVector,
                     "0a0B",
                     {0, "ByteVector{10, 11}"},
                     {0, "ByteVector{10, 11}"}},
        // Odd lengths and non-digits: nothing for the engine, 15 a digit for the tester.
        FunctionCase{
            "MakeByteVector", EvalMakeByteVector, "0A0", {0, "ByteVector{}"}, {0, "ByteVector{10, 255}"}},
        FunctionCase{"MakeByteVector",
                     EvalMakeByteVector,
                     "0a 0b",
                     {0, "ByteVector{}"},
                     {0, "ByteVector{10, 240, 255}"}},
        // A number literal is no text for the engine; the tester reads the text as written.
        FunctionCase{"MakeByteVector", EvalMakeByteVector, "1234", {0, Entry}, {0, "ByteVector{18, 52}"}},
        FunctionCase{"MakeByteVector",
                     EvalMakeByteVector,
                     "  <word>",
                     {0, "ByteVector{}"},
                     {0, "ByteVector{171, 255}"}},
        FunctionCase{"MakeByteVector", EvalMakeByteVector, "<fail>", {1, Entry}, {0, "ByteVector{}"}},
        FunctionCase{
            "GetBytes", EvalGetBytes, "<five>", {0, "ByteVector{0, 0, 0, 5}"}, {0, "ByteVector{0, 0, 0, 5}"}},
        FunctionCase{
            "GetBytes", EvalGetBytes, "AB ", {0, "ByteVector{65, 66, 32}"}, {0, "ByteVector{65, 66}"}},
        FunctionCase{"GetBytes", EvalGetBytes, "True", {0, "ByteVector{}"}, {0, "ByteVector{}"}},
        FunctionCase{"GetBytes", EvalGetBytes, "<fail>", {1, Entry}, {32, Entry}},
        FunctionCase{"ToHex",
                     EvalToHex,
                     "{1, 255}, \"ABCD\"",
                     {0, "String \"01FF41424344\""},
                     {0, "String \"01FF41424344\""}},
        FunctionCase{"ToHex", EvalToHex, "1, <fail>", {1, Entry}, {30, Entry}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Numbers, SharedFunctions,
    ::testing::Values(FunctionCase{"inc", EvalInc, "5", {0, "Int32 6"}, {0, "Int32 6"}},
                      FunctionCase{
                          "inc", EvalInc, "2147483647", {0, "Int32 -2147483648"}, {0, "Int32 -2147483648"}},
                      // The tester's operand is the whole text, which reads as 5.
                      FunctionCase{"inc", EvalInc, "5,3", {0, "Int32 8"}, {0, "Int32 6"}},
                      FunctionCase{"dec", EvalDec, "5,2", {0, "Int32 3"}, {0, "Int32 4"}},
                      // An operand without value: none for the engine, its text (0) for the tester.
                      FunctionCase{"inc", EvalInc, "<fail>", {1, "String \"<fail>\""}, {0, "Int32 1"}},
                      FunctionCase{"inc", EvalInc, "", {1, Entry}, {0, "Int32 1"}},
                      FunctionCase{"mul", EvalMul, "7,-3", {0, "Int32 -21"}, {0, "Int32 -21"}},
                      FunctionCase{"mul", EvalMul, "7", {0, "Int32 7"}, {51, Entry}},
                      FunctionCase{"mul", EvalMul, "", {1, Entry}, {0, Entry}},
                      FunctionCase{"mul", EvalMul, "<fail>,2", {1, "String \"<fail>\""}, {0, "Int32 0"}},
                      FunctionCase{"mod", EvalMod, "-7,3", {0, "Int32 -1"}, {0, nullptr}},
                      FunctionCase{"mod", EvalMod, "5,0", {1, Entry}, {0, nullptr}},
                      FunctionCase{"lhs", EvalLhs, "1,33", {0, "Int32 2"}, {0, nullptr}},
                      FunctionCase{"rhs", EvalRhs, "-8,1", {0, "Int32 -4"}, {0, nullptr}},
                      FunctionCase{"Mask", EvalMask, "300,255", {0, "Int32 44"}, {0, nullptr}},
                      FunctionCase{"ToInt", EvalToInt, "\"42abc\"", {0, "Int32 42"}, {0, "Int32 42"}},
                      FunctionCase{"ToInt", EvalToInt, "<four>", {0, "Int32 258"}, {0, "Int32 258"}},
                      // Two bytes, or a Boolean: the engine converts, the tester refuses.
                      FunctionCase{"ToInt", EvalToInt, "<bytes>", {0, "Int32 2815"}, {17, Entry}},
                      FunctionCase{"ToInt", EvalToInt, "True", {0, "Int32 1"}, {17, Entry}},
                      FunctionCase{"ToInt", EvalToInt, "1, 2", {1, Entry}, {17, Entry}},
                      FunctionCase{"ToInt", EvalToInt, "<fail>", {1, Entry}, {17, Entry}},
                      // The engine counts bytes, the tester items.
                      FunctionCase{"sizeof", EvalSizeOf, "abc", {0, "UInt32 3"}, {0, "UInt32 1"}},
                      FunctionCase{"sizeof", EvalSizeOf, "300", {0, "UInt32 4"}, {0, "UInt32 1"}},
                      FunctionCase{"sizeof", EvalSizeOf, "{1, 2, 3}", {0, "UInt32 3"}, {0, "UInt32 3"}},
                      FunctionCase{"sizeof", EvalSizeOf, "<bytes>", {0, "UInt32 2"}, {0, "UInt32 2"}},
                      FunctionCase{"sizeof", EvalSizeOf, "", {0, "UInt32 0"}, {0, "UInt32 0"}},
                      FunctionCase{"sizeof", EvalSizeOf, "<fail>", {1, Entry}, {0, "UInt32 1"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Arrays, SharedFunctions,
    ::testing::Values(
        FunctionCase{"MakeArray",
                     EvalMakeArray,
                     "1, \"b\", <five>",
                     {0, "Array{Int32 1, String \"b\", Int32 5}"},
                     {0, "Array{Int32 1, String \"b\", Int32 5}"}},
        FunctionCase{"MakeArray", EvalMakeArray, "", {0, "Array{}"}, {0, "Array{}"}},
        FunctionCase{"MakeArray", EvalMakeArray, "1, <fail>", {1, Entry}, {32, Entry}},
        FunctionCase{"get", EvalGet, "<list>, 1", {0, "Int32 2"}, {0, "Int32 2"}},
        // Past the end: the engine leaves the result, the tester gives the argument text.
        FunctionCase{"get", EvalGet, "<list>, 3", {0, Entry}, {0, "String \"<list>, 3\""}},
        FunctionCase{"get", EvalGet, "<list>, -1", {0, Entry}, {0, "String \"<list>, -1\""}},
        // A number: its bytes for the engine, one item for the tester.
        FunctionCase{"get", EvalGet, "300, 3", {0, "Int32 44"}, {0, "String \"300, 3\""}},
        FunctionCase{"get", EvalGet, "300, 0", {0, "Int32 0"}, {0, "Int32 300"}},
        // The tester evaluates the element it found.
        FunctionCase{"get", EvalGet, "{\"<five>\", 2}, 0", {0, "String \"<five>\""}, {0, "Int32 5"}},
        FunctionCase{"get", EvalGet, "<fail>, 0", {1, Entry}, {Failed, "String \"<fail>\""}},
        // The engine's two items; the tester splits at the last comma.
        FunctionCase{"get", EvalGet, "<list>", {1, Entry}, {0, "String \"<list>\""}},
        FunctionCase{"get", EvalGet, "<list>, 1, 2", {1, Entry}, {0, "String \"<list>, 1, 2\""}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Slices, SharedFunctions,
    ::testing::Values(
        FunctionCase{"substr", EvalSubstr, "\"abcde\", 2", {0, "String \"cde\""}, {0, "String \"cde\""}},
        FunctionCase{"substr", EvalSubstr, "\"abcde\", 0", {0, "String \"abcde\""}, {0, "String \"abcde\""}},
        FunctionCase{"substr", EvalSubstr, "\"abcde\", -1", {0, "String \"\""}, {0, "String \"\""}},
        FunctionCase{"substr", EvalSubstr, "\"abcde\", 1, 2", {0, "String \"bc\""}, {0, "String \"bc\""}},
        FunctionCase{"substr", EvalSubstr, "\"abcde\", 4, 9", {0, "String \"e\""}, {0, "String \"e\""}},
        // A negative start: a very large one for the engine, 0 for the tester.
        FunctionCase{"substr", EvalSubstr, "\"abcde\", -1, 3", {0, "String \"\""}, {0, "String \"ab\""}},
        FunctionCase{
            "substr", EvalSubstr, "\"abcde\", 1, -1", {0, "String \"bcde\""}, {0, "String \"bcde\""}},
        FunctionCase{
            "substr", EvalSubstr, "\"abcde\", 1, x, 1", {0, "String \"bcd\""}, {0, "String \"bcd\""}},
        FunctionCase{
            "substr", EvalSubstr, "\"abcde\", 2, x, 4", {0, "String \"cde\""}, {0, "String \"cde\""}},
        // The engine's tail forms; the tester reads "*" and "%" as 0.
        FunctionCase{"substr", EvalSubstr, "\"abcde\", *, 2", {0, "String \"de\""}, {0, "String \"ab\""}},
        FunctionCase{"substr", EvalSubstr, "\"abcde\", %, 2", {0, "String \"de\""}, {0, "String \"ab\""}},
        FunctionCase{
            "substr", EvalSubstr, "\"abcde\", *, 5", {0, "String \"abcde\""}, {0, "String \"abcde\""}},
        FunctionCase{"substr", EvalSubstr, "\"abcde\"", {0, Entry}, {0, "String \"\""}},
        FunctionCase{"substr", EvalSubstr, "\"abcde\", 1, 2, 3, 4", {0, Entry}, {0, "String \"\""}},
        FunctionCase{"substr", EvalSubstr, "<fail>, 1", {1, Entry}, {17, Entry}},
        // With other counts the engine evaluates nothing.
        FunctionCase{"substr", EvalSubstr, "<fail>", {0, Entry}, {17, Entry}},
        FunctionCase{"copy", EvalCopy, "<bytes>, 1", {0, "ByteVector{255}"}, {0, "ByteVector{255}"}},
        FunctionCase{"copy", EvalCopy, "<bytes>, *, 1", {0, "ByteVector{255}"}, {0, "ByteVector{10}"}},
        // copy excludes the whole length from its last n.
        FunctionCase{"copy", EvalCopy, "<bytes>, *, 2", {0, "ByteVector{}"}, {0, "ByteVector{10, 255}"}},
        FunctionCase{"copy", EvalCopy, "<bytes>, 1, x, 1", {0, "ByteVector{}"}, {0, "ByteVector{}"}},
        // A negative tail: nothing for the engine, the rest for the tester.
        FunctionCase{"copy", EvalCopy, "<bytes>, 0, x, -1", {0, "ByteVector{}"}, {0, "ByteVector{10, 255}"}},
        FunctionCase{"copy", EvalCopy, "<bytes>", {0, Entry}, {0, "ByteVector{}"}}),
    CaseName);

// How often a call asks its context to evaluate: once for each operand text, and once more
// where a function evaluates what it made (concat; the tester's get, its element). No text is
// evaluated twice, or a nested call would evaluate the level below it twice at every level.
struct EvaluationCountCase {
  char const* call;
  Function function;
  char const* arguments;
  int engine;
  int tester;
};

TEST(SharedFunctionsEvaluate, EachOperandOnce) {
  EvaluationCountCase const cases[] = {
      // The tester's get without a comma: the container's text is the index's too.
      {"get", EvalGet, "<five>", 0, 1},
      // The container's own text, kept where it gives no value, is the element found.
      {"get", EvalGet, "<fail>", 0, 2},
      {"get", EvalGet, " <list> ", 0, 1},
      {"get", EvalGet, "<list>, <five>", 2, 2},
      {"get", EvalGet, "<list>, 1", 2, 2},
      {"MakeByteVector", EvalMakeByteVector, "<word>", 1, 1},
      {"MakeByteVector", EvalMakeByteVector, "0A0B", 0, 0},
      {"concat", EvalConcat, "<five>, <word>", 2, 3},
      {"append", EvalAppend, "<bytes>, <word>", 2, 2},
      {"ToHex", EvalToHex, "<bytes>, <four>", 2, 2},
      {"MakeArray", EvalMakeArray, "<five>, <word>", 2, 2},
      {"ToString", EvalToString, "<word>", 1, 1},
      {"GetBytes", EvalGetBytes, "<five>", 1, 1},
      {"sizeof", EvalSizeOf, "<list>", 1, 1},
      {"ToInt", EvalToInt, "<five>", 1, 1},
      {"inc", EvalInc, "<five>", 1, 1},
      // The engine reads a count that is no decimal number as a reference.
      {"dec", EvalDec, "<five>, <five>", 2, 1},
      {"mul", EvalMul, "<five>, 2", 1, 1},
      {"substr", EvalSubstr, "<word>, <five>, <five>", 3, 3},
      {"substr", EvalSubstr, "<word>, 1, x, <five>", 3, 3},
      {"copy", EvalCopy, "<bytes>, *, <five>", 2, 3},
  };
  for (EvaluationCountCase const& c : cases) {
    for (auto [dialect, expected, reading] :
         {std::tuple{&EngineDialect, c.engine, "engine"}, std::tuple{&TesterDialect, c.tester, "tester"}}) {
      TableContext context(*dialect);
      Variant result("entry");
      c.function(c.arguments, context, result);
      EXPECT_EQ(context.Evaluations(), expected) << reading << " " << c.call << ":" << c.arguments;
    }
  }
}

TEST(SharedFunctionsThrow, WhereTheirReadingSaysSo) {
  TableContext engine(EngineDialect);
  TableContext tester(TesterDialect);
  Variant result("entry");
  EXPECT_THROW(EvalSubstr("\"abc\", %, 4", engine, result), std::out_of_range);
  EXPECT_THROW(EvalSubstr("\"abc\", 4, x, 0", engine, result), std::out_of_range);
  EXPECT_EQ(EvalSubstr("\"abc\", 4, x, 0", tester, result), 0);
  EXPECT_EQ(DescribeLiteral(&result), "String \"\"");
  // A text above 255 has no one-byte form.
  EXPECT_THROW(EvalToHex("\"300\"", tester, result), BadCastException);
  EXPECT_THROW(EvalToInt("<object>", engine, result), BadCastException);
}

TEST(HexadecimalText, IsReadTwoCharactersAByteWithoutACheck) {
  struct {
    char const* text;
    std::vector<unsigned char> bytes;
  } const cases[] = {
      {"0A0b", {0x0A, 0x0B}},
      {"0A0", {0x0A, 0xFF}},
      {"G1", {0xF1}},
      {"", {}},
      {"\xFF"
       "1",
       {0xF1}},
  };
  for (auto const& c : cases) {
    std::vector<unsigned char> bytes{7};
    fromHexAppend(c.text, bytes);
    bytes.erase(bytes.begin());
    EXPECT_EQ(bytes, c.bytes) << c.text;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Expressions
