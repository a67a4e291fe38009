// The enumeration and flag sections, byte for byte.

#include <gtest/gtest.h>

#include <string>

#include "kernel/core/utils.h"
#include "modules/protocolgenerator/tests/descriptionfixture.h"
#include "modules/protocolgenerator/tests/sectiontesting.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {
namespace {

using Testing::Expected;
using Testing::ProtocolOf;
using Testing::Written;

// Colors numbers values without a number by their position and takes a decimal text as its
// number; Planned has values in generation 2 only, but its comment goes into every block.
constexpr char EnumerationsDescription[] = R"(<root>: Kernel\Protocols
Demo : 9
  Enumerations
    Colors
      | Colours of the demo
      1
        Blue
          | the first
        Green : "7"
        Red
    Planned
      | only in generation 2
      2
        Soon
)";

// Red becomes 3, not 8, because Green uses up position 2 although its number is 7. The validator
// sorts the numbers into half-open runs, 1, 3 and 7, while the switch keeps the order of the
// description. Planned leaves only its comment: no enum, validator or conversion follows for it.
TEST(EnumerationSection, WritesTheEnumsThenTheirValidatorsAndConversions) {
  RegistryKeyWrapper const protocol = ProtocolOf(EnumerationsDescription);
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportEnums(protocol, 1); }), Expected(u8R"(
#pragma region Enumerations
/// <summary> ~
/// Colours of the demo
/// </summary>
enum class Colors
{
  Blue = 1, // the first
  Green = 7,
  Red = 3
};

/// <summary> ~
/// only in generation 2
/// </summary>
/// <summary>
/// Валидатор корректности значения для перечислимого типа Colors
/// </summary>
inline bool IsValidColorsValue(const int value)
{
  return ((value >= 1)&&(value < 2)) || ((value >= 3)&&(value < 4)) || ((value >= 7)&&(value < 8));
}

/// <summary>
/// Следует использовать для преобразования числовых значений к перечислимому типу Colors
/// </summary>
inline Colors ConvertToColors(const int value)
{
  switch (value)
  {
    case 1:
      return Colors::Blue;
    case 7:
      return Colors::Green;
    case 3:
      return Colors::Red;
    default: throw KernelException("Невозможно преобразовать числовое значение %d к типу Colors", value);
    }
}

#pragma endregion

)"));
  // The numbers are stored in the description for the sections that follow.
  EXPECT_EQ(protocol.GetKeyValue<int>("Enumerations/Colors/1/Red"), 3);
  // Green was given as text and reads back as a number. Both reads must come after ExportEnums,
  // since Red has no number before it.
  EXPECT_EQ(protocol.GetKeyValue<int>("Enumerations/Colors/1/Green"), 7);
}

// A documentation text of several lines puts each of its lines into a comment of its own.
TEST(EnumerationSection, EveryLineOfADocumentationIsAComment) {
  RegistryKeyWrapper const protocol = ProtocolOf(R"(<root>: Kernel\Protocols
Demo : 9
  Enumerations
    E
      | first line
      | second line
      1
        A
          | value's first
          | value's second
        B
  Flags
    F
      1
        R
          | read
          | only
)");
  std::string const enums = Written([&](ProtocolExporter& e) { e.ExportEnums(protocol, 1); });
  EXPECT_NE(enums.find("/// <summary> \n/// first line\n/// second line\n/// </summary>\n"),
            std::string::npos)
      << enums;
  // The comma has to stand before the comment, or it would be commented out with it. The second
  // line needs its own slashes, as bare text would land between A and B as code.
  EXPECT_NE(enums.find("  A = 1, // value's first\n  // value's second\n  B = 2\n"), std::string::npos)
      << enums;
  std::string const flags = Written([&](ProtocolExporter& e) { e.ExportFlags(protocol, 1); });
  // Flag comments have no space after the slashes, unlike those of enum values. R is the last
  // flag, so no comma follows its number.
  EXPECT_NE(flags.find("  R = 1 //read\n  //only\n};"), std::string::npos) << flags;
}

// Each row gives the value lines of an enum E and the three parts of the output that depend on
// their numbers. GivenFromZero holds 0, 1 and 2, a single run, so one test from 0 to below 3
// covers it. In WordTakesItsPosition B falls back to position 2, which the validator sorts before
// 4 though the switch does not. SignedText shows that a text with a minus sign is not taken as a
// number: A gets position 1.
TEST(EnumerationSection, NumbersAndRunsOfValues) {
  struct Case {
    char const* name;
    char const* values;  // the value lines under the generation key
    char const* enumBody;
    char const* validator;
    char const* cases;  // number:value of each case, in order
  } const cases[] = {
      {"ThreeWithoutNumbers", "A\nB\nC\n", "A = 1,\nB = 2,\nC = 3\n", "((value >= 1)&&(value < 4))",
       "1:A 2:B 3:C"},
      {"GivenFromZero", "A : 0\nB : 1\nC : 2\n", "A = 0,\nB = 1,\nC = 2\n", "((value >= 0)&&(value < 3))",
       "0:A 1:B 2:C"},
      {"SecondHoldsSeven", "A\nB : \"7\"\nC\n", "A = 1,\nB = 7,\nC = 3\n",
       "((value >= 1)&&(value < 2)) || ((value >= 3)&&(value < 4)) || ((value >= 7)&&(value < 8))",
       "1:A 7:B 3:C"},
      {"WordTakesItsPosition", "A : 4\nB : \"word\"\n", "A = 4,\nB = 2\n",
       "((value >= 2)&&(value < 3)) || ((value >= 4)&&(value < 5))", "4:A 2:B"},
      {"SharedNumberCasedOnce", "A : 0\nB : 1\nC : 2\nD : 5\nE : 5\n",
       "A = 0,\nB = 1,\nC = 2,\nD = 5,\nE = 5\n",
       "((value >= 0)&&(value < 3)) || ((value >= 5)&&(value < 6))", "0:A 1:B 2:C 5:D"},
      {"SignedText", "A : \"-1\"\n", "A = 1\n", "((value >= 1)&&(value < 2))", "1:A"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::string values;
    // Eight spaces put the values one level below the generation key, which is indented by six.
    for (std::string const& line : Utils::Split(c.values, '\n')) values += "        " + line + "\n";
    RegistryKeyWrapper const protocol =
        ProtocolOf("<root>: Kernel\\Protocols\nDemo : 9\n  Enumerations\n    E\n      1\n" + values);
    std::string const text = Written([&](ProtocolExporter& e) { e.ExportEnums(protocol, 1); });
    std::string body;
    // The rows end in a line break, so this relies on Split giving no empty last part; otherwise
    // the expected body would gain a line of two spaces.
    for (std::string const& line : Utils::Split(c.enumBody, '\n')) body += "  " + line + "\n";
    EXPECT_NE(text.find("enum class E\n{\n" + body + "};\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  return " + std::string(c.validator) + ";\n"), std::string::npos) << text;
    std::string switchBody;
    // An entry such as 7:B stands for the case 7 that returns E::B. Where D and E share the number
    // 5, only D, the first, has an entry, because a second label with the same number would not
    // compile.
    for (std::string const& entry : Utils::Split(c.cases, ' ')) {
      std::size_t const colon = entry.find(':');
      switchBody +=
          "    case " + entry.substr(0, colon) + ":\n      return E::" + entry.substr(colon + 1) + ";\n";
    }
    // The pattern reaches from the brace of the switch to its default, so an extra or reordered
    // case fails the row too.
    EXPECT_NE(text.find("  {\n" + switchBody + "    default:"), std::string::npos) << text;
  }
}

// An Enumerations key without children and a missing one both give an empty text, without even the
// region lines. Once there are enumerations, the region is written even for a generation in which
// none of them has values.
TEST(EnumerationSection, NothingWithoutEnumerationsAndOnlyCommentsForOtherGenerations) {
  RegistryKeyWrapper const empty = ProtocolOf("<root>: Kernel\\Protocols\nDemo : 9\n  Enumerations\n");
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportEnums(empty, 1); }), "");
  RegistryKeyWrapper const none = ProtocolOf("<root>: Kernel\\Protocols\nDemo : 9\n  Messages\n");
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportEnums(none, 1); }), "");

  RegistryKeyWrapper const protocol = ProtocolOf(EnumerationsDescription);
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportEnums(protocol, 3); }), Expected(u8R"(
#pragma region Enumerations
/// <summary> ~
/// Colours of the demo
/// </summary>
/// <summary> ~
/// only in generation 2
/// </summary>
#pragma endregion

)"));
}

constexpr char FlagsDescription[] = R"(<root>: Kernel\Protocols
Demo : 9
  Flags
    Access
      | Rights
      1
        Execute
          | may run
        Read
        Write
    Reserved
      | nothing in generation 1
      2
        Only
)";

// The limit 7 in the validator is the mask of the three flags, 1 | 2 | 4. IsFlagSet compares with
// the whole mask, so a mask of several flags needs each of them: 4 tested against 6 gives 4, not
// 6, and is false.
TEST(FlagSection, WritesEachFlagSetWithItsOperatorMaskTestAndValidator) {
  RegistryKeyWrapper const protocol = ProtocolOf(FlagsDescription);
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportFlags(protocol, 1); }), Expected(u8R"(
#pragma region Flags

/// <summary> ~
/// Rights
/// </summary>
enum class Access
{
  Execute = 1, //may run
  Read = 2,
  Write = 4
};

/// <summary>
/// Оператор, позволяющий формировать маски для флагов Access
/// </summary>
inline Access operator|(Access a, Access b)
{
  return static_cast<Access>(static_cast<int>(a) | static_cast<int>(b));
}

/// <summary>
/// Позволяет проверить установлена ли маска mask в Access
/// </summary>
/// <param name="variable">Переменная</param>
/// <param name="mask">Маска для проверки</param>
inline bool IsFlagSet(Access variable, Access mask)
{
  int m = static_cast<int>(mask);
  return (static_cast<int>(variable) & m)==m;
}

/// <summary>
/// Валидатор корректности значения для флага Access
/// </summary>
/// <param name="value">Значение для проверки</param>
inline bool IsValidAccessValue(const int value)
{
  return value <= 7;
}
/// <summary> ~
/// nothing in generation 1
/// </summary>
#pragma endregion

)"));
}

// Flags F01 to F<count> without numbers, and the lines of their enum class.
std::string PositionalFlags(int count, bool asEnumBody) {
  std::string lines;
  for (int i = 1; i <= count; ++i) {
    std::string const name = std::string("F") + (i < 10 ? "0" : "") + std::to_string(i);
    // Position i stands for bit i - 1, so F03 is 4. The shift is unsigned so that F32 can reach
    // the highest bit; the cast to int then turns 2147483648 into -2147483648, the form the enum
    // body shows. The count must not exceed 32, as a longer shift is undefined.
    lines += asEnumBody
                 ? name + " = " + std::to_string(static_cast<int>(1u << (i - 1))) + (i < count ? "," : "")
                 : name;
    lines += "\n";
  }
  return lines;
}

// The limit in the validator is the OR of the flags: 8, 2 and 4 give 14. A given number need not
// be a single bit, as 3 shows. With -2147483648 and 2 the mask is negative as an int, so its bits
// are written as the unsigned 2147483650.
TEST(FlagSection, FlagsTakeTheBitOfTheirPositionUnlessNumbered) {
  struct Case {
    // These are strings and not pointers because PositionalFlags returns temporaries, which would
    // be gone before the loop reads them.
    std::string values;
    std::string enumBody;
    // The validator's test.
    char const* test;
  } const cases[] = {
      {"A\nB\nC\n", "A = 1,\nB = 2,\nC = 4\n", "value <= 7;"},
      // A number uses up a position as well.
      {"A : 8\nB\nC\n", "A = 8,\nB = 2,\nC = 4\n", "value <= 14;"},
      {"A : 3\n", "A = 3\n", "value <= 3;"},
      // The 32nd position is the highest bit of the int; with it in the mask, the value is
      // compared as the bits it carries, as no int lies beyond the mask.
      {PositionalFlags(32, false), PositionalFlags(32, true),
       "static_cast<unsigned int>(value) <= 4294967295u;"},
      {"A : -2147483648\nB\n", "A = -2147483648,\nB = 2\n",
       "static_cast<unsigned int>(value) <= 2147483650u;"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.values);
    std::string values;
    for (std::string const& line : Utils::Split(c.values, '\n')) values += "        " + line + "\n";
    RegistryKeyWrapper const protocol =
        ProtocolOf("<root>: Kernel\\Protocols\nDemo : 9\n  Flags\n    F\n      1\n" + values);
    std::string const text = Written([&](ProtocolExporter& e) { e.ExportFlags(protocol, 1); });
    std::string body;
    for (std::string const& line : Utils::Split(c.enumBody, '\n')) body += "  " + line + "\n";
    EXPECT_NE(text.find("enum class F\n{\n" + body + "};\n"), std::string::npos) << text;
    // The test text brings its own semicolon, which keeps a limit of 7 from matching a longer
    // number that starts with 7.
    EXPECT_NE(text.find("  return " + std::string(c.test) + "\n"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
