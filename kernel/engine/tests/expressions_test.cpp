// The expression language: reference forms, names in angle brackets, members and indexes
// of values and messages, and the entry points that sections use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/engine/statemachine.h"
#include "kernel/engine/transformators.h"
#include "kernel/messages/imessageinfo.h"
#include "kernel/tests/engine_testing.h"
#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace EngineTesting;
using Testing::MergeTreeText;

// A protocol with a flag set, an enumeration and messages that carry every kind of value.
constexpr char Calc[] = R"(<root>: Kernel/Protocols
Calc : 0x72
  Enumerations
    Color
      1
        Green : 3
        Red : 2
  Flags
    Mode
      1
        A : 1
        B : 4
  Messages
    Data : 1
      1
        Bytes
        Inner
        Items
        Msgs
        N : int
        Text : string
    Value : 2
      1
        V : string
)";

// "<type code text>:<text form>", "Lambda" or "null": enough to tell results apart.
std::string Describe(IVariant* value) {
  // A null pointer and a variant of type Empty are different outcomes, so they get different
  // texts.
  if (!value) return "null";
  // Answered by type alone, before a conversion to text is asked of it.
  if (value->GetType() == VariantType::Lambda) return "Lambda";
  // The type is part of the text because equal numbers can differ in it: ?list.Length is a UInt32,
  // ?msg.Items.Length an Int32.
  return std::to_string(value->GetType()) + ":" + Variant::ConvertTo<std::string>(value);
}

// Gives every test a fresh machine over the Calc protocol, with variables that cover plain values,
// references to other variables, cycles and a nested message.
class ExpressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine.Attach(new StateMachine(fixture.reflection));
    Local("list", Array({1, 2, 3}));
    Local("bytes", Adopt(new Variant(std::vector<unsigned char>{0x01, 0xFF})));
    Local("n", Adopt(new Variant(9)));
    // Refers to itself; evaluating it has to end with kind 1 and the text unchanged.
    Local("v", Text("?v"));
    // Text that is itself a reference: ?alias is followed on to the array in ?list.
    Local("alias", Text("?list"));
    // Set, but without a value. It reads as Empty with kind 0, while a name that was not set gives
    // kind 1.
    Local("nothing", nullptr);
    // An exportable object that is no message, so a member cannot be looked up in it.
    SmartPointer<IExportable> plain = Adopt<IExportable>(new Exportable<IExportable>());
    Local("object", Adopt(new Variant(static_cast<IExportable*>(plain))));
    machine->SetVariable("$A", Array({10, 20, 30}));
    // A context variable that names itself, the shortest cycle.
    machine->SetVariable("loop", Text("<loop>"));
    // Leads into the cycle of first and second without being part of it, so comparing with the
    // starting name alone would not end the evaluation.
    machine->SetVariable("pair", Text("<first>"));
    machine->SetVariable("first", Text("<second>"));
    machine->SetVariable("second", Text("<first>"));
    // The text of a function call stays text when it comes out of a variable, whereas count below
    // is followed to ?n and gives 9.
    machine->SetVariable("late", Text("<Transform: 1>"));
    machine->SetVariable("count", Text("?n"));

    // A Calc.Data message: N 5, Text "abc", Items {7, 8}, Bytes 10 FF 80, Inner a Calc.Value
    // with V "deep", Msgs an array of that same inner message.
    SmartPointer<IMessage> inner = Build("Calc.Value");
    // The inner message is filled before it goes into the outer one, which holds it twice:
    // directly as Inner and as the item of Msgs.
    Put(inner, "Calc.Value", "V", Text("deep"));
    SmartPointer<IMessage> data = Build("Calc.Data");
    Put(data, "Calc.Data", "N", Adopt(new Variant(5)));
    Put(data, "Calc.Data", "Text", Text("abc"));
    Put(data, "Calc.Data", "Items", Array({7, 8}));
    Put(data, "Calc.Data", "Bytes", Adopt(new Variant(std::vector<unsigned char>{0x10, 0xFF, 0x80})));
    Put(data, "Calc.Data", "Inner", Adopt(new Variant(static_cast<IExportable*>(inner))));
    // The array constructor takes plain pointers, so this holder keeps the variant alive while the
    // array is built.
    SmartPointer<IVariant> innerValue = Adopt<IVariant>(new Variant(static_cast<IExportable*>(inner)));
    Put(data, "Calc.Data", "Msgs", Adopt<IVariant>(new Variant(std::vector<IVariant*>{innerValue})));
    Local("msg", Adopt(new Variant(static_cast<IExportable*>(data))));
  }

  static SmartPointer<IVariant> Text(char const* text) { return Adopt<IVariant>(new Variant(text)); }
  static SmartPointer<IVariant> Array(std::vector<int> const& numbers) {
    // Holds the references to the numbers while pointers merely lends them. They are released on
    // return, so the array must have its own by then.
    std::vector<SmartPointer<IVariant>> items;
    std::vector<IVariant*> pointers;
    for (int number : numbers) {
      items.push_back(Adopt<IVariant>(new Variant(number)));
      pointers.push_back(items.back());
    }
    return Adopt<IVariant>(new Variant(pointers));
  }
  // The "?" prefix makes the variable local. Callers pass temporaries, which live until the call
  // has returned.
  void Local(char const* name, IVariant* value) { machine->SetVariable(std::string("?") + name, value); }
  // Builds a message from its description. The description is released on return, and the caller
  // gets the message's reference.
  SmartPointer<IMessage> Build(char const* name) {
    SmartPointer<IMessageInfo> info = Adopt(fixture.reflection->QueryMessageDescriptor(name));
    return Adopt(info->CreateMessage(1, 0));
  }
  // Arguments are stored by index, so the name is looked up in the description first. The given
  // message name must be the one that message was built from, as nothing here compares them, and
  // argument must be described for it.
  void Put(IMessage* message, char const* name, char const* argument, IVariant* value) {
    SmartPointer<IMessageInfo> info = Adopt(fixture.reflection->QueryMessageDescriptor(name));
    message->SetArgument(static_cast<unsigned int>(info->PeekArgument(1, argument)->GetIndex()), value);
  }

  // Declared before machine, so it is destroyed after it; the machine is built on this fixture's
  // reflection.
  EngineRegistry fixture{Calc};
  SmartPointer<StateMachine> machine;
};

// The entry points differ most where nothing resolves. For ?missing, Try gives kind 1 and keeps
// the text, Select gives null, and Str gives the text back.
enum class Entry { Try, Select, Str, Num };

// One evaluation and its expected outcome. For entries other than Try, kind has to be 0, since the
// loop compares it in all cases.
struct Case {
  Entry entry;
  char const* text;
  int kind;              // Try only
  char const* expected;  // Describe() of the result; Str and Num: the text or number
  // When false, the evaluation must write nothing at all to standard output.
  bool fatal = false;    // writes the fatal-error line
};

// Kind 0 means finished, 1 unresolved or a function left as it stands, and 2 to 6 tell the
// matching functions apart. <Calc.Data> is protocol 0x72 and message 1, so 0x720001 or 7471105;
// <Mode: A, B> joins the flags 1 and 4 to 5. An index past the end of ?list gives Int32 0, not a
// failure. EvalNum reads -1 as 4294967295 and stops a too large number at 2147483647.
TEST_F(ExpressionTest, ReferenceFormsAndNames) {
  Case const cases[] = {
      // Names in angle brackets: context variables, message names, enumeration values.
      {Entry::Try, "<a:b>", 0, "Empty (0):"},
      {Entry::Try, "<Calc.Data>", 0, "Int32 (1):7471105"},
      {Entry::Try, "<Color.Green>", 0, "Int32 (1):3"},
      {Entry::Try, "<nowhere>", 0, "Empty (0):"},
      {Entry::Try, "<master>", 0, "String (3):master"},
      {Entry::Try, "  <master>  ", 0, "String (3):master"},
      {Entry::Str, "  <master>  ", 0, "  <master>  "},
      {Entry::Try, "<late>", 0, "String (3):<Transform: 1>"},
      {Entry::Try, "<count>", 0, "Int32 (1):9"},
      // Function names: the colon counts from position 3, blanks before it are dropped,
      // blanks before the name make it unknown.
      {Entry::Try, "<Transform : 1>", 1, "String (3):<Transform : 1>"},
      {Entry::Try, "< Transform: 1>", 0, "String (3):< Transform: 1>"},
      {Entry::Try, "<Recognize:x>", 1, "String (3):<Recognize:x>"},
      {Entry::Try, "<oneof: 1, 2>", 2, "String (3):<oneof: 1, 2>"},
      {Entry::Try, "<range: [1, 2]>", 3, "String (3):<range: [1, 2]>"},
      {Entry::Try, "<CheckBit: 1>", 4, "String (3):<CheckBit: 1>"},
      {Entry::Try, "<StartsWith: ab>", 5, "String (3):<StartsWith: ab>"},
      {Entry::Try, "<regexp: a.*>", 6, "String (3):<regexp: a.*>"},
      {Entry::Select, "<oneof: 1, 2>", 0, "null"},
      // An unknown name may be a flag set with its flags.
      {Entry::Try, "<Mode: A, B>", 0, "Int32 (1):5"},
      {Entry::Try, "<Mode: A, C>", 0, "String (3):<Mode: A, C>"},
      {Entry::Try, "<CONCAT: a, b>", 0, "String (3):<CONCAT: a, b>"},
      // Local variables and registers.
      {Entry::Try, "?missing", 1, "String (3):?missing"},
      {Entry::Select, "?missing", 0, "null"},
      {Entry::Str, "?missing", 0, "?missing"},
      {Entry::Try, "?alias", 0, "Array (4):{1, 2, 3}"},
      {Entry::Try, "?nothing", 0, "Empty (0):"},
      {Entry::Try, "$B", 0, "Empty (0):"},
      {Entry::Try, "$AB", 0, "String (3):$AB"},
      {Entry::Str, "$AB", 0, "{10, 20, 30}"},
      {Entry::Try, "$A[1]", 0, "Int32 (1):20"},
      {Entry::Try, "$A.Length", 0, "UInt32 (8):3"},
      {Entry::Try, "$", 0, "String (3):$"},
      {Entry::Try, "<", 0, "String (3):<"},
      {Entry::Try, "?", 0, "String (3):?"},
      {Entry::Try, "<master", 0, "String (3):<master"},
      {Entry::Select, "\"quoted\"", 0, "String (3):quoted"},
      {Entry::Select, "0x10", 0, "Int32 (1):16"},
      {Entry::Select, "$A[0]", 0, "Int32 (1):10"},
      // Indexes and members of arrays and byte vectors.
      {Entry::Try, "?list[5]", 0, "Int32 (1):0"},
      {Entry::Try, "?list[?n]", 0, "Int32 (1):0"},
      {Entry::Try, "?list[<Color.Red>]", 0, "Int32 (1):3"},
      {Entry::Try, "?list[2]", 0, "Int32 (1):3"},
      {Entry::Try, "?list.Length", 0, "UInt32 (8):3"},
      {Entry::Try, "?list.Count", 1, "String (3):?list.Count", true},
      {Entry::Try, "?bytes[1]", 0, "Int32 (1):255"},
      {Entry::Try, "?bytes.Length", 0, "UInt32 (8):2"},
      {Entry::Try, "?n[0]", 1, "String (3):?n[0]"},
      {Entry::Try, "?n.Length", 1, "String (3):?n.Length", true},
      // Members of messages, down into inner messages and arrays of messages.
      {Entry::Try, "?msg.N", 0, "Int32 (1):5"},
      {Entry::Try, "?msg.Text.Length", 0, "Int32 (1):3"},
      {Entry::Try, "?msg.Items[1]", 0, "Int32 (1):8"},
      {Entry::Try, "?msg.Items.Length", 0, "Int32 (1):2"},
      {Entry::Try, "?msg.Bytes[Length-3]", 0, "Int32 (1):16"},
      {Entry::Try, "?msg.Inner.V", 0, "String (3):deep"},
      {Entry::Try, "?msg.Msgs[0].V", 0, "String (3):deep"},
      {Entry::Try, "?msg.Msgs[0]", 0, "Exportable (5):<object>"},
      {Entry::Try, "?msg.SourceId", 0, "String (3):"},
      {Entry::Try, "?msg.Kind", 0, "UInt32 (8):7471105"},
      {Entry::Try, "?msg.Missing", 1, "String (3):?msg.Missing"},
      {Entry::Try, "?msg.N.Deeper", 1, "String (3):?msg.N.Deeper", true},
      // Faults that must not reach past the evaluator.
      {Entry::Try, "?nothing.Length", 1, "String (3):?nothing.Length"},
      {Entry::Try, "?nothing[0]", 1, "String (3):?nothing[0]"},
      {Entry::Try, "?object.Field", 1, "String (3):?object.Field", true},
      {Entry::Try, "$Z", 0, "String (3):$Z"},
      {Entry::Str, "$Z.Length", 0, "$Z.Length"},
      {Entry::Try, "$B.Length", 1, "String (3):$B.Length"},
      {Entry::Try, "<loop>", 1, "String (3):<loop>"},
      {Entry::Try, "<pair>", 1, "String (3):<pair>"},
      {Entry::Try, "?v", 1, "String (3):?v"},
      {Entry::Select, "<loop>", 0, "null"},
      {Entry::Str, "<loop>", 0, "<loop>"},
      // Numbers.
      {Entry::Num, "12abc", 0, "12"},
      {Entry::Num, "abc", 0, "0"},
      {Entry::Num, "?n", 0, "9"},
      {Entry::Num, "-1", 0, "4294967295"},
      {Entry::Num, "99999999999", 0, "2147483647"},
  };
  for (Case const& c : cases) {
    // The fatal-error line goes to standard output, so capturing starts before the evaluation.
    testing::internal::CaptureStdout();
    std::string got;
    int kind = 0;
    switch (c.entry) {
      case Entry::Try: {
        // TryEvalVariable replaces the content of the variant it is given, so each case needs a
        // new one.
        SmartPointer<Variant> value = Adopt(new Variant(c.text));
        kind = machine->TryEvalVariable(value, "", 1);
        got = Describe(value);
        break;
      }
      case Entry::Select: {
        // The result comes with a reference for the caller, or is null when the text does not
        // resolve.
        SmartPointer<Variant> value = Adopt(machine->SelectString(c.text, "", 1));
        got = Describe(value);
        break;
      }
      case Entry::Str:
        got = machine->EvalStr(c.text);
        break;
      case Entry::Num:
        got = std::to_string(machine->EvalNum(c.text));
        break;
    }
    // Ends the capture before the checks, so that their failure messages are printed, and before
    // the next round starts another.
    std::string const out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, c.expected) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
    EXPECT_EQ(out, c.fatal ? "[CORE] FATAL ERROR!\r\n" : "") << c.text;
  }
}

TEST_F(ExpressionTest, ValuesThatAreNoTextStayAsTheyAre) {
  SmartPointer<Variant> number = Adopt(new Variant(42));
  // An Int32 is no expression: the call reports 0 and leaves the value as it was.
  EXPECT_EQ(machine->TryEvalVariable(number, "", 1), 0);
  EXPECT_EQ(Describe(number), "Int32 (1):42");
  // A bare register is its own value object for Eval2, a copy for TryEvalVariable.
  SmartPointer<IVariant> held = Adopt(machine->Eval2("$A"));
  // Compares addresses, not contents; register 0 is $A.
  EXPECT_EQ(held.operator IVariant*(), machine->PeekRegister(0));
  // Plain text refers to no value object, so there is none to hand out.
  EXPECT_EQ(Adopt(machine->Eval2("plain")).operator IVariant*(), nullptr);
}

// Color.Green is 3 in Calc and 30 in Paint, so the protocol argument alone decides which number
// the same text gives.
TEST_F(ExpressionTest, EnumerationNamesResolveInTheGivenProtocolAndGeneration) {
  MergeTreeText(fixture.registry, R"(<root>: Kernel/Protocols
Paint : 0x73
  Enumerations
    Color
      1
        Green : 30
)");
  // Paint is in the registry after the merge, but the reflection has to load it before the
  // machine, which shares that reflection, can resolve its names.
  fixture.reflection->Load(fixture.registry);
  SmartPointer<Variant> value = Adopt(new Variant("<Color.Green>"));
  EXPECT_EQ(machine->TryEvalVariable(value, "Paint", 1), 0);
  EXPECT_EQ(Describe(value), "Int32 (1):30");
  *value = "<Color.Green>";
  // The first evaluation had put 30 in place of the text, so the text was written back for this
  // one.
  EXPECT_EQ(machine->TryEvalVariable(value, "Calc", 1), 0);
  EXPECT_EQ(Describe(value), "Int32 (1):3");
}

// Resolving and having a value are separate answers. Text[3] resolves to null, Items[3-5] to
// Empty, and Missing does not resolve, which is the outcome that ProcessStoreSection reports as an
// error. Index arithmetic uses the length of the argument: for the two Items, Length-1 is 1 and
// gives 8.
TEST_F(ExpressionTest, MessageArgumentsByName) {
  // Borrowed from the machine; no reference is taken here.
  IVariant* data = machine->PeekLocalVariable("msg");
  // Keeps the message alive for the raw pointer taken from it below.
  SmartPointer<IExportable> held = Adopt(Variant::ConvertTo<IExportable*>(data));
  auto* message = dynamic_cast<IMessage*>(static_cast<IExportable*>(held));
  // Changes the message that ?msg refers to. The six letters are what SourceId.Length counts.
  message->SetSourceId("sender");
  // Has the kind of Calc.Data but carries fewer arguments than its description lists.
  SmartPointer<IMessage> sparse = Adopt<IMessage>(new Message(0x720001, 1, 2));
  // No loaded protocol has this code, so its description is null and even SourceId does not
  // resolve.
  SmartPointer<IMessage> undescribed = Adopt<IMessage>(new Message(0x7F0001, 1, 1));

  struct Lookup {
    IMessage* in;
    char const* reference;
    bool resolves;
    char const* expected;            // Describe() of the value
    char const* innermost = "Data";  // the description that info holds afterwards
  } const cases[] = {
      {message, "N", true, "Int32 (1):5"},
      {message, "Kind", true, "UInt32 (8):7471105"},
      {message, "ArgumentsCount", true, "Int32 (1):6"},
      {message, "Generation", true, "Int32 (1):1"},
      {message, "SourceId", true, "String (3):sender"},
      {message, "SourceId.Length", true, "Int32 (1):6"},
      {message, "Kind.Length", false, "null"},
      {message, "Missing", false, "null"},
      {message, "N.X", false, "null"},
      {message, "Items.Length", true, "Int32 (1):2"},
      {message, "Items[Length]", true, "Int32 (1):2"},
      {message, "Items[Length-1]", true, "Int32 (1):8"},
      {message, "Items[3-5]", true, "Empty (0):"},
      {message, "Items[-1]", true, "Empty (0):"},
      {message, "Items[00]", true, "Empty (0):"},
      {message, "Items[2x]", true, "Empty (0):"},
      {message, "Items[ 1]", true, "Int32 (1):8"},
      {message, "Items[1 ]", true, "Int32 (1):8"},
      {message, "Items[2].Field", false, "null"},
      {message, "Bytes[2]", true, "Int32 (1):128"},
      {message, "Bytes[Length-3]", true, "Int32 (1):16"},
      {message, "Bytes[7-9]", true, "Empty (0):"},
      {message, "Text[0]", true, "String (3):a"},
      {message, "Text[Length]", true, "Int32 (1):3"},
      {message, "Text[3]", true, "null"},
      {message, "Text[Length-1]", true, "null"},
      {message, "Inner.V", true, "String (3):deep", "Value"},
      {message, "Inner[V]", true, "String (3):deep", "Value"},
      {message, "Inner.Nothing", false, "null", "Value"},
      // Fewer arguments than described: a missing trailing argument has no value.
      {sparse, "N", true, "null"},
      {sparse, "N.Length", false, "null"},
      {undescribed, "SourceId", false, "null", "none"},
  };
  for (Lookup const& c : cases) {
    SmartPointer<IMessageInfo> info = Adopt(fixture.reflection->QueryMessageDescriptor(c.in->GetKind()));
    // The lookup takes info and generation by reference and moves info to the inner message it
    // enters, so both start anew for each case.
    int generation = c.in->GetGeneration();
    IVariant* value = nullptr;
    EXPECT_EQ(machine->GetMessageArgument(c.reference, info, generation, c.in, value), c.resolves)
        << c.reference;
    // Takes over the reference that the lookup hands out; after a failed lookup it is null.
    SmartPointer<IVariant> got = Adopt(value);
    EXPECT_EQ(Describe(got), c.expected) << c.reference;
    // After Inner.V the description is that of Value, even if the last name, as in Inner.Nothing,
    // is not found there.
    EXPECT_STREQ(info ? info->GetName() : "none", c.innermost) << c.reference;
  }

  // Empty arrays have no last item.
  SmartPointer<IMessage> empty = Build("Calc.Data");
  // With no items, Length-1 is -1, which gives Empty just as the literal index -1 does.
  Put(empty, "Calc.Data", "Items", Array({}));
  SmartPointer<IMessageInfo> info = Adopt(fixture.reflection->QueryMessageDescriptor(empty->GetKind()));
  int generation = 1;
  IVariant* value = nullptr;
  EXPECT_TRUE(machine->GetMessageArgument("Items[Length-1]", info, generation, empty, value));
  EXPECT_EQ(Describe(Adopt(value)), "Empty (0):");
}

// Checks the name table against the parser that looks names up in it, in both directions: listed
// names give their identity, others give Unknown.
TEST(ExpressionNames, EveryFunctionNameIsKnownExactly) {
  // Adding or removing a function name fails here until the number is adjusted.
  EXPECT_EQ(std::size(g_Transformators), 42u);
  int shared = 0;
  for (auto const& [name, identity] : g_Transformators) {
    EXPECT_EQ(g_TransformatorsParser[name], identity) << name;
    EXPECT_NE(identity, Transformators::Unknown) << name;
    // Compares each name with all the others, so two spellings of one function are met once from
    // either side.
    for (auto const& [other, otherIdentity] : g_Transformators)
      shared += std::string(name) != other && identity == otherIdentity;
  }
  EXPECT_EQ(shared, 4);  // concat/Concat and append/Append, each pair counted twice
  EXPECT_EQ(g_TransformatorsParser["Concat"], Transformators::Concat);
  EXPECT_EQ(g_TransformatorsParser["mul"], Transformators::Mul);
  EXPECT_EQ(g_TransformatorsParser["CheckDistance"], Transformators::CheckDistance);
  // Lookup is exact in case and blanks. The evaluator drops the blanks before a colon itself,
  // which is why <Transform : 1> is still recognized.
  for (char const* unknown : {"CONCAT", " inc", "inc ", ""})
    EXPECT_EQ(g_TransformatorsParser[unknown], Transformators::Unknown) << unknown;
}

// The first separator decides: A.B[1] splits at the dot and leaves B[1] for a further step, while
// Data[3] gives the index without its brackets.
TEST(ExpressionNames, ArgumentReferencesSplitAtTheFirstDotOrBracket) {
  struct Split {
    char const* text;
    char const* name;
    char const* rest;
  } const cases[] = {
      {"Data[3]", "Data", "3"}, {"Data[3].x", "Data[3].x", ""}, {"A.B.C", "A", "B.C"}, {".x", "", "x"},
      {"Plain", "Plain", ""},   {"A.B[1]", "A", "B[1]"},        {"[]", "", ""},
  };
  for (Split const& c : cases) {
    // Both start with old content, so a case with an empty part shows that the call clears it.
    std::string name = "stale", rest = "stale";
    ParseArgument(c.text, name, rest);
    EXPECT_EQ(name, c.name) << c.text;
    EXPECT_EQ(rest, c.rest) << c.text;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
