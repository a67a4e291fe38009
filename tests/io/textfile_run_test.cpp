// The example application that writes a text file through the text-file I/O module, run by
// the console host in a working folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "testing/hostoutput.h"
#include "testing/temporaryfolder.h"
#include "tests/hostrun.h"

namespace {

namespace HostOutput = Corvantis::Framework::Kernel::Testing::HostOutput;
using namespace HostOutput;

char const FileName[] = "Corvantis.Examples.TextFile.txt";

class TextFileExample : public testing::Test {
 protected:
  ProgramRun RunExample() {
    return RunProgram(
        {"timeout",
         {RunLimitSeconds, std::string(CORVANTIS_OUTPUT_DIR) + "/Corvantis.Framework.Kernel.ConsoleHost",
          "-silent", "-module", "Corvantis.Examples.TextFile"},
         folder.Path(),
         ""});
  }

  Corvantis::Framework::Kernel::Testing::TemporaryFolder const folder{"textfile"};
};

TEST_F(TextFileExample, WritesItsFileIntoTheWorkingFolderAndEndsWell) {
  ProgramRun const run = RunExample();
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  // Lines end in a line feed alone, the indentation is two blanks, the letters are
  // Windows-1251 bytes (this source is compiled to that code page).
  EXPECT_EQ(folder.Read(FileName), "Corvantis\n  Framework\n  Привет\n");
}

TEST_F(TextFileExample, AFileThatCannotBeWrittenEndsWithExitCodeOne) {
  std::filesystem::create_directory(folder / FileName);
  ProgramRun const run = RunExample();
  EXPECT_EQ(run.exitStatus, 1);
  std::regex const address(R"(Module [0-9]+ )");
  EXPECT_EQ(std::regex_replace(WithoutTimeStamps(run.out), address, "Module N "),
            Line(Red, "FATAL", "Module N (Corvantis.Examples.TextFile) set the exit code 1"));
  EXPECT_EQ(run.err, "");
}

}  // namespace
