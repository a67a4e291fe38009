// Schemes brought up end to end through the console host: the host object creates the
// scheme loader, hands it the scheme file and the scheme named on the command line, and
// the application ends with the exit code and text that the scheme's modules or the
// loader's Fail leave.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "testing/hostoutput.h"
#include "testing/namedpipe.h"
#include "testing/temporaryfolder.h"
#include "tests/hostrun.h"

namespace {

namespace HostOutput = Corvantis::Framework::Kernel::Testing::HostOutput;
using namespace HostOutput;

char const RunLimitSeconds[] = "120";

std::string HostPath() {
  return std::string(SCHEME_FIXTURES_DIR) + "/Corvantis.Framework.Kernel.ConsoleHost";
}

std::string Fixture(char const* name) {
  return std::string(E2E_SOURCE_DIR) + "/" + name;
}

std::string Ended(int code, std::string const& details) {
  std::string const fatal = code == 0 ? "" : Line(Red, "FATAL", details);
  return Banner + Loading + Starting + Started + fatal + Unloading + Exit(code);
}

struct RunCase {
  char const* name;
  std::vector<std::string> args;
  int exitStatus;
  std::string out;
  // The modules that are still pending when a Fail is raised depend on which answers came
  // first: the initiator part of the text is not compared then.
  bool withoutInitiator = false;
  // What the fixture modules write to standard error.
  std::string err = "";
};

// Addresses of modules in the host object's texts become "N": the bus chooses them.
std::string WithoutAddresses(std::string const& text) {
  static std::regex const address(R"(Module [0-9]+ )");
  return std::regex_replace(text, address, "Module N ");
}

std::string WithoutInitiator(std::string const& text) {
  static std::regex const initiator(R"( Initiator: [^\[]*\[TS\])");
  return std::regex_replace(text, initiator, " Initiator: ...[TS]");
}

void PrintTo(RunCase const& c, std::ostream* os) {
  *os << c.name;
}

class SchemeRun : public testing::TestWithParam<RunCase> {};

TEST_P(SchemeRun, EndsWithTheCodeAndTextOfTheScheme) {
  RunCase const& c = GetParam();
  std::vector<std::string> args = {RunLimitSeconds, HostPath()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  ProgramRun const run = RunProgram({"timeout", args, "", ""});
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  std::string const out = WithoutAddresses(WithoutTimeStamps(run.out));
  EXPECT_EQ(c.withoutInitiator ? WithoutInitiator(out) : out, c.out);
  EXPECT_EQ(run.err, c.err);
}

// The scheme file and the configuration file of these runs, as the command line gives them.
std::vector<std::string> Scheme(char const* name, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"-scheme", name, "-schemefile", Fixture("schemes.ytx")};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::vector<std::string> const WithConfiguration = {"-configfile", Fixture("config.ytx")};

INSTANTIATE_TEST_SUITE_P(
    Cases, SchemeRun,
    testing::Values(
        // The reporter writes what its Activate carried: its values, a default of its image
        // and its link under the role's variable name.
        RunCase{"SchemeComesUp", Scheme("Greeting"), 7,
                Ended(7, "Module N (Fixture.Scheme.Reporter) set the exit code 7"), false,
                "Fixture.Scheme.Reporter: Code=7; Count=5; Greeting=Hello; PeerAddress=4\n"},
        RunCase{"ConfigurationGivesTypesValuesAndConditions", Scheme("Configured", WithConfiguration), 9,
                Ended(9, "Module N (Fixture.Scheme.Reporter) set the exit code 9"), false,
                "Fixture.Scheme.Reporter: Code=9; Count=3; Greeting=True; PeerAddress=4\n"},
        RunCase{"NoInstanceCreatedEndsAtOnce", Scheme("NothingCreated"), 0, Ended(0, "")},
        RunCase{"UnknownScheme", Scheme("Nope"), 5,
                Ended(5, "Открыть ключ Kernel/Schemes/Nope/Default не удалось Initiator: 3()")},
        RunCase{
            "InstanceOfAnUnknownType", Scheme("UnknownType"), 1,
            Ended(1, "Не удалось создать модуль Ghost Fixture.Scheme.Missing поколения 1 Initiator: 3()")},
        RunCase{
            "ConditionThatDoesNotParse", Scheme("BadCondition"), 2,
            Ended(2,
                  "Неизвестное выражение из условия CreateIf : <typeof: <Plain> is Fixture> Initiator: 3()")},
        RunCase{"PropertiesOfTheWrongTypeAndShape", Scheme("WrongType"), 5,
                Ended(5,
                      "Инициатор Reporter\n"
                      "  - Значение свойства Code не соответствует заданному типу. Ожидается int\n"
                      "Значение свойства Greeting не удовлетворяет шаблону\n"
                      " Initiator: 3( Reporter,)\n"
                      "Units that we wait:\n"
                      "  5 - Reporter;\n"
                      "Waiting for map size: \n"
                      "0\n")},
        RunCase{
            "TypeThatNamesAFileOutsideTheSystemRoot", Scheme("OutsideTheRoot"), 9,
            Ended(
                9,
                "Недопустимый тип модуля '../Fixture.Scheme.Plain' для экземпляра 'Escape' Initiator: 3()")},
        RunCase{"SchemeWithoutInstances", Scheme("NoInstances"), 5,
                Ended(5, "Не объявлено ни одного экземпляра модуля для создания Initiator: 3()")},
        RunCase{"SubschemeItemWhoseConditionGivesNothing", Scheme("SubschemeItemWithoutCondition"), 2,
                Ended(2,
                      "Условие Create элемента 'A' подсхемы Readers экземпляра 'Terminal' не дало значения "
                      "Initiator: 3()")},
        RunCase{"CircleOfEmbeddedSchemes", Scheme("Round"), 5,
                Ended(5,
                      "Циклическая ссылка на встроенную схему: Kernel/Schemes/Round/Default -> "
                      "Kernel/Schemes/Trip/Default -> Kernel/Schemes/Round/Default Initiator: 3()")},
        RunCase{"BaseSchemesAsDeepAsAllowed", Scheme("Deep01"), 0, Ended(0, "")},
        RunCase{"BaseSchemesOneLevelTooDeep", Scheme("Deep00"), 5,
                Ended(5,
                      "Схема Kernel/Schemes/Deep33/Default вложена слишком глубоко: допускается не более 32 "
                      "уровней Extend и Using Initiator: 3()")},
        // The terminal's readers come from its subscheme (both items share A's), its log is
        // created for its "auto" role, and all of it reaches the terminal's Activate.
        RunCase{"SubschemeAndAutogeneratedModule", Scheme("Whole"), 3,
                Ended(3, "Module N (Fixture.Scheme.Terminal) set the exit code 3"), false,
                "Fixture.Scheme.Terminal: Code=3; Log=8; Peer=4; Readers=[[A 6] [B 6]]\n"},
        RunCase{"OneInstanceFailsValidation", Scheme("WholeButOneInvalid"), 5,
                Ended(5,
                      "Инициатор Bad\n"
                      "  - Значение обязательного свойства Greeting не задано\n"
                      "  - Значение обязательной роли Peer не задано\n"
                      " Initiator: ..."),
                true},
        RunCase{"ConfigurationFileThatIsNone", Scheme("Greeting", {"-configfile", Fixture("schemes.ytx")}),
                14, Ended(14, "Загрузить файл конфигурации не удалось")}),
    [](testing::TestParamInfo<RunCase> const& info) { return std::string(info.param.name); });

// A scheme file or a configuration file that is a named pipe nobody writes to is refused at
// once, with the load failure and exit code of a file that holds no data.
TEST(SchemeFiles, ANamedPipeIsRefusedAsAFileWithoutData) {
  Corvantis::Framework::Kernel::Testing::TemporaryFolder const folder("scheme");
  Corvantis::Framework::Kernel::Testing::NamedPipe const pipe(folder / "pipe.ytx");
  std::string const refused =
      "Файл '" + pipe.Path() + "' [TreeText ресурс] не содержит источников метаданных";
  struct Case {
    char const* name;
    std::vector<std::string> args;
    int exitStatus;
  } const cases[] = {
      {"scheme file", {"-scheme", "Greeting", "-schemefile", pipe.Path()}, 5},
      {"configuration file", Scheme("Greeting", {"-configfile", pipe.Path()}), 14},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {RunLimitSeconds, HostPath()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramRun const run = RunProgram({"timeout", args, "", ""});
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(WithoutTimeStamps(run.out), Ended(c.exitStatus, refused));
  }
}

}  // namespace
