// EmulateMQ: a module under test that owns a bus gets the tester's emulated bus controller,
// which emulates, intercepts or loads the instances the module asks for. The module o asks
// its controller for an instance on Test.Owner.Make and answers Made with the address it got
// or Refused with the reason.
#include <gtest/gtest.h>

#include "modules/tester/tests/testerbus.h"

namespace Corvantis::Framework::Kernel::Tester::Testing {
namespace {

// Ends with the open Script section, so the steps of a case, indented by two blanks, become its
// children. It must stay the first part of the script text.
constexpr char Header[] = "Modules\n  o : \"Test.Owner\"\n  e : \"Test.Echo\"\nScript\n";

// Steps that ask o for an instance and await its answer.
// The reports of the emulator come from the tester itself: they are awaited from any source.
std::string Make(std::string const& name, std::string const& type, int generation, std::string const& address,
                 std::string const& answer) {
  // Any answer that names a Kernel message counts as a report and is awaited from <*>; Made and
  // Refused are awaited from o alone, so the same text from another module would not do.
  bool const report = answer.find("Kernel.") != std::string::npos;
  // One call makes two steps: S2 becomes S2a, which sends the request to o, and S2b, which waits
  // for the answer. The answer is appended as the children of the Receive step, so it has to bring
  // its own indent of four blanks and its final newline.
  return "  " + name + "a : \"Send <o>\"\n    Test.Owner.Make : 1\n      Address : \"" + address +
         "\"\n      Generation : " + std::to_string(generation) + "\n      Type : \"" + type + "\"\n" + "  " +
         name + "b : \"Receive <" + (report ? "*" : "o") + ">, 10000\"\n" + answer;
}

// The text serves as the children of any Receive step. After a report it follows a Receive written
// by hand, because Make has then already spent its own Receive on the report.
std::string Made(std::string const& address) {
  return "    Test.Owner.Made : 1\n      Address : \"" + address + "\"\n";
}
std::string Refused(std::string const& text) {
  return "    Test.Owner.Refused : 1\n      Text : \"" + text + "\"\n";
}

class EmulateMqTest : public TesterBusTest, public ::testing::WithParamInterface<ScriptCase> {};

// One body serves both suites below: a row of Instances runs to the end with code 0, a row of Step
// stops with its own code and line.
TEST_P(EmulateMqTest, EndsAsExpected) {
  ExpectEnding(Header + GetParam().steps, GetParam().exitCode, GetParam().line);
}

constexpr char Done[] = "[TEST SCRIPT COMPLETED]";

// Emulate with Test.Thing : 2 accepts generations 0 and 2 and refuses 3 with a reason that names
// the generation, while a type in no section gets the shorter refusal. Intercepted instances share
// one count across types: Test.Thing becomes 2000001 and Test.Other 2000002. Such a creation is
// awaited twice, first as the tester's report and then as o's Made. A message sent to 2000001
// comes back as Kernel.InterceptedMessage with its fields under the prefix Message. A loaded echo2
// answers for itself, which shows that the instance really exists.
INSTANTIATE_TEST_SUITE_P(
    Instances, EmulateMqTest,
    ::testing::Values(
        ScriptCase{"AnEmulatedInstanceKeepsTheAddressAskedFor",
                   "  S1 : \"EmulateMQ <o>\"\n    Emulate\n      Test.Thing : 2\n" +
                       Make("S2", "Test.Thing", 0, "thing", Made("thing")) +
                       Make("S3", "Test.Thing", 2, "", Made("")),
                   0, Done},
        ScriptCase{
            "AnEmulatedInstanceOfAnotherGeneration",
            "  S1 : \"EmulateMQ <o>\"\n    Emulate\n      Test.Thing : 2\n" +
                Make(
                    "S2", "Test.Thing", 3, "thing",
                    Refused(
                        "Объект типа Test.Thing создать не удалось. Требуемое поколение не поддерживается!")),
            0, Done},
        ScriptCase{"InterceptedInstancesGetAddressesOfTheirOwn",
                   "  S1 : \"EmulateMQ <o>\"\n    Intercept\n      Test.Thing\n      Test.Other\n" +
                       Make("S2", "Test.Thing", 1, "",
                            "    Kernel.CreateInstanceIntercepted : 1\n      ModuleId : \"2000001\"\n"
                            "      ModuleType : \"Test.Thing\"\n      Interceptor : \"master\"\n") +
                       "  S3 : \"Receive <o>\"\n" + Made("2000001") +
                       Make("S4", "Test.Other", 1, "",
                            "    Kernel.CreateInstanceIntercepted : 1\n      ModuleId : \"2000002\"\n") +
                       "  S5 : \"Receive <o>\"\n" + Made("2000002") +
                       "  S6 : \"Send <2000001>\"\n    Test.Echo.Pong : 1\n      Text : \"to the thing\"\n"
                       "  S7 : \"Receive <*>\"\n    Kernel.InterceptedMessage : 1\n      Message.Text : \"to "
                       "the thing\"\n",
                   0, Done},
        ScriptCase{
            "TheTesterAnswersInTheNameOfAnInterceptedInstance",
            "  S1 : \"EmulateMQ <o>\"\n    Intercept\n      Test.Thing\n" +
                Make("S2", "Test.Thing", 1, "", "    Kernel.CreateInstanceIntercepted : 1\n") +
                "  S3 : \"Receive <o>\"\n" + Made("2000001") +
                "  S4 : \"Send <e>:2000001\"\n    Test.Echo.Pong : 1\n      Text : \"from the thing\"\n",
            0, Done},
        ScriptCase{
            "ALoadedInstanceIsMadeOnTheLogicBus",
            "  S1 : \"EmulateMQ <o>\"\n    Load\n      Test.Echo : {2, 1, 2}\n" +
                Make("S2", "Test.Echo", 1, "echo2",
                     "    Kernel.CreateInstanceAllowed : 1\n      ModuleId : \"echo2\"\n      "
                     "ModuleGeneration : 1\n") +
                "  S3 : \"Receive <o>\"\n" + Made("echo2") +
                "  S4 : \"Send <echo2>\"\n    Test.Echo.Pong : 1\n"
                "  S5 : \"Receive <echo2>\"\n    Test.Echo.Pong : 1\n" +
                Make("S6", "Test.Echo", 3, "echo3", Refused("Объект типа Test.Echo создать не удалось")),
            0, Done},
        ScriptCase{
            "ATypeOfNoSection",
            "  S1 : \"EmulateMQ <o>\"\n    Emulate\n      Test.Thing : 1\n" +
                Make("S2", "Test.Stranger", 1, "", Refused("Объект типа Test.Stranger создать не удалось")),
            0, Done},
        ScriptCase{"MasterStandsForTheModule",
                   "  S1 : \"EmulateMQ <o>\"\n    Emulate\n      Test.Thing : 1\n"
                   "  S2 : \"Send <o>\"\n    Test.Owner.Tell : 1\n      Target : \"master\"\n"
                   "  S3 : \"Receive <o>\"\n    Test.Owner.Told : 1\n",
                   0, Done}),
    [](auto const& info) { return std::string(info.param.name); });

// Each row is a step that must not complete, and the code tells the kinds apart: 12 for a section
// that is absent, empty or lacks a generation, 13 for a module not on the bus, 33 for a type set
// up twice, 35 for a filter that does not load and 43 for a key left over. A generation of "x" is
// no number and counts as absent, with different wording under Emulate and Load. The last row
// expects the interception line instead of a [FAIL] line, since Intercept has been read before the
// extra key ends the step.
INSTANTIATE_TEST_SUITE_P(
    Step, EmulateMqTest,
    ::testing::Values(
        ScriptCase{"EveryAddress", "  S1 : \"EmulateMQ <*>\"\n    Emulate\n      Test.Thing : 1\n", 12,
                   "[FAIL] Неверная секция Intercept"},
        ScriptCase{"AModuleNotOnTheBus", "  S1 : \"EmulateMQ <nobody>\"\n    Emulate\n      Test.Thing : 1\n",
                   13, "[FAIL] Модуль для эмуляции возможностей мастер-модуля не найден"},
        ScriptCase{"NoSection", "  S1 : \"EmulateMQ <o>\"\n    Other : 1\n", 12,
                   "[FAIL] Отсутствуют все секции Intercept, Emulate, Load."},
        ScriptCase{"AnEmptySection", "  S1 : \"EmulateMQ <o>\"\n    Load\n", 12,
                   "[FAIL] Неверная секция Load"},
        ScriptCase{"AnEmptyEmulateSection", "  S1 : \"EmulateMQ <o>\"\n    Emulate\n", 12,
                   "[FAIL] Неверная секция Emulate"},
        // Intercept, Emulate, Load: the sections are read in this order, whatever the step's.
        ScriptCase{"TheInterceptSectionIsReadFirst", "  S1 : \"EmulateMQ <o>\"\n    Emulate\n    Intercept\n",
                   12, "[FAIL] Неверная секция Intercept"},
        ScriptCase{
            "ATypeInTwoSections",
            "  S1 : \"EmulateMQ <o>\"\n    Emulate\n      Test.Thing : 1\n    Load\n      Test.Thing : 1\n",
            33, "[FAIL] Противоречивая настройка для модуля Test.Thing"},
        ScriptCase{"AnEmulatedTypeWithoutGeneration",
                   "  S1 : \"EmulateMQ <o>\"\n    Emulate\n      Test.Thing : \"x\"\n", 12,
                   "[FAIL] Отсутствует поколение при эмуляции модуля Test.Thing"},
        ScriptCase{"ALoadedTypeWithoutGeneration",
                   "  S1 : \"EmulateMQ <o>\"\n    Load\n      Test.Thing : \"x\"\n", 12,
                   "[FAIL] Отсутствует поколение в настройках загрузки модуля Test.Thing"},
        ScriptCase{"AFilterThatIsRefused",
                   "  S1 : \"EmulateMQ <o>\"\n    Intercept\n      Test.Thing\n        Filter : \"Any\"\n    "
                   "      Test.Echo\n",
                   35, "[FAIL] Ошибка загрузки фильтра"},
        ScriptCase{"AnExtraKeyAfterTheSections",
                   "  S1 : \"EmulateMQ <o>\"\n    Intercept\n      Test.Thing\n    Extra : 1\n", 43,
                   "Intercepting unit:Test.Thing"}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester::Testing
