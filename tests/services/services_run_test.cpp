// The service modules as a test script sees them: each script run by the console host with
// the tester, from an empty folder where the file and file-system modules may write, as a user
// runs it. A script checks every answer itself and ends the run with the code of the first
// step that failed (7 for an answer other than the one awaited), so a run passes when it ends
// with 0 after its last step, whose lines and the completion line stand in the output; and it
// makes what it needs and removes it again, so the folder is empty afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/hostoutput.h"
#include "testing/temporaryfolder.h"
#include "tests/hostrun.h"

namespace {

namespace fs = std::filesystem;
namespace HostOutput = Corvantis::Framework::Kernel::Testing::HostOutput;

struct Script {
  char const* name;  // the module it drives
  char const* file;
  char const* lastStep;
  std::vector<char const*> shown;  // lines the run must show besides the steps
};

void PrintTo(Script const& script, std::ostream* out) {
  *out << script.name;
}

class ServiceScripts : public testing::TestWithParam<Script> {
 protected:
  Corvantis::Framework::Kernel::Testing::TemporaryFolder const folder{"services"};
};

TEST_P(ServiceScripts, PassEveryStep) {
  Script const& script = GetParam();
  ProgramRun const run = RunProgram(
      {"timeout",
       {RunLimitSeconds, std::string(CORVANTIS_OUTPUT_DIR) + "/Corvantis.Framework.Kernel.ConsoleHost",
        "-silent", "-module", "Corvantis.Framework.Kernel.Tester", "-script",
        std::string(E2E_SOURCE_DIR) + "/scripts/" + script.file},
       folder.Path(),
       ""});
  std::vector<std::string> const lines = HostOutput::PlainLines(run.out);
  std::string const shown = HostOutput::Show(lines);
  EXPECT_EQ(run.exitStatus, 0) << shown << run.err;
  auto shows = [&](std::string const& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(shows(std::string("[CMD] ") + script.lastStep)) << shown;
  for (char const* line : script.shown) EXPECT_TRUE(shows(line)) << line << "\n" << shown;
  EXPECT_TRUE(shows("[TEST SCRIPT COMPLETED]")) << shown;
  EXPECT_TRUE(fs::is_empty(folder.Path()))
      << "the script left " << fs::directory_iterator(folder.Path())->path();
}

INSTANTIATE_TEST_SUITE_P(
    EachModule, ServiceScripts,
    testing::Values(
        Script{"File",
               "file.ytx",
               "200 : Receive <files>",
               {"[TESTER] Loading Corvantis.Framework.File as files, generation: any available",
                "  -> Arguments[0] - Lines - : Array[3] : {first, , third}"}},
        Script{"DateTime",
               "datetime.ytx",
               "100 : Receive <dates>",
               {"[TESTER] Loading Corvantis.Framework.Kernel.DateTime as dates, generation: any available"}},
        Script{"Hex",
               "hex.ytx",
               "080 : Receive <hex>",
               {"[TESTER] Loading Corvantis.Framework.Kernel.Hex as hex, generation: any available",
                "  -> Arguments[0] - Data - : \"486921\""}},
        Script{"FileSystem",
               "filesystem.ytx",
               "360 : Receive <fs>",
               {"[TESTER] Loading Corvantis.Framework.Kernel.FileSystem as fs, generation: any available"}},
        Script{"TextFormatter",
               "textformatter.ytx",
               "090 : Receive <formatter>",
               {"[TESTER] Loading Corvantis.Framework.Kernel.TextFormatter as formatter, generation: any "
                "available",
                "  -> Arguments[0] - Result - : \"Dear Ann, your order 42 ships %Day%.\""}}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
