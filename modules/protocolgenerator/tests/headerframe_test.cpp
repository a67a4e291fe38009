// The frame of a generated header, byte for byte: preamble, includes, namespaces, imports,
// the generation blocks in ascending order and the macro block.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/protocolgenerator/tests/descriptionfixture.h"
#include "modules/protocolgenerator/tests/sectiontesting.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {
namespace {

using Testing::Expected;
using Testing::ProtocolOf;
using Testing::Written;

// Generations written in descending order, a used protocol with an enumeration and a flag
// set, and a Fail message, which adds the macro block.
constexpr char TinyDescription[] = R"(<root>: Kernel\Protocols
Tiny.Fail : 9
  Generations : {2, 1}
  Namespace : "Demo.Space"
  Using
    Other.Space : 3
      Enumerations
        Shade
      Flags
        Bits
  Messages
    Fail : 1
      1
)";

// The 9 of the protocol and the generation number make up the arguments of each BEGIN_PROTOCOL.
// Fail belongs to generation 1 only, so the block of generation 2 keeps its wrapper and
// implementation sections, but empty. The 3 of the used protocol selects G3 in the imports; an
// enumeration brings in its type, conversion and validator, a flag set its type and validator. The
// namespaces come from the argument Demo.Space, while the name Tiny.Fail decides the names in the
// macro block.
TEST(HeaderFrame, WritesTheWholeHeaderAroundTheGenerationBlocks) {
  RegistryKeyWrapper const protocol = ProtocolOf(TinyDescription);
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportHeader(protocol, "Demo.Space"); }), Expected(u8R"(
// Demo.Space

// Данный файл был сгенерирован автоматически! Его ручное изменение запрещено правилами
// процесса разработки. При необходимости изменения следует исправить протокол в формате TreeText, ~
// расположенный в файле protocol.ytx, и затем повторить этап генерации заголовочного файла по декларативному описанию.

#pragma once
#include "kernel/protocolwrapper.h"

// Используемые протоколы
#include "Other.Space.h"
using namespace Corvantis::Framework::Kernel;
namespace Demo
{
  namespace Space
  {
    namespace Protocol
    {
      // Подключаем используемые внешние типы из других протоколов
      using Other::Space::Protocol::G3::Shade;
      using Other::Space::Protocol::G3::ConvertToShade;
      using Other::Space::Protocol::G3::IsValidShadeValue;
      using Other::Space::Protocol::G3::Bits;
      using Other::Space::Protocol::G3::IsValidBitsValue;

      BEGIN_PROTOCOL(9, 1)
        ~
        //Структуры
        #pragma region Messages and wrappers
        ~
        //Сообщения
        BEGIN_MESSAGE(Fail,1,0)
          /// <summary>
          /// Инициализация сообщений
          /// </summary>
          void InitializeMessage()
          {
          }
        END_MESSAGE(); // Fail

        ~
        BEGIN_WRAPPER()
          void Fail() const
          {
            m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Fail);
          }
          ~
        END_WRAPPER();
        ~
        BEGIN_IMPLEMENTATION()
          /// <summary> ~
          /// Отправка события Fail по адресу
          /// </summary>
          void SendFail(address target)
          {
            m_RequestDispatcher->SendEvent(target, G1::Codes::Fail);
          }
          /// <summary> ~
          /// Отправка события Fail самому себе
          /// </summary>
          void RaiseFail()
          {
            m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Fail);
          }
          ~
        END_IMPLEMENTATION();
        ~
        #pragma endregion
      END_PROTOCOL()
      ~

      BEGIN_PROTOCOL(9, 2)
        ~
        //Структуры
        #pragma region Messages and wrappers
        ~
        //Сообщения
        ~
        BEGIN_WRAPPER()
        END_WRAPPER();
        ~
        BEGIN_IMPLEMENTATION()
        END_IMPLEMENTATION();
        ~
        #pragma endregion
      END_PROTOCOL()
      ~
      } // пространство имен Protocol
    } // пространство имен Space
  } // пространство имен Demo
#pragma region Macro
#ifdef USE_TINY_FAIL_HELPERS
#define FAIL_IF(cond, code) if (cond) {\
                             m_Protocol.RaiseFail(Protocol::G1::FailErrors::code);\
                             return;\
                           }
#endif
#pragma endregion
)"));
}

// Bare has a message but no generations, and Ping appears nowhere in the output, since messages
// are written inside the generation blocks. Without used protocols the includes and imports lose
// their heading comments as well. The first line repeats the namespace A..B. as given, while only
// its non-empty parts open a namespace. The closing braces stand one level deeper than the opening
// ones, and the comparison depends on that.
TEST(HeaderFrame, WithoutGenerationsOrUsedProtocolsOnlyTheFrameIsWritten) {
  RegistryKeyWrapper const protocol =
      ProtocolOf("<root>: Kernel\\Protocols\nBare : 3\n  Messages\n    Ping : 1\n");
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportHeader(protocol, "A..B."); }), Expected(u8R"(
// A..B.

// Данный файл был сгенерирован автоматически! Его ручное изменение запрещено правилами
// процесса разработки. При необходимости изменения следует исправить протокол в формате TreeText, ~
// расположенный в файле protocol.ytx, и затем повторить этап генерации заголовочного файла по декларативному описанию.

#pragma once
#include "kernel/protocolwrapper.h"

using namespace Corvantis::Framework::Kernel;
namespace A
{
  namespace B
  {
    namespace Protocol
    {
      } // пространство имен Protocol
    } // пространство имен B
  } // пространство имен A
)"));
}

// Without an Enumerations key no ConvertTo import may appear, as flag sets get no such function.
// The pattern ends with the closing brace of Protocol, which proves that nothing follows the last
// import; this works because the description has no generations. The single namespace N indents
// the imports by four spaces, where the two parts of Demo.Space give six.
TEST(HeaderFrame, ImportsOfAUsedProtocolWithFlagsOnly) {
  RegistryKeyWrapper const protocol = ProtocolOf(
      "<root>: Kernel\\Protocols\nP : 3\n  Using\n    Far.Away : 2\n      Flags\n        Mask\n        "
      "Wide\n");
  std::string const text = Written([&](ProtocolExporter& e) { e.ExportHeader(protocol, "N"); });
  EXPECT_NE(text.find(Expected(u8R"(
    // Подключаем используемые внешние типы из других протоколов
    using Far::Away::Protocol::G2::Mask;
    using Far::Away::Protocol::G2::IsValidMaskValue;
    using Far::Away::Protocol::G2::Wide;
    using Far::Away::Protocol::G2::IsValidWideValue;
    } // пространство имен Protocol
)")),
            std::string::npos)
      << text;
}

// The helpers name is built from the whole protocol name in upper case with dots turned into
// underscores, so .Odd gives two underscores in a row, one from the prefix and one from its dot.
// The errors name uses only the part after the dot: Kernel.FileSystem gives FileSystemErrors, and
// File, which has no dot, FileErrors.
TEST(HeaderFrame, MacroBlockNamesTheHelpersAndTheErrorsOfTheProtocol) {
  struct Case {
    char const* protocol;
    char const* helpers;
    char const* errors;
  } const cases[] = {
      {"Kernel.FileSystem", "USE_KERNEL_FILESYSTEM_HELPERS", "FileSystemErrors"},
      {"File", "USE_FILE_HELPERS", "FileErrors"},
      {".Odd", "USE__ODD_HELPERS", ".Odd"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.protocol);
    // The description has no Generations key, yet the macro block is expected: it depends on the
    // Fail message alone and not on a generation block being written.
    RegistryKeyWrapper const protocol = ProtocolOf(std::string("<root>: Kernel\\Protocols\n") + c.protocol +
                                                   " : 3\n  Messages\n    Fail : 1\n");
    std::string const text = Written([&](ProtocolExporter& e) { e.ExportHeader(protocol, "N"); });
    EXPECT_NE(text.find(std::string("#ifdef ") + c.helpers + "\n"), std::string::npos) << text;
    // The pattern runs on to the line break because a backslash continues a macro only as the last
    // character of its line; a space after it would end the definition early.
    EXPECT_NE(text.find(std::string("RaiseFail(Protocol::G1::") + c.errors + "::code);\\\n"),
              std::string::npos)
        << text;
  }
  // Failure begins with Fail but must not bring in the macro block, so the message name has to
  // match as a whole.
  RegistryKeyWrapper const without =
      ProtocolOf("<root>: Kernel\\Protocols\nP : 3\n  Messages\n    Failure : 1\n");
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportHeader(without, "N"); }).find("#pragma region Macro"),
            std::string::npos);
}

TEST(HeaderFrame, SplitNamespaceDropsEmptyParts) {
  // Both kinds of empty part are covered, the one between two dots and the one after the last dot.
  // An empty part kept here would make ExportHeader open a namespace without a name.
  EXPECT_EQ(ProtocolExporter::SplitNamespace("A..B."), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(ProtocolExporter::SplitNamespace("Corvantis.Framework.Kernel"),
            (std::vector<std::string>{"Corvantis", "Framework", "Kernel"}));
  // An empty name gives no parts at all, not a single empty one.
  EXPECT_EQ(ProtocolExporter::SplitNamespace(""), std::vector<std::string>{});
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
