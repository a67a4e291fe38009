// The text functions that every section of a generated header shares, as tables.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kernel/registry/registrykeywrapper.h"
#include "modules/protocolgenerator/protocolexporter.h"
#include "modules/protocolgenerator/tests/descriptionfixture.h"
#include "modules/protocolgenerator/typemapping.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {
namespace {

// Descriptions use these spellings for container types, and the lookup compares whole strings, so
// a changed blank or letter case makes a type fall through unmapped.
TEST(TypeMapping, DescriptionTypesMapToTheirGeneratedNamesByExactText) {
  struct Case {
    char const* written;
    char const* generated;
  } const cases[] = {
      {"list<string>", "StringList"},
      {"set<string>", "StringSet"},
      {"list<int>", "IntList"},
      {"set<int>", "IntSet"},
      {"vector<byte>", "ByteVector"},
      {"vector<variant>", "VariantVector"},
      {"map<string, string>", "StringMap"},
      // Anything else stays as written, spelling variants included.
      {"List<string>", "List<string>"},
      {"map<string,string>", "map<string,string>"},
      {"int", "int"},
      {"ByteVector", "ByteVector"},
      {"TextColors", "TextColors"},
      {"", ""},
  };
  // The left side is a std::string, so the row is compared by content and not by pointer; the
  // written type is printed on failure to name the row.
  for (Case const& c : cases) EXPECT_EQ(UpdateArgumentType(c.written), c.generated) << c.written;
}

// Each row runs the whole chain of MakeDefaultValue: dots, brackets, boolean words, then the cast.
// For "<TextColors.White>" the text becomes "<TextColors::White>", then "TextColors::White", and
// last gets "(TextColors)" in front.
TEST(TypeMapping, DefaultValuesBecomeCastExpressions) {
  struct Case {
    char const* type;
    char const* value;
    char const* expression;
  } const cases[] = {
      {"int", "7", "7"},
      {"bool", "True", "true"},
      {"bool", "False", "false"},
      {"TextColors", "TextColors.White", "(TextColors)TextColors::White"},
      {"TextColors", "<TextColors.White>", "(TextColors)TextColors::White"},
      {"Mode", "Modes.Fast.Value", "(Mode)Modes::Fast::Value"},
      // An empty list is {} for byte vectors, and takes the cast of other types.
      {"vector<byte>", "{}", "{}"},
      {"ByteVector", "{}", "{}"},
      {"int", "{}", "{}"},
      {"StringList", "{}", "(StringList){}"},
      // Angle brackets go only when they wrap the whole text.
      {"int", "<a.b>", "a::b"},
      {"int", "<", "<"},
      {"int", "<>", ""},
      // Only the exact words become C++ booleans.
      {"bool", "TRUE", "TRUE"},
  };
  // Type and value are both printed, because several rows share a type and others share a value.
  for (Case const& c : cases)
    EXPECT_EQ(MakeDefaultValue(c.type, c.value), c.expression) << c.type << " " << c.value;
  // MakeCast is also checked alone: an empty result for "int" and "bool" is what lets plain
  // literals such as 7 stay bare.
  EXPECT_EQ(MakeCast("int"), "");
  EXPECT_EQ(MakeCast("bool"), "");
  EXPECT_EQ(MakeCast("string"), "(string)");
}

// Covers two rewrites that act on exact words: boolean spelling, and parameter names that must not
// collide with a C++ keyword.
TEST(TypeMapping, UpdateAndDecapitalize) {
  EXPECT_EQ(Update("True"), "true");
  EXPECT_EQ(Update("False"), "false");
  // Other spellings pass through untouched, so a wrongly cased word stays visible in the generated
  // header instead of being silently accepted.
  EXPECT_EQ(Update("TRUE"), "TRUE");
  EXPECT_EQ(Update("true"), "true");

  struct Case {
    char const* name;
    char const* parameter;
  } const cases[] = {
      {"Template", "sTemplate"},
      {"TimeOut", "timeOut"},
      {"X", "x"},
      {"path", "path"},
      {"", ""},
      // Only the whole word is the keyword.
      {"Templates", "templates"},
  };
  // "Template" is lower-cased to "template" first and only then matched as the keyword, giving
  // "sTemplate"; "Templates" ends as "templates" because the comparison covers the whole word.
  for (Case const& c : cases) EXPECT_EQ(DecapitalizeFirstLetter(c.name), c.parameter) << c.name;
}

// The expected texts are escaped twice, once for this source and once for the generated one. The
// input here is C:\temp "x", and the result must hold two backslashes and a backslash before each
// quote.
TEST(TypeMapping, StringLiteralsAreEscapedWhereCppNeedsIt) {
  EXPECT_EQ(QuoteStringLiteral("C:\\temp \"x\""), "C:\\\\temp \\\"x\\\"");
  // Real line feed and carriage return bytes must come out as two visible characters each, since a
  // raw line break would end the generated literal.
  EXPECT_EQ(QuoteStringLiteral("a\nb\r"), "a\\nb\\r");
  EXPECT_EQ(QuoteStringLiteral("A.b"), "A.b");
}

// A protocol declaring one type of each kind and using another that declares more.
constexpr char TypesDescription[] = R"(<root>: Kernel\Protocols
Sample : 9
  Enumerations
    Own
  Flags
    Bits
  Structures
    Record
  Using
    Other.Protocol : 1
      Enumerations
        Imported
      Structures
        Remote
    Third.Protocol : 2
      Flags
        FarBits
)";

// "Own", "Bits" and "Record" are declared by the protocol itself, while the others come from the
// two protocols under Using. FarBits sits in the second one, so a search that stopped after the
// first would fail here.
TEST(TypeMapping, MembershipLooksAtTheProtocolAndThenAtTheProtocolsItUses) {
  RegistryKeyWrapper const protocol = Testing::ProtocolOf(TypesDescription);
  struct Case {
    char const* name;
    bool enumeration, flag, structure;
  } const cases[] = {
      {"Own", true, false, false},      {"Bits", false, true, false},     {"Record", false, false, true},
      {"Imported", true, false, false}, {"Remote", false, false, true},   {"FarBits", false, true, false},
      {"int", false, false, false},     {"Missing", false, false, false},
  };
  // All three questions are asked for every name, so a name found in the wrong section fails as
  // well as a name not found.
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProtocolExporter::IsEnumeration(protocol, c.name), c.enumeration);
    EXPECT_EQ(ProtocolExporter::IsFlag(protocol, c.name), c.flag);
    EXPECT_EQ(ProtocolExporter::IsStructure(protocol, c.name), c.structure);
  }
}

// Checks how a key's value is converted to a requested C++ type, including a key without a value
// and a missing key.
TEST(TypeMapping, TypedKeyReaders) {
  RegistryKeyWrapper const protocol = Testing::ProtocolOf(
      "<root>: Kernel\\Protocols\nP : 3\n  Generations : {2, 1, 2}\n  Bare\n  Priority : 5\n");
  // The list {2, 1, 2} holds a duplicate, which the set drops, leaving 1 and 2.
  EXPECT_EQ(protocol.QuerySubKey("Generations").GetValue<std::set<int>>(), (std::set<int>{1, 2}));
  // A key that exists without a value reads as an empty set, whereas a missing key read without a
  // default throws, as the last check shows.
  EXPECT_EQ(protocol.QuerySubKey("Bare").GetValue<std::set<int>>(), std::set<int>{});
  EXPECT_EQ(protocol.GetSubKeyValue<int>("Priority"), 5);
  EXPECT_THROW(protocol.GetSubKeyValue<int>("Missing"), KeyNotFoundException);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
