// LoadMetadata merges a TreeText text into the registry (units of its image hive made known to
// the factory first); ActivateUnit sends a module under test Activate with its properties and
// roles under the names the unit's image gives them.
#include <gtest/gtest.h>

#include "modules/tester/tests/testerbus.h"

namespace Corvantis::Framework::Kernel::Tester::Testing {
namespace {

// A text as a quoted TreeText value: quotes doubled, backslashes and line feeds escaped.
std::string Quoted(std::string const& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"')
      quoted += "\"\"";
    else if (c == '\\')
      quoted += "\\\\";
    else if (c == '\n')
      quoted += "\\x0a";
    else
      quoted += c;
  }
  return quoted + "\"";
}

// The image of Test.Echo: a connection, a property, and a name in both sections.
constexpr char EchoImage[] =
    "<root>: Corvantis\\Images\n"
    "Test.Echo\n"
    "  Connections\n    Peer\n      Variable : \"peerAddress\"\n    Both\n      Variable : "
    "\"fromConnections\"\n"
    "  Properties\n    Speed\n      Variable : \"speedValue\"\n    Both\n      Variable : "
    "\"fromProperties\"\n";

// The module e under test, the variable meta holding the text, then the steps.
std::string ScriptWithMeta(std::string const& meta, std::string const& steps) {
  return "Modules\n  e : \"Test.Echo\"\nScript\n  S0 : \"Set\"\n    meta : " + Quoted(meta) + "\n" + steps;
}

struct ActivationCase {
  char const* name;
  std::string meta;
  std::string steps;
  int exitCode;
  char const* line;  // a line the run must show
};

void PrintTo(ActivationCase const& c, std::ostream* out) {
  *out << c.name;
}

class ActivationTest : public TesterBusTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationTest, EndsAsExpected) {
  ActivationCase const& c = GetParam();
  ExpectEnding(ScriptWithMeta(c.meta, c.steps), c.exitCode, c.line);
}

constexpr char Load[] = "  S1 : \"LoadMetadata <meta>\"\n";

INSTANTIATE_TEST_SUITE_P(
    ActivateUnit, ActivationTest,
    ::testing::Values(
        ActivationCase{
            "NamesAreTranslatedConnectionsFirst", EchoImage,
            std::string(Load) +
                "  S2 : \"ActivateUnit <e>\"\n    Properties : {\"Speed\", \"Both\", \"Plain\"}\n"
                "    Values : {5, \"word\", \"<e>\"}\n    Roles : {\"Peer\"}\n    Addresses : {\"<e>\"}\n",
            0,
            "  -> Arguments[0] - Properties - : Array[8] : {speedValue, 5, fromConnections, word, Plain, e, "
            "peerAddress, e}"},
        ActivationCase{"PairsOfUnequalLengthAreLeftOut", EchoImage,
                       std::string(Load) +
                           "  S2 : \"ActivateUnit <e>\"\n    Properties : {\"Speed\", \"Both\", \"Plain\"}\n"
                           "    Values : {5, 6}\n    Roles : {\"Peer\"}\n    Addresses : {\"<e>\"}\n",
                       0, "  -> Arguments[0] - Properties - : Array[2] : {peerAddress, e}"},
        ActivationCase{"WithoutPropertiesAnEmptyList", EchoImage,
                       std::string(Load) + "  S2 : \"ActivateUnit <e>\"\n", 0,
                       "  -> Arguments[0] - Properties - : Array[0] : {}"},
        ActivationCase{"AUnitWithoutAnImage", "<root>: Other\nKey : 1\n",
                       std::string(Load) + "  S2 : \"ActivateUnit <e>\"\n", 12,
                       "[FAIL] Модуль не является модулем второго поколения"},
        ActivationCase{"AnAliasThatIsNoModule", EchoImage,
                       std::string(Load) + "  S2 : \"ActivateUnit <nobody>\"\n", 12,
                       "[FAIL] Тип модуля не был определен"},
        ActivationCase{"EveryAddress", EchoImage, std::string(Load) + "  S2 : \"ActivateUnit <*>\"\n", 12,
                       "[FAIL] Неверный адрес для активации"},
        ActivationCase{
            "AValueWithoutItems", EchoImage,
            std::string(Load) + "  S2 : \"ActivateUnit <e>\"\n    Properties : {\"Speed\"}\n    Values : 5\n",
            0, "  -> Arguments[0] - Properties - : Array[2] : {speedValue, 5}"}),
    [](auto const& info) { return std::string(info.param.name); });

// A protocol merged into the registry can be sent and received at once.
constexpr char ExtraProtocol[] =
    "<root>: Kernel/Protocols\nTest.Extra : 0x7D\n  Messages\n    Hello : 1\n      1\n        Word : "
    "string\n";

INSTANTIATE_TEST_SUITE_P(
    LoadMetadata, ActivationTest,
    ::testing::Values(
        ActivationCase{"MergesAProtocol", ExtraProtocol,
                       std::string(Load) +
                           "  S2 : \"Send <self>\"\n    Test.Extra.Hello : 1\n      Word : \"hi\"\n"
                           "  S3 : \"Receive <self>\"\n    Test.Extra.Hello : 1\n      Word : \"hi\"\n",
                       0, "  -> Arguments[0] - Word - : \"hi\""},
        ActivationCase{"EmptySource", EchoImage, "  S1 : \"LoadMetadata <>\"\n", 13,
                       "[FAIL] Требуется указать источник"},
        ActivationCase{"AHiveThatDoesNotParse", "<root>: Kernel/Other\nA : 1\nA : 2\n", Load, 3,
                       "[FAIL] Ключ A дублируется в источнике!"},
        ActivationCase{"NoHive", "", Load, 17, "[FAIL] Разобрать TreeText не удалось (hives is empty)"}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester::Testing
