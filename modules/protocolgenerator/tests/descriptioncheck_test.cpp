// The check of a protocol's description before its header is written, and of its namespace.

#include <gtest/gtest.h>

#include <string>

#include "modules/protocolgenerator/descriptioncheck.h"
#include "modules/protocolgenerator/tests/descriptionfixture.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {
namespace {

TEST(DescriptionCheck, NamespacesMustBeCppNames) {
  struct Case {
    char const* dotted;
    bool valid;
  } const cases[] = {
      {"Corvantis.Framework.Kernel", true}, {"A..B.", true},        {"Ab_9._x", true},
      {"", false},                          {".", false},           {"x/../../tmp/y", false},
      {"A.1B", false},                      {"A::B", false},        {"A B", false},
      {"Файл", false},                      {"A.B-C", false},
  };
  for (Case const& c : cases) EXPECT_EQ(IsValidNamespace(c.dotted), c.valid) << "[" << c.dotted << "]";
}

TEST(DescriptionCheck, FindsTheFirstFaultOfAProtocol) {
  struct Case {
    char const* name;
    char const* protocol;  // the protocol's key and what lies below it
    char const* fault;     // a part of the failure text; empty when the description is sound
  } const cases[] = {
      {"Sound",
       "P : 3\n  Using\n    U : 1\n      Enumerations\n        Far\n  Enumerations\n    Near\n  Messages\n"
       "    A : 1\n      1\n        X : Far\n        Y : Near\n        Z : list<string>\n        Q : \"\"\n"
       "          Alias : X\n    B : 2\n      Priority : 3\n      1\n",
       ""},
      {"NoMessages", "P : 3\n  Enumerations\n", "не содержит сообщений"},
      {"EmptyMessages", "P : 3\n  Messages\n", "не содержит сообщений"},
      {"TwoMessagesOneNumber", "P : 3\n  Messages\n    A : 4\n    B : 4\n", "Сообщения A и B имеют один номер 4"},
      {"MessageNumberZero", "P : 3\n  Messages\n    A : 0\n", "Номер сообщения A (0) вне пределов"},
      {"MessageNumberBeyondSixteenBits", "P : 3\n  Messages\n    A : 65536\n", "(65536) вне пределов"},
      {"MessageWithoutNumber", "P : 3\n  Messages\n    A\n", "Номер сообщения A (0)"},
      {"ProtocolNumberBeyondSixteenBits", "P : 70000\n  Messages\n    A : 1\n", "Номер протокола P (70000)"},
      {"UnknownArgumentType", "P : 3\n  Messages\n    M : 1\n      1\n        A : Strnig\n",
       "Неизвестный тип Strnig аргумента A сообщения M"},
      {"UnknownTypeInALaterGeneration", "P : 3\n  Messages\n    M : 1\n      1\n      2\n        A : Nope\n",
       "Неизвестный тип Nope"},
      {"AliasWithoutTarget", "P : 3\n  Messages\n    M : 1\n      1\n        A : \"\"\n",
       "Не задан ключ Alias аргумента A сообщения M"},
      {"ByteDefaultThatIsNoBytes",
       "P : 3\n  Messages\n    M : 1\n      1\n        A : vector<byte>\n          Default : {300}\n",
       "не является набором байтов"},
      {"UnknownFieldType", "P : 3\n  Messages\n    M : 1\n  Structures\n    S\n      1\n        F : Nope\n",
       "Неизвестный тип Nope поля F структуры S"},
      {"FlagBeyondBit30",
       "P : 3\n  Messages\n    M : 1\n  Flags\n    F\n      1\n        A01\n        A02\n        A03\n        A04\n"
       "        A05\n        A06\n        A07\n        A08\n        A09\n        A10\n        A11\n        A12\n"
       "        A13\n        A14\n        A15\n        A16\n        A17\n        A18\n        A19\n        A20\n"
       "        A21\n        A22\n        A23\n        A24\n        A25\n        A26\n        A27\n        A28\n"
       "        A29\n        A30\n        A31\n        A32\n",
       "Значение A32 типа F не помещается в 31 бит"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    RegistryKeyWrapper const protocol = Testing::ProtocolOf(std::string("<root>: Kernel\\Protocols\n") + c.protocol);
    std::string const fault = CheckProtocol(protocol);
    if (std::string(c.fault).empty())
      EXPECT_EQ(fault, "");
    else
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
