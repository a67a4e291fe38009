/*
 * Evaluates ToString, Concat and Format expressions and compares each outcome with an expected
 * kind and a printed value. Kind 0 means that a value came out, kind 1 that none did, as when an
 * argument refers to a missing variable. SetUp stores the variables that the expressions name, and
 * Expect runs one case against them. Some results are themselves references and are evaluated
 * again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/engine/selectors.h"
#include "kernel/messages/message.h"
#include "kernel/tests/builtins_testing.h"

namespace Corvantis::Framework::Kernel {
namespace {

using BuiltinsTesting::BuiltinCase;
using BuiltinsTesting::BuiltinsTest;

class TextFunctions : public BuiltinsTest {
 protected:
  void SetUp() override {
    Local("bytes", Variant(std::vector<unsigned char>{10, 255}));
    // The leading zero byte shows that the text is not cut off at a NUL.
    Local("zero", Variant(std::vector<unsigned char>{0, 65}));
    Local("name", Variant(42));
    SmartPointer<Dictionary> object;
    object.Attach(new Dictionary());
    LocalObject("object", static_cast<ISelector*>(object));
  }
};

TEST_F(TextFunctions, ToStringTurnsBytesIntoTextAndKeepsOtherValues) {
  BuiltinCase const cases[] = {
      {"<ToString:{72, 105}>", 0, "String \"Hi\""},
      {"<ToString:?zero>", 0, "String \"\\x00A\""},
      {"<ToString:5>", 0, "Int32 5"},
      {"<ToString:True>", 0, "Boolean True"},
      {"<ToString:a,b>", 0, "String \"a,b\""},  // one argument, not split
      {"<ToString:?object>", 0, "String \"<ToString:?object>\""},
      {"<ToString:?missing>", 1, "String \"<ToString:?missing>\""},
  };
  for (BuiltinCase const& c : cases) Expect(c);
  // 300 does not fit into a byte, so the conversion throws instead of giving kind 1.
  EXPECT_THROW(Evaluate("<ToString:{300}>"), BadCastException);
}

TEST_F(TextFunctions, ToStringOfAMessageIsItsDump) {
  SmartPointer<IMessage> message;
  message.Attach(new Message(static_cast<int>(EngineTesting::Code::Ping), 1));
  LocalObject("msg", message);
  BuiltinsTesting::Outcome const got = Evaluate("<ToString:?msg>");
  EXPECT_EQ(got.kind, 0);
  EXPECT_EQ(got.value, "String " + Testing::QuoteBytes(machine->MessageToString("", message)));
  // A prefix check against fixed text, since the comparison above takes its expected value from
  // MessageToString itself and would not notice a change there.
  EXPECT_EQ(got.value.rfind("String \"Message: Probe.Ping<7340033>\\x0AGeneration: 1\\x0A", 0), 0u)
      << got.value;
}

// A byte variable is joined as hexadecimal in braces, whereas a literal such as {1, 2} keeps its
// written form.
TEST_F(TextFunctions, ConcatJoinsTextForms) {
  BuiltinCase const cases[] = {
      {"<Concat:ab,12,True>", 0, "String \"ab12True\""},
      {"<concat:?bytes>", 0, "String \"{0x0A, 0xFF}\""},
      {"<Concat:<MakeByteVector:\"\">>", 0, "String \"{}\""},
      {"<Concat:{1, 2}>", 0, "String \"{1, 2}\""},
      {"<Concat:\"a, b\",c>", 0, "String \"a, bc\""},
      {"<Concat:>", 0, "String \"\""},
      {"<Concat:a,?missing>", 1, "String \"<Concat:a,?missing>\""},
      // A joined text that reads as a reference is evaluated once more.
      {"<Concat:?,name>", 0, "Int32 42"},
      {"<Concat:?,nothing>", 1, "String \"?nothing\""},
  };
  for (BuiltinCase const& c : cases) Expect(c);
}

// Indexes are read leniently: in {} { 1}{2a} an empty index counts as 0, a leading blank is
// skipped and reading stops at the letter, which picks a, b and c. Unlike Concat, Format inserts
// bytes without their braces.
TEST_F(TextFunctions, FormatReplacesNumberedPlaceholdersOnce) {
  BuiltinCase const cases[] = {
      {"<Format:\"{1}-{0}\",a,b>", 0, "String \"b-a\""},
      {"<Format:\"{0}{0}\",x>", 0, "String \"xx\""},
      {"<Format:\"a{\",x>", 0, "String \"a{\""},
      {"<Format:\"{0\",x>", 0, "String \"{0\""},
      {"<Format:\"{} { 1}{2a}\",a,b,c>", 0, "String \"a bc\""},
      // Inserted text is not searched again.
      {"<Format:\"{0}{1}\",\"{1}\",z>", 0, "String \"{1}z\""},
      {"<Format:\"[{0}]\",?bytes>", 0, "String \"[0x0A, 0xFF]\""},
      {"<Format:\"[{0}]\",<MakeByteVector:\"\">>", 0, "String \"[]\""},
      {"<Format:\"n={0}\",?name>", 0, "String \"n=42\""},
      // A placeholder that names no value stays as written.
      {"<Format:\"{5}|{-1}|{0}\",a>", 0, "String \"{5}|{-1}|a\""},
      {"<Format:\"{0}\">", 0, "String \"{0}\""},
      {"<Format:>", 0, "String \"\""},
      {"<Format:?missing>", 1, "String \"<Format:?missing>\""},
      {"<Format:\"{0}\",?missing>", 1, "String \"<Format:\"{0}\",?missing>\""},
      {"<Format:\"?{0}\",name>", 0, "Int32 42"},
  };
  for (BuiltinCase const& c : cases) Expect(c);
}

TEST_F(TextFunctions, AJoinedTextThatNamesItselfEndsWithoutAValue) {
  // Each reading of ?loop joins the reference to ?loop again.
  Local("loop", Variant("<Concat:?,loop>"));
  Local("spin", Variant("<Format:\"?{0}\",spin>"));
  // The chain from ?loop through Concat back to ?loop has no end of its own, so the evaluation
  // must break it off and answer with kind 1.
  EXPECT_EQ(Evaluate("?loop").kind, 1);
  EXPECT_EQ(Evaluate("?spin").kind, 1);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
