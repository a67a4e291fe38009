// What a call does to the fresh copy of its procedure: arguments bound to parameters, output
// parameters carried out through local variables, and references substituted into the body.
#include "modules/tester/procedurebody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel::Tester {
namespace {

// A procedure file's definition and body and a call step, as a script writes them.
struct Expansion {
  // The three texts are joined into one tree text, so each must bring its own indentation and end
  // in a newline. With the definition "  a : 1\n", the key a becomes a child of Procedure. The
  // root is named P, which is why the paths used below begin with P.
  explicit Expansion(std::string const& definition, std::string const& body, std::string const& call)
      : registry(Kernel::Testing::RegistryFromTreeText(("<root>: P\nProcedure : \"Proc\"\n" + definition +
                                                        "Script\n" + body + "Call : \"Call <Proc>\"\n" + call)
                                                           .c_str())) {}

  RegistryKeyWrapper Key(char const* path) const {
    return RegistryKeyWrapper::Adopt(registry->Open(path, false));
  }
  RegistryKeyWrapper Definition() const { return Key("P/Procedure"); }
  RegistryKeyWrapper Body() const { return Key("P/Script"); }

  // An empty result means the binding was made, so the tests expect success with ASSERT_FALSE.
  std::optional<Failure> Bind(bool firstUse = true) {
    // The last argument is called for each local variable the binding needs. The size is read
    // before the name is appended, so the first is local0 and the next local1, and locals keeps a
    // record of how many were asked for.
    return BindArguments(Key("P/Call"), Definition(), Body(), firstUse, "Call",
                         [this] { return locals.emplace_back("local" + std::to_string(locals.size())); });
  }

  SmartPointer<IRegistry> registry;
  std::vector<std::string> locals;
};

// Compares by text whatever the type of the value, so the number 5 reads as "5"; a test of the
// type has to look at the variant itself.
std::string ValueAt(Expansion const& expansion, char const* path) {
  return KeyText(expansion.Key(path));
}

// Binding comes first and writes the arguments over the defaults in the definition; substitution
// then reads the definition and rewrites the body. Here count goes from 1 to 5, target gets its
// only value from the call, and name keeps "x".
TEST(ProcedureBodyTest, ArgumentsAndDefaultsAreSubstitutedIntoTheBody) {
  // Read again from the cache (no first use), a default may stand for itself.
  Expansion expansion(
      "  count : 1\n  name : \"x\"\n  target\n  same : \"<same>\"\n",
      "  1 : \"Send <target>\"\n    <name> : \"<count>\"\n    n : \"<name>-<count>\"\n    s : \"<same>\"\n",
      "  count : 5\n  target : \"t\"\n");
  // On first use the default "<same>" would be refused as referring to itself, so this test has to
  // bind with false.
  ASSERT_FALSE(expansion.Bind(false));
  EXPECT_EQ(ValueAt(expansion, "P/Procedure/count"), "5");
  EXPECT_EQ(ValueAt(expansion, "P/Procedure/name"), "x") << "a parameter not passed keeps its default";
  ASSERT_FALSE(SubstituteParameters(expansion.Definition(), expansion.Body()));
  EXPECT_FALSE(expansion.Key("P/Procedure/same")) << "a parameter that stands for itself is dropped";
  EXPECT_EQ(ValueAt(expansion, "P/Script/1"), "Send t");
  // The key was written as <name>, and name is "x", so after substitution it is found under x and
  // no longer under its old name.
  RegistryKeyWrapper const whole = expansion.Key("P/Script/1/x");
  ASSERT_TRUE(whole) << "a reference in a name is substituted";
  SmartPointer<IVariant> value;
  value.Attach(whole->GetValue());
  EXPECT_EQ(value->GetType(), VariantType::Int32) << "a text that is one reference takes the value's type";
  // Two references within a longer text are joined as text: "<name>-<count>" gives "x-5", although
  // count alone would stay a number.
  EXPECT_EQ(ValueAt(expansion, "P/Script/1/n"), "x-5");
  // The parameter same was dropped from the definition, so its reference is left in the body just
  // as it was written.
  EXPECT_EQ(ValueAt(expansion, "P/Script/1/s"), "<same>");
  // None of the defaults is "<out>", so the binding asks for no local variable.
  EXPECT_TRUE(expansion.locals.empty());
}

// Traced through: the body sets <result>, which becomes <local0>, and an added step then copies
// <local0> into <answer>. The body itself does not write to the caller's variable.
TEST(ProcedureBodyTest, AnOutputParameterIsCarriedOutThroughALocalVariable) {
  Expansion expansion("  result : \"<out>\"\n", "  1 : \"Set\"\n    <result> : 7\n",
                      "  result : \"<answer>\"\n");
  // Asked before the substitution, while the body still names the parameter: afterwards <result>
  // has become <local0>.
  EXPECT_TRUE(AssignsOutputs(expansion.Body(), expansion.Definition()));
  ASSERT_FALSE(expansion.Bind());
  ASSERT_EQ(expansion.locals, std::vector<std::string>{"local0"});
  EXPECT_EQ(ValueAt(expansion, "P/Procedure/result"), "<local0>");
  // A Set step after the body's last copies the local into the variable the call names.
  EXPECT_EQ(ValueAt(expansion, "P/Script/2"), "Set");
  // The child's name is the variable to set and its value is what to set it to, hence <answer> as
  // the name and <local0> as the value.
  EXPECT_EQ(ValueAt(expansion, "P/Script/2/<answer>"), "<local0>");
  ASSERT_FALSE(SubstituteParameters(expansion.Definition(), expansion.Body()));
  EXPECT_TRUE(expansion.Key("P/Script/1/<local0>")) << "the body assigns the local";
}

// Each body is searched for a place that can give r a value: a child of a Set step, an argument of
// a call, or a SetTo key, at whatever depth. Reading r, as a Send to <r> does, does not count.
TEST(ProcedureBodyTest, AnOutputMustBeAssignedSomewhereInTheBody) {
  struct {
    char const* name;
    char const* body;
    bool assigns;
  } const cases[] = {
      {"BySet", "  1 : \"Set\"\n    r : 1\n", true},
      {"BySetOfTheReference", "  1 : \"Set\"\n    <r> : 1\n", true},
      {"ByACallArgument", "  1 : \"Call <Q>\"\n    x : \"<r>\"\n", true},
      {"ByASetToKey", "  1 : \"Receive\"\n    SetTo : \"r\"\n", true},
      {"DeepInABody", "  1 : \"If <1>\"\n    a : \"Set\"\n      r : 1\n", true},
      {"NotAtAll", "  1 : \"Set\"\n    s : 1\n", false},
      {"ReadOnly", "  1 : \"Send <r>\"\n", false},
  };
  for (auto const& c : cases) {
    // The parameter plain has an ordinary default and is not assigned in these bodies; the rows
    // that expect true show that only outputs need an assignment. No binding is made, so the call
    // can stay without arguments.
    Expansion const expansion("  r : \"<out>\"\n  plain : 1\n", c.body, "");
    EXPECT_EQ(AssignsOutputs(expansion.Body(), expansion.Definition()), c.assigns) << c.name;
  }
}

// The default " <a> " has blanks around the reference and still counts as referring to itself. In
// the one row with firstUse false that check is skipped, so its refusal comes from passing an
// argument to such a parameter.
TEST(ProcedureBodyTest, ABindingThatCannotBeMadeIsRefused) {
  struct {
    char const* name;
    char const* definition;
    char const* call;
    bool firstUse;
    TesterErrors code;
  } const cases[] = {
      {"AParameterWithoutValueOrArgument", "  a\n", "", true, TesterErrors::ProcedureParameterMissing},
      {"AnArgumentTheProcedureLacks", "  a : 1\n", "  b : 2\n", true,
       TesterErrors::ProcedureParameterUnknown},
      {"ADefaultReferringToItself", "  a : \" <a> \"\n", "", true, TesterErrors::ProcedureParameterInvalid},
      {"AnArgumentForADefaultReferringToItself", "  a : \"<a>\"\n", "  a : 1\n", false,
       TesterErrors::ProcedureParameterInvalid},
      {"AnOutputIntoANumber", "  r : \"<out>\"\n", "  r : 5\n", true,
       TesterErrors::OutputParameterWithoutVariable},
      {"AnOutputIntoAText", "  r : \"<out>\"\n", "  r : \"answer\"\n", true,
       TesterErrors::OutputParameterWithoutVariable},
      {"TwoOutputsIntoOneVariable", "  r : \"<out>\"\n  s : \"<out>\"\n", "  r : \"<v>\"\n  s : \"<v>\"\n",
       true, TesterErrors::OutputParametersShareVariable},
  };
  for (auto const& c : cases) {
    Expansion expansion(c.definition, "  1 : \"DumpCall\"\n", c.call);
    std::optional<Failure> const failure = expansion.Bind(c.firstUse);
    // Must be an ASSERT, since the next line reads through the optional.
    ASSERT_TRUE(failure) << c.name;
    EXPECT_EQ(failure->code, c.code) << c.name << ": " << failure->text;
  }
  // Read again from the cache, a default that refers to itself is no longer checked.
  Expansion cached("  a : \" <a> \"\n", "  1 : \"DumpCall\"\n", "");
  EXPECT_FALSE(cached.Bind(false));
}

// Neither default is merely a reference to itself, so the binding accepts both. Substitution then
// turns <a> into "x<b>", "xy<a>", "xyx<b>" and so on without an end, and has to give up with a
// failure.
TEST(ProcedureBodyTest, AValueThatKeepsReferringToItselfIsRefused) {
  Expansion expansion("  a : \"x<b>\"\n  b : \"y<a>\"\n", "  1 : \"Send <a>\"\n", "");
  ASSERT_FALSE(expansion.Bind());
  std::optional<Failure> const failure = SubstituteParameters(expansion.Definition(), expansion.Body());
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, TesterErrors::ProcedureParameterInvalid);
}

// One dot within a name is allowed, but two in a row are refused wherever they stand, as are both
// kinds of slash and the empty name.
TEST(ProcedureBodyTest, AProcedureNameNamesOneFileOfTheIncludeFolder) {
  struct {
    char const* name;
    bool safe;
  } const cases[] = {{"Proc", true},       {"a.b", true}, {"", false},    {"sub/Proc", false},
                     {"sub\\Proc", false}, {"..", false}, {"x..y", false}};
  for (auto const& c : cases) EXPECT_EQ(IsSafeProcedureName(c.name), c.safe) << c.name;
  // The length 3 is needed: without it the string would end at the zero byte and the name tested
  // would be plain "a".
  EXPECT_FALSE(IsSafeProcedureName(std::string("a\0b", 3))) << "a zero byte";
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester
