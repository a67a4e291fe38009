// The example commands of README.md, read out of the README itself and run as a user runs them
// on a fresh clone: each from a new, empty working folder, against the build's output folder in
// place of the README's build/<preset>/bin/, with the repository's files that it names. Each
// must end with exit code 0, so an example that stops working, or a README that drifts from
// what the system does, fails here; and every example the README is meant to show must be
// among the commands found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/hostrun.h"
#include "tests/readme/readmecommands.h"
#include "tests/workfolder.h"

namespace ReadmeCommands {

// A case's parameter as its failures show it.
void PrintTo(Command const& command, std::ostream* out) {
  *out << "README.md:" << command.line << " " << command.text;
}

}  // namespace ReadmeCommands

namespace {

namespace fs = std::filesystem;
using ReadmeCommands::Command;

// How long one example may take before it counts as hung; the longest takes a few seconds.
char const RunLimitSeconds[] = "120";

std::string ReadmeText() {
  std::ifstream in(std::string(REPOSITORY_DIR) + "/README.md", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Command> RunnableCommands() {
  std::vector<Command> runnable;
  for (Command const& command : ReadmeCommands::FindCommands(ReadmeText()))
    if (!command.isTemplate) runnable.push_back(command);
  return runnable;
}

// The examples the README shows, each known by the words its command holds.
struct Example {
  char const* name;
  std::vector<std::string> words;
};

std::vector<Example> const Expected = {
    {"Relay", {"-module", "Corvantis.Examples.Relay"}},
    {"TextFile", {"-module", "Corvantis.Examples.TextFile"}},
    {"TesterScript", {"-script", "examples/tester/first.ytx"}},
    {"ServiceScript", {"-script", "tests/services/scripts/filesystem.ytx"}},
    {"Scheme", {"-scheme", "Greeting", "-schemefile", "examples/scheme/schemes.ytx"}},
    {"Interceptors", {"-script", "examples/interceptors/console.ytx"}},
    {"Generator", {"-module", "Corvantis.Framework.Kernel.ProtocolGenerator"}},
};

bool Holds(Command const& command, std::vector<std::string> const& words) {
  for (std::size_t i = 0; i + words.size() <= command.words.size(); ++i) {
    bool all = true;
    for (std::size_t j = 0; j < words.size() && all; ++j) all = command.words[i + j] == words[j];
    if (all) return true;
  }
  return false;
}

std::string Listed(std::vector<Command> const& commands) {
  std::string text;
  for (Command const& command : commands)
    text += "  README.md:" + std::to_string(command.line) + (command.isTemplate ? " (template) " : " ") +
            command.text + "\n";
  return text;
}

TEST(ReadmeCommands, EveryExampleIsAmongTheCommandsFound) {
  std::vector<Command> const found = ReadmeCommands::FindCommands(ReadmeText());
  std::cout << "Console-host commands in README.md:\n" << Listed(found);
  for (Example const& example : Expected) {
    bool present = false;
    for (Command const& command : found)
      present = present || (!command.isTemplate && Holds(command, example.words));
    EXPECT_TRUE(present) << "no runnable README command for the example " << example.name << "\n"
                         << Listed(found);
  }
}

// What a user types, and what the reader makes of it.
TEST(ReadmeCommands, CodeLinesGiveTheirConsoleHostCommandsInWords) {
  struct Case {
    char const* name;
    std::string markdown;
    std::vector<std::vector<std::string>> words;
    std::vector<bool> templates;
  };
  Case const cases[] = {
      {"after a build joined by &&",
       "text\n\n    cmake --workflow --preset release && "
       "build/release/bin/Corvantis.Framework.Kernel.ConsoleHost "
       "-module A\n",
       {{"build/release/bin/Corvantis.Framework.Kernel.ConsoleHost", "-module", "A"}},
       {false}},
      {"optional parts left out",
       "    build/release/bin/Corvantis.Framework.Kernel.ConsoleHost -script s.ytx [-dataset <name>]\n",
       {{"build/release/bin/Corvantis.Framework.Kernel.ConsoleHost", "-script", "s.ytx"}},
       {false}},
      {"a placeholder makes a template",
       "    Corvantis.Framework.Kernel.ConsoleHost -scheme <name> [-schemeid <id>]\n",
       {{"Corvantis.Framework.Kernel.ConsoleHost", "-scheme", "<name>"}},
       {true}},
      {"a comment behind it",
       "    build/dev/bin/Corvantis.Framework.Kernel.ConsoleHost -module A   # the first\n",
       {{"build/dev/bin/Corvantis.Framework.Kernel.ConsoleHost", "-module", "A"}},
       {false}},
      {"other programs, prose and lines indented less",
       "    build/release/bench/road_bench --benchmark_min_time=0.3\n"
       "Run `Corvantis.Framework.Kernel.ConsoleHost -module A` by hand.\n"
       "  Corvantis.Framework.Kernel.ConsoleHost -module A\n"
       "    tools/Corvantis.Framework.Kernel.ConsoleHost -module A\n",
       {},
       {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Command> const found = ReadmeCommands::FindCommands(c.markdown);
    std::vector<std::vector<std::string>> words;
    std::vector<bool> templates;
    for (Command const& command : found) {
      words.push_back(command.words);
      templates.push_back(command.isTemplate);
    }
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(templates, c.templates);
  }
}

class ReadmeExample : public testing::TestWithParam<Command> {
 protected:
  // The command's arguments as they reach the system from the working folder: a file of the
  // repository by its path there (it is only read), a folder of the repository as an empty
  // folder of that name in the working folder (it is written into), anything else as written.
  std::vector<std::string> Arguments(Command const& command) {
    std::vector<std::string> arguments;
    for (std::size_t i = 1; i < command.words.size(); ++i) {
      std::string const& word = command.words[i];
      fs::path const inRepository = fs::path(REPOSITORY_DIR) / word;
      std::error_code none;
      if (word.front() != '-' && fs::is_regular_file(inRepository, none)) {
        arguments.push_back(inRepository.string());
        continue;
      }
      if (word.front() != '-' && fs::is_directory(inRepository, none))
        fs::create_directories(fs::path(folder.Path()) / word);
      arguments.push_back(word);
    }
    return arguments;
  }

  WorkFolder const folder{"readme"};
};

TEST_P(ReadmeExample, EndsWithExitCodeZero) {
  Command const& command = GetParam();
  std::vector<std::string> args = {RunLimitSeconds,
                                   std::string(CORVANTIS_OUTPUT_DIR) + "/" + ReadmeCommands::ConsoleHost};
  std::vector<std::string> const given = Arguments(command);
  args.insert(args.end(), given.begin(), given.end());
  ProgramRun const run = RunProgram({"timeout", args, folder.Path(), ""});
  EXPECT_EQ(run.exitStatus, 0) << "README.md:" << command.line << ": " << command.text << "\n"
                               << run.out << run.err;
}

INSTANTIATE_TEST_SUITE_P(Commands, ReadmeExample, testing::ValuesIn(RunnableCommands()),
                         [](testing::TestParamInfo<Command> const& info) {
                           // The line keeps the names apart should two commands show one example.
                           std::string const line = "_Line" + std::to_string(info.param.line);
                           for (Example const& example : Expected)
                             if (Holds(info.param, example.words)) return example.name + line;
                           return "Command" + line;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReadmeExample);

}  // namespace
