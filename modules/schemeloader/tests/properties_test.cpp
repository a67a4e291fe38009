// The Properties record of one instance: defaults, serialisation into the Activate list, the
// filing of links by the image's declarations, the modules its "auto" roles ask for, and the
// validation lines, each against a small module image in TreeText.
#include "modules/schemeloader/properties.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {
namespace {

// Images: Full declares properties, collections, roles and link rules; Options has a
// subscheme option; Auto asks for modules; AnyRole takes every role.
constexpr char Images[] = R"(<root>: Corvantis\Images
Full
  Collections
    Lines
      Name : "mandatory"
      Speed : "optional"
        Default : 9600
    Pins
  Connections
    Main : "mandatory"
      Type
        Printer
          Paper : "A4"
          Tray : 2
      Variable : "MainAddress"
    Many : "optional"
      Dimension : "[1,2]"
  Links
    Inputs
      Role : "in.*"
    Outputs
      Type
        Sink
  Properties
    Count : "optional"
      Default : 5
      Variable : "Total"
    Paper : "auto"
    Tray : "mandatory"
Options
  Instances
    Lines
      Type
        LineScheme
  Properties
    Port : "optional"
Auto
  Connections
    Log : "auto"
      Type : "Logger"
    Clock : "auto"
      Generation : 2
      Type
        Timer
    Shared : "auto"
      Private : "False"
      Public : "True"
      Type : "Store"
    Optional : "optional"
      Type : "Unused"
Broken
  Connections
    Two : "auto"
      Type
        A
        B
AnyRole
  Connections : "Any"
)";

class PropertiesTest : public testing::Test {
 protected:
  // Runs before each test, so every test reads a tree freshly built from Images.
  void SetUp() override { registry = Kernel::Testing::RegistryFromTreeText(Images); }

  // Hands a record out only after Activate, so the properties and links that a test adds always
  // come on top of an activated record. The type is the name of a key directly under
  // Corvantis\Images.
  Properties Record(char const* type) {
    Properties record(
        RegistryKeyWrapper::Adopt(registry->Open((std::string("Corvantis/Images/") + type).c_str(), false)));
    record.Activate();
    return record;
  }

  SmartPointer<IRegistry> registry;
};

// Copies the value to the heap, so that callers can pass a temporary.
SmartPointer<IVariant> Value(Variant const& value) {
  SmartPointer<IVariant> held;
  held.Attach(new Variant(value));
  return held;
}

// The list as text: values by their text, arrays in brackets.
std::string Describe(IVariant* value) {
  if (value->GetType() != VariantType::Array) {
    std::string const text = Variant::ConvertTo<std::string>(value);
    // Only texts are quoted, which keeps the number 5 and the text '5' apart in the expected
    // lists.
    return value->GetType() == VariantType::String ? "'" + text + "'" : text;
  }
  ExportableEnumeration<IVariant> items = Variant::ConvertTo<ExportableEnumeration<IVariant>>(value);
  std::string text = "[";
  for (int i = 0; i < items.GetCount(); ++i) {
    SmartPointer<IVariant> item;
    item.Attach(items.GetItem(i));
    // Recurses for nested arrays and puts a space before each item but the first, so an empty
    // array is exactly "[]".
    text += (i ? " " : "") + Describe(item);
  }
  return text + "]";
}

// Wraps the list in an array value so that the outermost brackets come from the same code as the
// inner ones.
std::string Describe(ExportableEnumeration<IVariant> const& list) {
  Variant array(list);
  return Describe(&array);
}

// The plain values come in the order of their declared names, not of the names they are written
// under: Count, Extra, Main, Paper, Tray, with Count written as 'Total' and Main as 'MainAddress'.
// Collections follow, then the link groups. Extra is listed although the image does not declare
// it.
TEST_F(PropertiesTest, SerialisesValuesCollectionsAndGroupsInThreeSections) {
  Properties record = Record("Full");
  // Linking Main to a Printer offers Tray 2, but the expected list keeps the 3 set here.
  record.SetProperty("Tray", Value(Variant(3)));
  record.SetProperty("Extra", Value(Variant("s")));
  // B is added before A and stays before it, so items keep the order of the calls. B names no
  // Speed and gets the default 9600, while A keeps its own 115200.
  record.SetCollectionProperty("B", {{"Name", Value(Variant("second"))}});
  record.SetCollectionProperty("A", {{"Name", Value(Variant("first"))}, {"Speed", Value(Variant(115200))}});
  // Lines does not declare Colour; Pins declares no elements and so takes any item.
  record.SetCollectionProperty("P", {{"Colour", Value(Variant("red"))}, {"Name", Value(Variant("x"))}});
  // Main does not match this role, but the rule "in.*" under Inputs does, so the link lands in the
  // 'Inputs' group at the end of the list although it is added first.
  record.AddLink("9", "input1", "Source");
  record.AddLink("4", "Main", "Printer");
  EXPECT_EQ(Describe(record.Serialize()),
            "['Total' 5 'Extra' 's' 'MainAddress' '4' 'Paper' 'A4' 'Tray' 3 "
            "'Lines' ['B' [['Name' 'second'] ['Speed' 9600]] 'A' [['Name' 'first'] ['Speed' 115200]]] "
            "'Pins' ['P' [['Colour' 'red'] ['Name' 'x']]] "
            "'Inputs' [['input1' '9']]]");
  EXPECT_TRUE(record.GetValidation().IsValid());
}

// AnyRole declares no properties, so there are no defaults to list.
TEST_F(PropertiesTest, EmptyRecordGivesAnEmptyList) {
  Properties record = Record("AnyRole");
  EXPECT_EQ(Describe(record.Serialize()), "[]");
}

struct LinkCase {
  char const* name;
  char const* image;
  // The loop below reads elements 0 to 2 of each inner list unchecked, so every link needs all
  // three texts.
  std::vector<std::vector<char const*>> links;  // address, role, peer type
  char const* list;
  // The validation text as a whole, empty when every link is accepted or quietly passed over, as a
  // second peer for a full role is.
  char const* lines;
};

// "in.*" takes "inbound" but not "main", which merely contains "in"; "other" reaches Outputs by
// its peer type Sink. For a subscheme option the part after the dot becomes the inner name, so
// "Lines.L1" is filed as 'L1' and a bare "Lines" under its own name. A refused link leaves two
// lines, first that no rule fits and then the reason.
TEST_F(PropertiesTest, FilesLinksByTheImagesDeclarations) {
  LinkCase const cases[] = {
      // Paper is declared "auto" and taken from the peer type; Tray is not.
      {"a role without Dimension keeps its first peer",
       "Full",
       {{"1", "Main", "Printer"}, {"2", "Main", "Printer"}},
       "['Total' 5 'MainAddress' '1' 'Paper' 'A4']",
       ""},
      {"a role with Dimension joins its peers",
       "Full",
       {{"1", "Many", "X"}, {"2", "Many", "Y"}},
       "['Total' 5 'Many' '1|2']",
       ""},
      {"a peer type the role does not admit",
       "Full",
       {{"1", "Main", "Scanner"}},
       "['Total' 5]",
       "  - Для роли Main не найдено подходящего правила в секции Links \n"
       "  - Тип модуля Scanner для роли Main недопустим для данного источника\n"},
      {"an undeclared role taken by a rule",
       "Full",
       {{"1", "inbound", "X"}, {"2", "other", "Sink"}},
       "['Total' 5 'Inputs' [['inbound' '1']] 'Outputs' [['other' '2']]]",
       ""},
      {"a rule pattern matches the whole role",
       "Full",
       {{"1", "main", "X"}},
       "['Total' 5]",
       "  - Для роли main не найдено подходящего правила в секции Links \n"
       "  - Роль main недопустима для данного источника\n"},
      {"a subscheme option by its whole name",
       "Options",
       {{"1", "Lines.L1", "X"}, {"2", "Lines", "X"}},
       "['Lines' [['L1' '1'] ['Lines' '2']]]",
       ""},
      {"a role that only begins with an option's name",
       "Options",
       {{"1", "LinesX", "X"}},
       "[]",
       "  - Для роли LinesX не найдено подходящего правила в секции Links \n"
       "  - Роль LinesX недопустима для данного источника\n"},
      {"Any takes every role once",
       "AnyRole",
       {{"1", "a", "X"}, {"2", "a", "X"}, {"3", "b", "X"}},
       "['a' '1' 'b' '3']",
       ""},
  };
  for (LinkCase const& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record for each case, since a role that is already filled would change what later
    // links do.
    Properties record = Record(c.image);
    // The order of the links matters: a role without Dimension keeps the one added first.
    for (auto const& link : c.links) record.AddLink(link[0], link[1], link[2]);
    EXPECT_EQ(Describe(record.Serialize()), c.list);
    EXPECT_EQ(record.GetValidation().ErrorMessage(), c.lines);
  }
}

TEST_F(PropertiesTest, AutoRolesAskForModulesOrTakeASharedOne) {
  Properties record = Record("Auto");
  AutogeneratedModules modules;
  // The last argument offers existing modules as address and type. Shared finds "s1" of type Store
  // there, so no Store is asked for.
  ASSERT_TRUE(record.GetAutogeneratedModules("Owner", modules, {{"s1", "Store"}}));
  std::vector<std::string> asked;
  for (auto const& m : modules)
    asked.push_back(m.type + " g" + std::to_string(m.generation) + " " + m.owner + "." + m.role +
                    (m.isPublic ? " public" : ""));
  // Clock comes before Log although the image lists Log first. Log names no Generation and gets 1,
  // and the "optional" role asks for nothing.
  EXPECT_EQ(asked, (std::vector<std::string>{"Timer g2 Owner.Clock", "Logger g1 Owner.Log"}));
  // The call does more than fill the list: it has also filed the link to the shared module in the
  // record.
  EXPECT_TRUE(record.LinkExists("Shared"));

  // With no module on offer the Shared role has to ask for its own Store, and its Public setting
  // marks the request so that others can use it.
  Properties alone = Record("Auto");
  AutogeneratedModules first;
  ASSERT_TRUE(alone.GetAutogeneratedModules("Owner", first, {}));
  EXPECT_EQ(first.back().type, "Store");
  EXPECT_TRUE(first.back().isPublic);

  // An "auto" role has to lead to one type. Two lists both A and B, which leaves no single module
  // to ask for, and the call returns false.
  Properties broken = Record("Broken");
  AutogeneratedModules none;
  EXPECT_FALSE(broken.GetAutogeneratedModules("Owner", none, {}));
}

// The result is 0 inside the range, 1 outside it and 2 when a bound lacks its bracket. A square
// bracket includes the bound and a round one excludes it, so 10 is inside "10]" but outside "10)".
// ".." leaves that side open, up to the largest int. A bound such as "[x", with a bracket but no
// number, does not give 2.
TEST(PropertiesRange, ChecksBothBoundsAndTheirBrackets) {
  struct RangeCase {
    int value;
    char const* lower;
    char const* upper;
    int result;
  } const cases[] = {
      {1, "[1", "10]", 0}, {10, "[1", "10]", 0},         {0, "[1", "10]", 1}, {11, "[1", "10]", 1},
      {1, "(1", "10)", 1}, {10, "(1", "10)", 1},         {5, "(1", "10)", 0}, {-7, "[..", "0]", 0},
      {1, "[..", "0]", 1}, {2147483647, "[0", "..]", 0}, {3, "1", "10]", 2},  {3, "[1", "10", 2},
      {3, "", "10]", 2},   {0, "[x", "5]", 0},
  };
  for (RangeCase const& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " " + c.lower + "," + c.upper);
    EXPECT_EQ(Properties::CheckRange(c.value, c.lower, c.upper), c.result);
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::SchemeLoader
