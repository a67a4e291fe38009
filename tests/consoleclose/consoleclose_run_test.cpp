// An application that writes many console lines and ends right after them: the tester runs a
// script of steps that each send a line to a second console module and take no answer, so
// the tester's own lines and the module's lines are still queued at the consoles when the
// tester asks the host to close. Every one of them must be written before the host ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "testing/hostoutput.h"
#include "testing/temporaryfolder.h"
#include "tests/hostrun.h"

namespace {

namespace HostOutput = Corvantis::Framework::Kernel::Testing::HostOutput;

// Enough steps that the consoles fall behind the tester, which sends and moves on.
constexpr int Steps = 200;
// Runs at the same time, so that the consoles' threads wait for a core as they do on a busy
// machine, where the lines were lost.
constexpr int Runs = 6;

// Steps are taken in the order of their numbers as texts: all have the same width.
std::string StepNumber(int step) {
  std::string number = std::to_string(step);
  return std::string(4 - number.size(), '0') + number;
}

std::string LineOfStep(int step) {
  return "line " + std::to_string(step) + " of the module under test";
}

class ConsoleClose : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream script(folder / "burst.ytx");
    script << "Modules\n  screen : \"Corvantis.Framework.Kernel.Console\"\nScript\n";
    for (int step = 1; step <= Steps; ++step) {
      script << "  " << StepNumber(step) << " : \"Send <screen>\"\n"
             << "    Kernel.Console.WriteLine : 1\n"
             << "      Message : \"" << LineOfStep(step) << "\"\n";
    }
  }

  Corvantis::Framework::Kernel::Testing::TemporaryFolder const folder{"consoleclose"};
};

TEST_F(ConsoleClose, EveryLineSentBeforeTheCloseIsWritten) {
  std::vector<std::future<ProgramRun>> runs;
  for (int run = 0; run < Runs; ++run) {
    runs.push_back(std::async(std::launch::async, [this] {
      return RunProgram(
          {"timeout",
           {RunLimitSeconds, std::string(CORVANTIS_OUTPUT_DIR) + "/Corvantis.Framework.Kernel.ConsoleHost",
            "-silent", "-module", "Corvantis.Framework.Kernel.Tester", "-script", "burst.ytx"},
           folder.Path(),
           ""});
    }));
  }
  for (int run = 0; run < Runs; ++run) {
    ProgramRun const result = runs[run].get();
    std::vector<std::string> const lines = HostOutput::PlainLines(result.out);
    auto count = [&](std::string const& line) { return std::count(lines.begin(), lines.end(), line); };
    std::string const shown = HostOutput::Show(lines);
    SCOPED_TRACE("run " + std::to_string(run + 1));
    EXPECT_EQ(result.exitStatus, 0) << shown << result.err;
    // The module's lines come from another thread than the tester's: each is looked for
    // once, wherever it stands.
    int missing = 0;
    for (int step = 1; step <= Steps; ++step) missing += count(LineOfStep(step)) == 1 ? 0 : 1;
    EXPECT_EQ(missing, 0) << shown;
    EXPECT_EQ(count("[CMD] " + StepNumber(Steps) + " : Send <screen>"), 1) << shown;
    EXPECT_EQ(count("[TEST SCRIPT COMPLETED]"), 1) << shown;
  }
}

}  // namespace
