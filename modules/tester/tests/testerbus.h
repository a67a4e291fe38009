#pragma once

// The tester's test fixture: a folder of its own for the scripts of each test, and a run of
// the tester on a real bus (testerharness.h) that must end. Also what the script tables share:
// a run shown for a failure message, and a case that names the exit code and a line a script
// must end with.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "modules/tester/tests/testerharness.h"
#include "testing/temporaryfolder.h"

namespace Corvantis::Framework::Kernel::Tester::Testing {

// The run as text for a failure message: its exit code and details, then every line.
inline std::string Dump(Outcome const& run) {
  std::string text = "exit " + std::to_string(run.exitCode) + " (" + run.details + ")\n";
  for (std::string const& line : run.lines) text += "  |" + line + "\n";
  return text;
}

// Whether the run showed this line, whole.
inline bool HasLine(Outcome const& run, std::string const& line) {
  return std::find(run.lines.begin(), run.lines.end(), line) != run.lines.end();
}

// A script's steps and how its run must end: with exitCode, having shown line.
struct ScriptCase {
  char const* name;
  std::string steps;
  int exitCode;
  char const* line;  // a line the run must show (a FAIL line for a failing run)
};

inline void PrintTo(ScriptCase const& c, std::ostream* out) {
  *out << c.name;
}

class TesterBusTest : public ::testing::Test {
 protected:
  void TearDown() override { harness.reset(); }

  // Writes a file below the test's folder; returns its path.
  std::string Write(std::string const& relative, std::string const& text) {
    return scripts.Write(relative, text);
  }

  // Runs the tester with the given options after -module (name, value; a value-less option
  // as nullptr) and waits for its end.
  Outcome RunTester(std::vector<std::pair<std::string, char const*>> const& options, bool withConsole = true,
                    bool slowConsole = false) {
    harness = std::make_unique<TesterHarness>();
    Outcome run = harness->Run(options, withConsole, slowConsole);
    EXPECT_TRUE(run.ended) << "the run did not end";
    return run;
  }

  // Runs the script and checks that it ends with exitCode, having shown line.
  void ExpectEnding(std::string const& script, int exitCode, char const* line) {
    Outcome const run = RunTester({{"script", Write("t.ytx", script).c_str()}});
    EXPECT_EQ(run.exitCode, exitCode) << Dump(run);
    EXPECT_TRUE(HasLine(run, line)) << line << "\n" << Dump(run);
  }

  Kernel::Testing::TemporaryFolder const scripts{"tester"};
  std::filesystem::path const folder{scripts.Path()};
  std::unique_ptr<TesterHarness> harness;
};

}  // namespace Corvantis::Framework::Kernel::Tester::Testing
