// Test scripts run by the console host as a user runs them: each script with its exit code
// and its console lines. The scripts lie in scripts/ and run in a copy of that folder, where
// the modules under test may write files.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/hostrun.h"

namespace {

// How long a run may take before it counts as hung; runs take well under a second.
char const RunLimitSeconds[] = "120";

// The output without colours, time stamps, progress bars and padding: one entry per line.
std::vector<std::string> Lines(std::string const& out) {
  static std::regex const colour("\x1b\\[[0-9;]*m");
  static std::regex const stamp(R"( *\[[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}\]$)");
  static std::regex const sendTime(R"(Send time: \[[^\]]*\])");
  std::vector<std::string> lines;
  std::istringstream text(std::regex_replace(out, colour, ""));
  for (std::string line; std::getline(text, line);) {
    if (!line.empty() && line.back() == '%') continue;
    bool const stamped = std::regex_search(line, stamp);
    line = std::regex_replace(std::regex_replace(line, stamp, ""), sendTime, "Send time: [T]");
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // A header too long for its column has its stamp on a line of its own.
    if (stamped && line.empty()) continue;
    lines.push_back(line);
  }
  return lines;
}

std::string Show(std::vector<std::string> const& lines) {
  std::string text;
  for (std::string const& line : lines) text += "  |" + line + "\n";
  return text;
}

class TesterRun : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvantis-tester-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    folder = pattern;
    std::filesystem::copy(std::string(E2E_SOURCE_DIR) + "/scripts", folder, std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  ProgramRun Run(std::vector<std::string> options) {
    std::vector<std::string> args{RunLimitSeconds, std::string(CORVANTIS_OUTPUT_DIR) + "/Corvantis.Framework.Kernel.ConsoleHost",
                                  "-silent", "-module", "Corvantis.Framework.Kernel.Tester"};
    args.insert(args.end(), options.begin(), options.end());
    ProgramRun run = RunProgram({"timeout", args, folder, ""});
    lines = Lines(run.out);
    return run;
  }

  bool Shows(std::string const& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

  std::string folder;
  std::vector<std::string> lines;
};

TEST_F(TesterRun, WritesAFileThroughTheIoModuleAndReadsItBack) {
  ProgramRun const run = Run({"-script", "files.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  std::vector<std::string> const expected{
      "[TESTER] Loading:files.ytx",
      "[TESTER] Checking test script.",
      "[TESTER] Loading modules for test.",
      "[TESTER] Loading Corvantis.Framework.Kernel.System.Io as files, generation: any available",
      "",
      "[CMD] 010 : Send <files>",
      "  Message: Kernel.System.Io.SetTextFileContent<262164>",
      "  Source: master",
      "  Target: files",
      "  Send time: [T]",
      "  Arguments: 2",
      "  -> Arguments[0] - Content - : \"first line\"",
      "  -> Arguments[1] - Name - : \"note.txt\"",
      "",
      "[CMD] 020 : Receive <files>",
      "  Message: Kernel.System.Io.SetTextFileContentAnswer<262165>",
      "  Source: files",
      "  Target: master",
      "  Send time: [T]",
      "",
      "[CMD] 030 : Send <files>",
      "  Message: Kernel.System.Io.GetTextFileContent<262154>",
      "  Source: master",
      "  Target: files",
      "  Send time: [T]",
      "  Arguments: 1",
      "  -> Arguments[0] - Path - : \"note.txt\"",
      "",
      "[CMD] 040 : Receive <files>",
      "  Message: Kernel.StateChanged<5>",
      "  Source: files",
      "  Target: master",
      "  Send time: [T]",
      "  Arguments: 4",
      "  -> Arguments[0] - Event - : 262164 (Kernel.System.Io.SetTextFileContent)",
      "  -> Arguments[1] - MachineName - : \"Corvantis.Framework.Kernel.System.Io\"",
      "  -> Arguments[2] - NewState - : \"Idle\"",
      "  -> Arguments[3] - OldState - : \"Idle\"",
      "[TESTER] Сообщение отклонено фильтром.",
      "  Message: Kernel.System.Io.GetTextFileContentAnswer<262155>",
      "  Source: files",
      "  Target: master",
      "  Send time: [T]",
      "  Arguments: 1",
      "  -> Arguments[0] - Data - : \"first line\"",
      "",
      "[TEST SCRIPT COMPLETED]",
      "",
  };
  EXPECT_EQ(lines, expected) << Show(lines);
  EXPECT_TRUE(std::filesystem::exists(folder + "/note.txt"));
}

TEST_F(TesterRun, ATextOtherThanTheAwaitedOneFailsWith7) {
  ProgramRun const run = Run({"-script", "files_mismatch.ytx"});
  EXPECT_EQ(run.exitStatus, 7) << Show(lines);
  ASSERT_GE(lines.size(), 2u) << Show(lines);
  std::string const reason = "Assertion failed. Awaiting argument Data value: \"second line\", accepted:\"first line\"";
  EXPECT_EQ(lines[lines.size() - 2], "[FAIL] " + reason) << Show(lines);
  // The host's own line about the exit code closes the output.
  EXPECT_EQ(lines.back().rfind("[FATAL] ", 0), 0u) << Show(lines);
}

TEST_F(TesterRun, AMissingFileIsReportedAsTheIoModulesError) {
  ProgramRun const run = Run({"-script", "missing_file.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  EXPECT_TRUE(Shows("  -> Arguments[0] - Path - : \"no-such-file.txt\"")) << Show(lines);
  EXPECT_TRUE(Shows("  Message: Kernel.System.Io.Error<262156>")) << Show(lines);
}

TEST_F(TesterRun, AConsoleUnderTestWritesTheScriptsLine) {
  ProgramRun const run = Run({"-script", "screen.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  EXPECT_TRUE(Shows("written by the module under test")) << Show(lines);
  EXPECT_TRUE(Shows("[TEST SCRIPT COMPLETED]")) << Show(lines);
}

TEST_F(TesterRun, TheExampleScriptPasses) {
  ProgramRun const run = Run({"-script", std::string(E2E_SOURCE_DIR) + "/../../examples/tester/first.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  EXPECT_TRUE(Shows("  -> Arguments[0] - Data - : \"hello\"")) << Show(lines);
}

struct FailingRun {
  char const* name;
  std::vector<std::string> options;
  int exitStatus;
  char const* failLine;
};

void PrintTo(FailingRun const& c, std::ostream* out) { *out << c.name; }

class FailingRuns : public TesterRun, public testing::WithParamInterface<FailingRun> {};

TEST_P(FailingRuns, EndWithTheirCodeAndText) {
  FailingRun const& c = GetParam();
  ProgramRun const run = Run(c.options);
  EXPECT_EQ(run.exitStatus, c.exitStatus) << Show(lines);
  EXPECT_TRUE(Shows(std::string("[FAIL] ") + c.failLine)) << Show(lines);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FailingRuns,
    testing::Values(
        FailingRun{"NoScript", {}, 16, "test script was not set with command line option -script <file name>"},
        FailingRun{"ScriptWithoutValue", {"-script"}, 2,
                   "test script was not set with command line option -script <file name>"},
        FailingRun{"MissingScript", {"-script", "absent.ytx"}, 2, "Test script was not loaded correcty!"},
        FailingRun{"UnknownDataSet", {"-script", "files.ytx", "-dataset", "Night"}, 55,
                   "Наборы данных в скрипте отсутствуют"},
        FailingRun{"UnknownStep", {"-script", "unknown_step.ytx"}, 12,
                   "Command could not be parsed correctly send <self>"}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
