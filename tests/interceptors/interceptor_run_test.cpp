// Test scripts that intercept the platform calls of a fixture module, run by the tester
// through the console host as a user runs them: exit codes and the tester's console lines.
// The scripts lie in scripts/ and run in a copy of that folder; the console host runs from
// the interceptors' fixture folder, which holds the deliverables, the fixture module and its
// protocol package.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/hostoutput.h"
#include "testing/temporaryfolder.h"
#include "tests/hostrun.h"

namespace {

namespace HostOutput = Corvantis::Framework::Kernel::Testing::HostOutput;
using HostOutput::Show;

class InterceptorRun : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(std::string(E2E_SOURCE_DIR) + "/scripts", folder,
                          std::filesystem::copy_options::recursive);
  }

  ProgramRun Run(std::string const& script) {
    std::vector<std::string> args{
        RunLimitSeconds,
        std::string(INTERCEPTOR_FIXTURES_DIR) + "/Corvantis.Framework.Kernel.ConsoleHost",
        "-silent",
        "-module",
        "Corvantis.Framework.Kernel.Tester",
        "-script",
        script};
    ProgramRun run = RunProgram({"timeout", args, folder, ""});
    lines = HostOutput::PlainLines(run.out);
    errors = HostOutput::PlainLines(run.err);
    return run;
  }

  // What the run wrote, standard error last: a run that ends abnormally says why there.
  std::string Output() const {
    return Show(lines) + (errors.empty() ? "" : "  standard error:\n" + Show(errors));
  }

  bool Shows(std::string const& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  Corvantis::Framework::Kernel::Testing::TemporaryFolder const workFolder{"interceptors"};
  std::string const folder = workFolder.Path();
  std::vector<std::string> lines;
  std::vector<std::string> errors;
};

TEST_F(InterceptorRun, FileAndConsoleCallsOfAModuleAreAnsweredByTheScript) {
  ProgramRun const run = Run("intercept.ytx");
  EXPECT_EQ(run.exitStatus, 0) << Output();
  EXPECT_TRUE(Shows("  -> Arguments[3] - HexBuffer - : \"546573742044\"")) << Output();
  // The handle the module opened and never closed, with who asked for it and why; each leak's
  // text ends with "\r\n".
  EXPECT_TRUE(
      Shows("  -> Arguments[1] - LeaksData - : Array[1] : {leak :1 allocated by Fixture.Interceptor.Target, "
            "fixture file;\r"))
      << Output();
  EXPECT_TRUE(Shows("[TEST SCRIPT COMPLETED]")) << Output();
  // Both were uninstalled by the script: nothing is left for the tester to release.
  EXPECT_FALSE(Shows("[TESTER] Директивное отключение перехватчиков")) << Output();
}

TEST_F(InterceptorRun, AnUnansweredCallTimesOutAndTheNextIsAnsweredAsUsual) {
  ProgramRun const run = Run("timeout.ytx");
  EXPECT_EQ(run.exitStatus, 0) << Output();
  EXPECT_TRUE(
      Shows("  -> Arguments[0] - Message - : \"Timeout waiting for a response of intercepted function : "
            "ReadFile\""))
      << Output();
  EXPECT_TRUE(Shows("[TEST SCRIPT COMPLETED]")) << Output();
}

TEST_F(InterceptorRun, SelfTestsRunOnRequestAndTheTesterReleasesWhatTheScriptLeftInstalled) {
  ProgramRun const run = Run("selftest.ytx");
  EXPECT_EQ(run.exitStatus, 0) << Output();
  EXPECT_TRUE(Shows("[TEST SCRIPT COMPLETED]")) << Output();
  EXPECT_TRUE(Shows("[TESTER] Директивное отключение перехватчиков")) << Output();
  EXPECT_TRUE(Shows("Отключение common от target")) << Output();
  EXPECT_TRUE(Shows("Отключение screen от target")) << Output();
}

TEST_F(InterceptorRun, AnInterceptorInstalledIntoATargetsLibraryInterceptsItsObjectToo) {
  ProgramRun const run = Run("library.ytx");
  EXPECT_EQ(run.exitStatus, 0) << Output();
  EXPECT_TRUE(Shows("[TEST SCRIPT COMPLETED]")) << Output();
  EXPECT_TRUE(Shows("Отключение common от Fixture.Interceptor.Target")) << Output();
}

// Scripts whose interceptor steps fail: written by the test from a few steps each.
struct FailingScript {
  char const* name;
  char const* steps;
  int exitStatus;
  char const* failLine;
};

void PrintTo(FailingScript const& c, std::ostream* out) {
  *out << c.name;
}

class FailingScripts : public InterceptorRun, public testing::WithParamInterface<FailingScript> {};

TEST_P(FailingScripts, EndWithTheirCodeAndText) {
  FailingScript const& c = GetParam();
  std::ofstream(folder + "/failing.ytx")
      << "Modules\n"
         "  target : \"Fixture.Interceptor.Target\"\n"
         "  common : \"Corvantis.Framework.Kernel.CommonApi.Interceptor\"\n"
         "Script\n"
      << c.steps;
  ProgramRun const run = Run("failing.ytx");
  EXPECT_EQ(run.exitStatus, c.exitStatus) << Output();
  EXPECT_TRUE(Shows(std::string("[FAIL] ") + c.failLine)) << Output();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailingScripts,
    testing::Values(
        FailingScript{"InstallWithoutTarget", "  010 : \"InstallInterceptor <common>\"\n", 12,
                      "Отсутствует ключ To (непонятно куда подключить интерцептор)"},
        FailingScript{"InstallOfNoModule", "  010 : \"InstallInterceptor <nobody>\"\n    To : \"target\"\n",
                      13, "Подключить интерцептор не удалось (неизвестный адрес)"},
        FailingScript{"InstallOfNoInterceptor",
                      "  010 : \"InstallInterceptor <target>\"\n    To : \"common\"\n", 48,
                      "Подключить интерцептор не удалось (не интерцептор)"},
        FailingScript{"InstallIntoAMissingLibrary",
                      "  010 : \"InstallInterceptor <common>\"\n    To : \"Fixture.Missing\"\n", 46,
                      "Подключить интерцептор не удалось (не выходит загрузить библиотеку)"},
        FailingScript{
            "InstallIntoALibraryWithoutEntryPoint",
            "  010 : \"InstallInterceptor <common>\"\n    To : \"Corvantis.Framework.Kernel.Hex\"\n", 46,
            "Подключить интерцептор не удалось (нет точки подключения PlatformAPI)"},
        FailingScript{"InstallTwice",
                      "  010 : \"InstallInterceptor <common>\"\n    To : \"target\"\n"
                      "  020 : \"InstallInterceptor <common>\"\n    To : \"Fixture.Interceptor.Target\"\n",
                      45, "Интерцептор уже подключен"},
        FailingScript{"UninstallWithoutTarget", "  010 : \"UninstallInterceptor <common>\"\n", 12,
                      "Отсутствует ключ From (непонятно откуда отключить интерцептор)"},
        FailingScript{"UninstallOfNoModule",
                      "  010 : \"UninstallInterceptor <nobody>\"\n    From : \"target\"\n", 13,
                      "Could not recognize module address nobody"},
        FailingScript{"UninstallOfAnInterceptorNotInstalled",
                      "  010 : \"UninstallInterceptor <common>\"\n    From : \"target\"\n", 47,
                      "Отключить интерцептор не удалось так как такой интерцептор не был подключен."}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
