#pragma once

// The tester's test fixture: a folder of its own for the scripts of each test, and a run of
// the tester on a real bus (testerharness.h) that must end.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "modules/tester/tests/testerharness.h"

namespace Corvantis::Framework::Kernel::Tester::Testing {

class TesterBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parameterised test's name holds a slash: flattened, the folder is one level and goes
    // whole in TearDown.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    folder = std::filesystem::temp_directory_path() / ("tester-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }

  void TearDown() override {
    harness.reset();
    std::filesystem::remove_all(folder);
  }

  // Writes a file below the test's folder; returns its path.
  std::string Write(std::string const& relative, std::string const& text) {
    std::filesystem::path const path = folder / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // Runs the tester with the given options after -module (name, value; a value-less option
  // as nullptr) and waits for its end.
  Outcome RunTester(std::vector<std::pair<std::string, char const*>> const& options, bool withConsole = true) {
    harness = std::make_unique<TesterHarness>();
    Outcome run = harness->Run(options, withConsole);
    EXPECT_TRUE(run.ended) << "the run did not end";
    return run;
  }

  std::filesystem::path folder;
  std::unique_ptr<TesterHarness> harness;
};

}  // namespace Corvantis::Framework::Kernel::Tester::Testing
