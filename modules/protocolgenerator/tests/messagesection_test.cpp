// The message class section, byte for byte.

#include <gtest/gtest.h>

#include <string>

#include "kernel/core/utils.h"
#include "modules/protocolgenerator/tests/descriptionfixture.h"
#include "modules/protocolgenerator/tests/messagefixture.h"
#include "modules/protocolgenerator/tests/sectiontesting.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {
namespace {

using Testing::Expected;
using Testing::ProtocolOf;
using Testing::Written;

// Compares the whole section for generation 1 of the shared description, so a changed blank or
// line order fails the test as surely as a changed word. The third number of BEGIN_MESSAGE counts
// the arguments with the alias: Copy has Data, Mode, Name, Same and When, hence 5, while the
// ARGUMENT indexes skip Same and When gets 3. Messages keep the description's order, and a
// priority is set before the argument defaults. Commas vanish from an argument's documentation,
// and an argument without documentation gets a fixed line instead.
TEST(MessageSection, WritesOneClassPerMessageOfTheGeneration) {
  RegistryKeyWrapper const protocol = ProtocolOf(Testing::MessagesDescription);
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportMessages(protocol, 1); }), Expected(u8R"(
//Сообщения
BEGIN_MESSAGE(Close,3,0)
  /// <summary>
  /// Инициализация сообщений
  /// </summary>
  void InitializeMessage()
  {
  }
END_MESSAGE(); // Close

// Copies a file
BEGIN_MESSAGE(Copy,1,5)
  /// <summary>
  /// Инициализация сообщений
  /// </summary>
  void InitializeMessage()
  {
    ByteVector tmpData;
    tmpData.resize(3);
    tmpData[0] = 1;
    tmpData[1] = 2;
    tmpData[2] = 255;
    SetData(tmpData);
    SetMode((Colors)Colors::Green);
    SetName("A.b");
    SetWhen(std::chrono::system_clock::now());
  }
  // Документации нет
  ARGUMENT(0, ByteVector, Data);
  void SetData(const unsigned char * data, const size_t len)
  {
    SetArgument_ByteVector(0, data, len);
  }
  // Документации нет
  ENUM(1, Colors, Mode);
  // the name in full
  ARGUMENT(2, string, Name);
  // Документации нет
  ALIAS(string, Same, Name);
  // Документации нет
  ARGUMENT(3, timestamp_t, When);
END_MESSAGE(); // Copy

BEGIN_MESSAGE(CopyAnswer,2,2)
  /// <summary>
  /// Инициализация сообщений
  /// </summary>
  void InitializeMessage()
  {
    SetPriority(4);
    SetResult(true);
  }
  // Документации нет
  ARGUMENT(0, bool, Result);
  // Документации нет
  ARGUMENT(1, variant, Value);
  template <class Y>
  Y CastValue() const
  {
    SmartPointer<IVariant> val;
    val <<= GetValue();
    if (!val.p)
      throw BadCastException();
    return Variant::ConvertTo<Y>(val.p);
  }
  template <class Y>
  Y GetValue(const Y & defval) const
  {
    SmartPointer<IVariant> val;
    val <<= GetValue();
    if (!val.p)
      return defval;
    return Variant::ConvertTo<Y>(val.p);
  }
END_MESSAGE(); // CopyAnswer

BEGIN_MESSAGE(Stat,4,2)
  /// <summary>
  /// Инициализация сообщений
  /// </summary>
  void InitializeMessage()
  {
  }
  // Документации нет
  FLAG(0, Access, Rights);
  // the place exactly
  STRUCT(1, Point, Where);
END_MESSAGE(); // Stat

)"));
}

// Copy is the one message with a key 2, so the others are left out. Its number and documentation
// remain, because they belong to the message key and not to a generation. Path starts again at
// index 0 and the count is 1: nothing carries over from the five arguments of generation 1.
TEST(MessageSection, EachGenerationWritesItsOwnArguments) {
  RegistryKeyWrapper const protocol = ProtocolOf(Testing::MessagesDescription);
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportMessages(protocol, 2); }), Expected(u8R"(
//Сообщения
// Copies a file
BEGIN_MESSAGE(Copy,1,1)
  /// <summary>
  /// Инициализация сообщений
  /// </summary>
  void InitializeMessage()
  {
  }
  // Документации нет
  ARGUMENT(0, string, Path);
END_MESSAGE(); // Copy

)"));
  // No message has a key 3, so what remains is the section's heading line. Expected drops the
  // first line feed of its text, so the heading must be the very first thing written.
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportMessages(protocol, 3); }),
            Expected(u8"\n//Сообщения\n"));
}

// Covers the choices that depend on an argument's type, default or documentation. In the first two
// rows three arguments stand under the key, so the count is 3, yet Data, second in order, gets
// index 0 because the alias ahead of it takes none. An alias has the type of the argument it
// names, string for Name, and bool when there is no such argument.
TEST(MessageSection, ArgumentLinesAndDefaults) {
  struct Case {
    char const* name;
    char const* arguments;  // the lines under the generation key, indented as there
    char8_t const* lines;   // what must stand in the message's text
  } const cases[] = {
      {"AliasTakesNoIndexButCounts", "Alias2 : \"\"\n  Alias : Name\nData : vector<byte>\nName : string\n",
       u8"BEGIN_MESSAGE(M,1,3)"},
      {"AliasLine", "Alias2 : \"\"\n  Alias : Name\nData : vector<byte>\nName : string\n",
       u8"  ALIAS(string, Alias2, Name);\n  // Документации нет\n  ARGUMENT(0, ByteVector, Data);"},
      {"AliasOfAMissingArgumentIsBool", "Other : \"\"\n  Alias : Gone\n", u8"  ALIAS(bool, Other, Gone);"},
      {"EmptyByteDefaultSetsNothing", "Data : vector<byte>\n  Default : {}\n", u8"  {\n  }\n"},
      {"StringDefaultKeepsItsDots", "S : string\n  Default : A.b\n", u8"    SetS(\"A.b\");"},
      {"StringDefaultTrue", "S : string\n  Default : True\n", u8"    SetS(\"true\");"},
      {"StringDefaultQuotesEscaped", "S : string\n  Default : \"say \"\"hi\"\"\"\n",
       u8"    SetS(\"say \\\"hi\\\"\");"},
      {"TimeDefaultInMilliseconds", "T : timestamp_t\n  Default : 1000\n",
       u8"    SetT(std::chrono::system_clock::time_point(std::chrono::milliseconds(1000)));"},
      {"IntDefault", "X : int\n  Default : 5\n", u8"    SetX(5);"},
      {"BoolDefault", "X : bool\n  Default : True\n", u8"    SetX(true);"},
      {"ListDefaultCastsToTheGeneratedName", "L : list<string>\n  Default : {}\n",
       u8"    SetL((StringList){});"},
      {"ListTypeMapped", "L : list<int>\n", u8"  ARGUMENT(0, IntList, L);"},
      {"CommentWithoutCommasOrLineFeeds", "X : int\n  | a, b\n  | c\n",
       u8"  // a b c\n  ARGUMENT(0, int, X);"},
      // A carriage return ends a line for the compiler too.
      {"CommentWithACarriageReturn", "X : int\n  | a\rb\n", u8"  // a b\n  ARGUMENT(0, int, X);"},
      // A backslash at the end would join the ARGUMENT line to the comment.
      {"CommentEndingInABackslash", "X : int\n  | C:\\dir\\\n", u8"  // C:\\dir\\.\n  ARGUMENT(0, int, X);"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::string arguments;
    // Nesting in a description is told by indentation: M stands at four blanks and its generation
    // key at six, so eight blanks make a row's line an argument of that generation. A Default or
    // Alias line brings two blanks of its own and lands at ten, under its argument.
    for (std::string const& line : Utils::Split(c.arguments, '\n')) arguments += "        " + line + "\n";
    RegistryKeyWrapper const protocol =
        ProtocolOf("<root>: Kernel\\Protocols\nDemo : 9\n  Messages\n    M : 1\n      1\n" + arguments);
    std::string const text = Written([&](ProtocolExporter& e) { e.ExportMessages(protocol, 1); });
    // A row gives a fragment, so the search shows that it is present and not that nothing else was
    // written. The fragment for the empty byte default is a pair of braces with nothing between
    // them, which fails to match as soon as InitializeMessage gets a statement.
    EXPECT_NE(text.find(reinterpret_cast<char const*>(c.lines)), std::string::npos) << text;
  }
}

// Both descriptions are read outside the EXPECT macros, so the exception has to come from
// ExportMessages: one thrown while reading would fail the test.
TEST(MessageSection, ABadByteDefaultOrAMissingAliasKeyThrows) {
  RegistryKeyWrapper const bytes = ProtocolOf(
      "<root>: Kernel\\Protocols\nDemo : 9\n  Messages\n    M : 1\n      1\n        D : vector<byte>\n"
      "          Default : {300}\n");
  // 300 does not fit a byte, whose highest value, 255, is written without complaint for Copy's
  // Data. Whatever type is thrown is accepted here.
  EXPECT_ANY_THROW(Written([&](ProtocolExporter& e) { e.ExportMessages(bytes, 1); }));
  RegistryKeyWrapper const alias =
      ProtocolOf("<root>: Kernel\\Protocols\nDemo : 9\n  Messages\n    M : 1\n      1\n        A : \"\"\n");
  // A has no Alias line below it, and here the exception's type is part of what is checked.
  EXPECT_THROW(Written([&](ProtocolExporter& e) { e.ExportMessages(alias, 1); }), KeyNotFoundException);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
