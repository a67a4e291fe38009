// The structure section, byte for byte.

#include <gtest/gtest.h>

#include <string>

#include "modules/protocolgenerator/tests/descriptionfixture.h"
#include "modules/protocolgenerator/tests/sectiontesting.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {
namespace {

using Testing::Expected;
using Testing::ProtocolOf;
using Testing::Written;

// Future has fields in generation 2 alone and Point in generation 1 alone, so one description
// shows both a structure that is written and one that is skipped. Point's fields have a string, a
// list and a time default.
constexpr char StructuresDescription[] = R"(<root>: Kernel\Protocols
Demo : 9
  Structures
    Future
      2
        Y : int
    Point
      | A point, exactly
      1
        Label : string
          | the label, as shown
          Default : True
        Names : list<string>
          Default : {}
        When : timestamp_t
          Default : 1000
)";

// Future must leave no trace in generation 1. The default True of Label becomes quoted text
// because the field is a string, and 1000 for When is read as milliseconds. Commas go from a
// field's comment but stay in the comment above the class. GetFields and ParseFields must run
// through the fields in the same order, since a value is found again by its position and not by a
// name.
TEST(StructureSection, WritesAClassPerStructureOfTheGeneration) {
  RegistryKeyWrapper const protocol = ProtocolOf(StructuresDescription);
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportStructures(protocol, 1); }), Expected(u8R"(
//Структуры
// A point, exactly
class Point
{
  /// <summary>
  /// Инициализация структуры
  /// </summary>
  void InitializeStructure()
  {
    m_Label = "true";
    m_Names = (StringList){};
    m_When = std::chrono::system_clock::time_point(std::chrono::milliseconds(1000));
  }
private:
  string m_Label; // the label as shown
  StringList m_Names; // Документации нет
  timestamp_t m_When; // Документации нет
public:
  string GetLabel() const
  {
    return m_Label;
  }
  void SetLabel(const string & value)
  {
    m_Label = value;
  }
  StringList GetNames() const
  {
    return m_Names;
  }
  void SetNames(const StringList & value)
  {
    m_Names = value;
  }
  timestamp_t GetWhen() const
  {
    return m_When;
  }
  void SetWhen(timestamp_t value)
  {
    m_When = value;
  }
  // Сериализация
  VariantVector GetFields()
  {
    VariantVector result;
  {
    SmartPointer<IVariant> val;
    val <<= new Variant(m_Label);
    result.push_back(val);
  }
  {
    SmartPointer<IVariant> val;
    val <<= new Variant(m_Names);
    result.push_back(val);
  }
  {
    SmartPointer<IVariant> val;
    val <<= new Variant(m_When);
    result.push_back(val);
  }
    return result;
  }
  void ParseFields(const VariantVector & data)
  {
    int i = 0;
  {
    SmartPointer<IVariant> val;
    val <<= data.GetItem(i);
    m_Label = Variant::ConvertTo<string>(val.p);
  }
  ++i;
  {
    SmartPointer<IVariant> val;
    val <<= data.GetItem(i);
    m_Names = Variant::ConvertTo<StringList>(val.p);
  }
  ++i;
  {
    SmartPointer<IVariant> val;
    val <<= data.GetItem(i);
    m_When = Variant::ConvertTo<timestamp_t>(val.p);
  }
  ++i;
  }
}; // Point

)"));
  // A generation without fields writes the section's line alone.
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportStructures(protocol, 3); }), Expected(u8R"(
//Структуры
)"));
  // This description has no Structures key at all, which must give the same lone heading as a
  // generation without fields and not an exception.
  RegistryKeyWrapper const none = ProtocolOf("<root>: Kernel\\Protocols\nDemo : 9\n  Messages\n");
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportStructures(none, 1); }), Expected(u8R"(
//Структуры
)"));
}

// The same default text is written differently depending on the field's type: True is quoted for a
// string and bare for a bool. Shade is not declared in the description, yet its default is still
// cast and qualified. The empty byte vector gets plain braces, whereas the list of strings above
// is cast to StringList.
TEST(StructureSection, DefaultsByTheFieldTypeAsWritten) {
  struct Case {
    char const* field;  // the field's line, with its Default below it
    char const* line;
  } const cases[] = {
      {"F : string\n          Default : True", "    m_F = \"true\";"},
      {"F : string\n          Default : \"C:\\\\x\"", "    m_F = \"C:\\\\x\";"},
      {"F : bool\n          Default : True", "    m_F = true;"},
      {"F : int\n          Default : 5", "    m_F = 5;"},
      {"F : timestamp_t\n          Default : Now", "    m_F = std::chrono::system_clock::now();"},
      {"F : Shade\n          Default : Shade.Dark", "    m_F = (Shade)Shade::Dark;"},
      {"F : vector<byte>\n          Default : {}", "    m_F = {};"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.field);
    // The text before the field ends in eight blanks, which indent its first line. The Default
    // line follows a line feed inside the row, so the row has to supply its ten blanks itself.
    RegistryKeyWrapper const protocol = ProtocolOf(
        std::string("<root>: Kernel\\Protocols\nDemo : 9\n  Structures\n    S\n      1\n        ") + c.field +
        "\n");
    std::string const text = Written([&](ProtocolExporter& e) { e.ExportStructures(protocol, 1); });
    // The braces belong to the searched text, so the default must be the sole statement of its
    // block; a second assignment beside it would fail the row.
    EXPECT_NE(text.find("  {\n" + std::string(c.line) + "\n  }\n"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
