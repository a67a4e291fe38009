/*
 * Checks the built-in functions that make and query selectors and that build messages, by
 * evaluating expression texts on a real machine. Objects an expression creates are first kept in
 * context variables, and later expressions refer to them by name. Tables of cases then compare the
 * return code and the described result: code 0 comes with the value, and code 1 leaves the
 * expression text as it was. The protocol text declared here serves twice, as the description of a
 * message to build and as registry content to read, so changing it affects both tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/messages/message.h"
#include "kernel/tests/builtins_testing.h"

namespace Corvantis::Framework::Kernel {
namespace {

using BuiltinsTesting::BuiltinCase;
using BuiltinsTesting::BuiltinsTest;

// A message with described arguments in two generations.
constexpr char Carrier[] = R"(<root>: Kernel/Protocols
Dump : 0x72
  Messages
    Carrier : 1
      1
        Count : int
          Default : 7
        Name : string
      2
        Flag : bool
)";

class SelectorFunctions : public BuiltinsTest {
 protected:
  SelectorFunctions() : BuiltinsTest(Carrier) {}

  // Evaluates an expression that must give an object and keeps it in a context variable.
  void Keep(char const* name, char const* expression) {
    // Evaluation works in place: the variant starts as the expression text and ends as the object.
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on without
    // the variable.
    SmartPointer<Variant> value;
    value.Attach(new Variant(expression));
    ASSERT_EQ(machine->TryEvalVariable(value, "", 1), 0) << expression;
    ASSERT_EQ(Testing::DescribeLiteral(value), "Exportable(object)") << expression;
    ASSERT_TRUE(machine->SetVariable(name, value));
  }

  // The message that an expression builds.
  SmartPointer<IMessage> Event(char const* expression) {
    // ASSERT needs a function that returns nothing, so a failure here is recorded with EXPECT and
    // the caller gets a null pointer, which it has to check before use.
    SmartPointer<Variant> value;
    value.Attach(new Variant(expression));
    EXPECT_EQ(machine->TryEvalVariable(value, "", 1), 0) << expression;
    SmartQiPointer<IMessage> message;
    // A result that is no object, such as the text a failed evaluation leaves behind, is not
    // converted, and the pointer stays null.
    if (value->GetType() == VariantType::Exportable) message.Attach(value->ConvertTo<IExportable*>());
    return message;
  }
};

// Arguments are read as pairs, and a single one left at the end is the default: "a",1,"b",2,9 maps
// a to 1 and b to 2 and gives 9 for c. Without a default a miss gives Empty, and of two equal keys
// the first counts.
TEST_F(SelectorFunctions, DictionaryMapsKeyTextsAndFallsBackToItsDefault) {
  Local("k", Variant("\"x"));
  Keep("pairs", "<MakeDictionary:\"a\",1,\"b\",2,9>");
  Keep("empty", "<MakeDictionary:>");
  Keep("twice", "<MakeDictionary:a,1,a,2>");
  Keep("quoted", "<MakeDictionary:?k,5>");
  Keep("holes", "<MakeDictionary:a,?missing,?missing>");
  SmartPointer<IVariant> pairs;
  pairs.Attach(machine->GetContextVariable("pairs"));
  // Puts the same dictionary into a local variable as well, so that Select is tried with both
  // kinds of name.
  ASSERT_TRUE(machine->SetVariable("?local", pairs));

  BuiltinCase const cases[] = {
      {"<Select:pairs,a>", 0, "Int32 1"},
      {"<Select:pairs,\"b\">", 0, "Int32 2"},
      {"<Select:pairs,c>", 0, "Int32 9"},
      {"<Select:?local,b>", 0, "Int32 2"},
      {"<Select:empty,anything>", 0, "Empty"},
      {"<Select:twice,a>", 0, "Int32 1"},
      // Only a pair of outer quotes is taken off a key.
      {"<Select:quoted,?k>", 0, "Int32 5"},
      {"<Select:quoted,x>", 0, "Empty"},
      // Values and a default that gave no value are stored as Empty.
      {"<Select:holes,a>", 0, "Empty"},
      {"<Select:holes,z>", 0, "Empty"},
  };
  for (BuiltinCase const& c : cases) Expect(c);
}

// Keys are compared as unsigned 32-bit numbers, so -1 is registered as 4294967295, and the Int64
// of that value finds it. The trailing 0 is the default, which 7 and the clamped text get.
TEST_F(SelectorFunctions, EnumSelectorMapsUnsignedKeys) {
  Keep("codes", "<MakeSelector:1,\"one\",-1,\"minus\",0>");
  BuiltinCase const cases[] = {
      {"<Select:codes,1>", 0, "String \"one\""},
      {"<Select:codes,-1>", 0, "String \"minus\""},
      {"<Select:codes,4294967295>", 0, "String \"minus\""},  // an Int64: its low 32 bits
      {"<Select:codes,\"4294967295\">", 0, "Int32 0"},       // text clamps to 2147483647
      {"<Select:codes,7>", 0, "Int32 0"},
  };
  for (BuiltinCase const& c : cases) Expect(c);
}

// A message is an object too, but not a selector, so being an object is not enough. The last two
// cases have no argument and one too many.
TEST_F(SelectorFunctions, SelectRefusesWhatIsNoSelector) {
  Keep("pairs", "<MakeDictionary:a,1>");
  SmartPointer<IMessage> message;
  message.Attach(new Message(1, 1));
  LocalObject("msg", message);
  BuiltinCase const cases[] = {
      {"<Select:?msg,a>", 1, "String \"<Select:?msg,a>\""},
      {"<Select:{1, 2},a>", 1, "String \"<Select:{1, 2},a>\""},
      {"<Select:5,a>", 1, "String \"<Select:5,a>\""},
      {"<Select:?missing,a>", 1, "String \"<Select:?missing,a>\""},
      {"<Select:pairs,?missing>", 1, "String \"<Select:pairs,?missing>\""},
      {"<Select:>", 1, "String \"<Select:>\""},
      {"<Select:pairs,a,b>", 1, "String \"<Select:pairs,a,b>\""},
  };
  for (BuiltinCase const& c : cases) Expect(c);
}

// The paths lead into the protocol text above, where Carrier has the value 1 and Name the value
// "string". A path that does not exist is a success with Empty, while a variable that does not
// exist is a failure.
TEST_F(SelectorFunctions, SelectWithOnePathReadsTheRegistry) {
  BuiltinCase const cases[] = {
      {"<Select:Kernel/Protocols/Dump/Messages/Carrier>", 0, "Int32 1"},
      {"<Select:\"Kernel/Protocols/Dump/Messages/Carrier/1/Name\">", 0, "String \"string\""},
      {"<Select:Kernel/Protocols/Nothing>", 0, "Empty"},
      {"<Select:?missing>", 1, "String \"<Select:?missing>\""},
  };
  for (BuiltinCase const& c : cases) Expect(c);
}

TEST_F(SelectorFunctions, MakeEventBuildsADescribedMessage) {
  SmartPointer<IMessage> plain = Event("<MakeEvent:Probe.Ping>");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->GetKind(), EngineTesting::Code::Ping);
  EXPECT_EQ(plain->GetGeneration(), 1);
  EXPECT_EQ(plain->GetArgumentsCount(), 0u);

  struct Generation {
    char const* expression;
    int generation;
    // Generation 1 fills Count with its default 7 and Name, which has none, with an empty text.
    // Generation 2 holds only its own Flag and does not inherit the earlier two. Generation 5 is
    // not described, yet the message is built, without arguments.
    std::vector<std::string> arguments;
  } const generations[] = {
      {"<MakeEvent:Dump.Carrier>", 1, {"Int32 7", "String \"\""}},
      {"<MakeEvent:Dump.Carrier,2>", 2, {"Boolean False"}},
      {"<MakeEvent:Dump.Carrier,5>", 5, {}},
  };
  for (Generation const& g : generations) {
    SmartPointer<IMessage> message = Event(g.expression);
    ASSERT_TRUE(message) << g.expression;
    // 0x72 is the protocol's number in the high 16 bits, and 1 is Carrier's in the low ones.
    EXPECT_EQ(message->GetKind(), 0x720001u);
    EXPECT_EQ(message->GetGeneration(), g.generation);
    EXPECT_STREQ(message->GetSourceId(), "");
    // Stops the test before the loop below asks for an argument the message does not have.
    ASSERT_EQ(message->GetArgumentsCount(), g.arguments.size()) << g.expression;
    for (unsigned int i = 0; i < g.arguments.size(); ++i) {
      SmartPointer<IVariant> argument;
      argument.Attach(message->GetArgument(i));
      EXPECT_EQ(Testing::DescribeLiteral(argument), g.arguments[i]) << g.expression << " " << i;
    }
  }

  BuiltinCase const failures[] = {
      {"<MakeEvent:Probe.Nothing>", 1, "String \"<MakeEvent:Probe.Nothing>\""},
      {"<MakeEvent:>", 1, "String \"<MakeEvent:>\""},
  };
  for (BuiltinCase const& c : failures) Expect(c);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
