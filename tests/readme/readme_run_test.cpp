// The example commands of README.md and docs/*.md, read out of the files themselves and run as
// a user runs them on a fresh clone: each from the clone's root (or the folder its line `cd`s
// into), exactly as written, against the test build's output folder in place of the clone's
// build/<preset>/bin/. Each must end with exit code 0 and leave the clone as it was, so an
// example that stops working, that litters the checkout, or a page that drifts from what the
// system does, fails here; and every example the pages are meant to show must be among the
// commands found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/hostrun.h"
#include "tests/readme/freshclone.h"
#include "tests/readme/readmecommands.h"

namespace ReadmeCommands {

// A case's parameter as its failures show it.
void PrintTo(Command const& command, std::ostream* out) {
  *out << command.file << ":" << command.line << " " << command.text;
}

}  // namespace ReadmeCommands

namespace {

namespace fs = std::filesystem;
using ReadmeCommands::Command;

// The pages whose commands are read: the README and every page of docs/, by their paths in
// the repository.
std::vector<std::string> Pages() {
  std::vector<std::string> pages = {"README.md"};
  std::vector<std::string> docs;
  std::error_code none;
  for (fs::directory_entry const& entry : fs::directory_iterator(fs::path(REPOSITORY_DIR) / "docs", none))
    if (entry.path().extension() == ".md") docs.push_back("docs/" + entry.path().filename().string());
  std::sort(docs.begin(), docs.end());
  pages.insert(pages.end(), docs.begin(), docs.end());
  return pages;
}

std::string Text(std::string const& page) {
  std::ifstream in(fs::path(REPOSITORY_DIR) / page, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Command> AllCommands() {
  std::vector<Command> all;
  for (std::string const& page : Pages())
    for (Command command : ReadmeCommands::FindCommands(Text(page))) {
      command.file = page;
      all.push_back(command);
    }
  return all;
}

std::vector<Command> RunnableCommands() {
  std::vector<Command> runnable;
  for (Command const& command : AllCommands())
    if (!command.isTemplate) runnable.push_back(command);
  return runnable;
}

// The examples the pages show, each known by the words its command holds.
struct Example {
  char const* name;
  std::vector<std::string> words;
};

std::vector<Example> const Expected = {
    {"Relay", {"-module", "Corvantis.Examples.Relay"}},
    {"TextFile", {"-module", "Corvantis.Examples.TextFile"}},
    {"TesterScript", {"-script", "../examples/tester/first.ytx"}},
    {"ServiceScript", {"-script", "tests/services/scripts/filesystem.ytx"}},
    {"Scheme", {"-scheme", "Greeting", "-schemefile", "examples/scheme/schemes.ytx"}},
    {"BoardScheme", {"-scheme", "Board", "-schemefile", "examples/board/schemes.ytx"}},
    {"Interceptors", {"-script", "examples/interceptors/console.ytx"}},
    {"Counter", {"-script", "examples/counter/counter.ytx"}},
    {"Watch", {"-script", "examples/tester/watch.ytx"}},
    {"Steps", {"-script", "examples/tester/steps.ytx"}},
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
    text += "  " + command.file + ":" + std::to_string(command.line) +
            (command.isTemplate ? " (template) " : " ") +
            (command.folder.empty() ? "" : "[in " + command.folder + "] ") + command.text + "\n";
  return text;
}

TEST(ReadmeCommands, EveryExampleIsAmongTheCommandsFound) {
  std::vector<Command> const found = AllCommands();
  std::cout << "Console-host commands in README.md and docs/:\n" << Listed(found);
  for (Example const& example : Expected) {
    bool present = false;
    for (Command const& command : found)
      present = present || (!command.isTemplate && Holds(command, example.words));
    EXPECT_TRUE(present) << "no runnable command for the example " << example.name << "\n" << Listed(found);
  }
}

// What a user types, and what the reader makes of it.
TEST(ReadmeCommands, CodeLinesGiveTheirConsoleHostCommandsInWords) {
  struct Case {
    char const* name;
    std::string markdown;
    std::vector<std::vector<std::string>> words;
    std::vector<std::string> folders;
    std::vector<bool> templates;
  };
  Case const cases[] = {
      {"after a build joined by &&",
       "text\n\n    cmake --workflow --preset release && "
       "build/release/bin/Corvantis.Framework.Kernel.ConsoleHost "
       "-module A\n",
       {{"build/release/bin/Corvantis.Framework.Kernel.ConsoleHost", "-module", "A"}},
       {""},
       {false}},
      {"optional parts left out",
       "    build/release/bin/Corvantis.Framework.Kernel.ConsoleHost -script s.ytx [-dataset <name>]\n",
       {{"build/release/bin/Corvantis.Framework.Kernel.ConsoleHost", "-script", "s.ytx"}},
       {""},
       {false}},
      {"a placeholder makes a template",
       "    Corvantis.Framework.Kernel.ConsoleHost -scheme <name> [-schemeid <id>]\n",
       {{"Corvantis.Framework.Kernel.ConsoleHost", "-scheme", "<name>"}},
       {""},
       {true}},
      {"a comment behind it",
       "    build/dev/bin/Corvantis.Framework.Kernel.ConsoleHost -module A   # the first\n",
       {{"build/dev/bin/Corvantis.Framework.Kernel.ConsoleHost", "-module", "A"}},
       {""},
       {false}},
      {"a cd moves the commands after it on its line, and only those",
       "    cd build && release/bin/Corvantis.Framework.Kernel.ConsoleHost -module A && cd x && "
       "../release/bin/Corvantis.Framework.Kernel.ConsoleHost -module B\n"
       "    build/release/bin/Corvantis.Framework.Kernel.ConsoleHost -module C\n",
       {{"release/bin/Corvantis.Framework.Kernel.ConsoleHost", "-module", "A"},
        {"build/release/bin/Corvantis.Framework.Kernel.ConsoleHost", "-module", "C"}},
       {"build", ""},
       {false, false}},
      {"other programs, prose, lines indented less and fenced blocks",
       "    build/release/bench/road_bench --benchmark_min_time=0.3\n"
       "Run `Corvantis.Framework.Kernel.ConsoleHost -module A` by hand.\n"
       "  Corvantis.Framework.Kernel.ConsoleHost -module A\n"
       "    tools/Corvantis.Framework.Kernel.ConsoleHost -module A\n"
       "```sh\nbuild/dev/bin/Corvantis.Framework.Kernel.ConsoleHost -module Mine\n```\n",
       {},
       {},
       {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Command> const found = ReadmeCommands::FindCommands(c.markdown);
    std::vector<std::vector<std::string>> words;
    std::vector<std::string> folders;
    std::vector<bool> templates;
    for (Command const& command : found) {
      words.push_back(command.words);
      folders.push_back(command.folder);
      templates.push_back(command.isTemplate);
    }
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(folders, c.folders);
    EXPECT_EQ(templates, c.templates);
  }
}

// One fresh clone serves every command: each must leave it as it found it.
class ReadmeExample : public testing::TestWithParam<Command> {
 protected:
  static void SetUpTestSuite() { clone = std::make_unique<FreshClone>(REPOSITORY_DIR, CORVANTIS_OUTPUT_DIR); }
  static void TearDownTestSuite() { clone.reset(); }

  void SetUp() override {
    ASSERT_TRUE(clone->Ready()) << "no fresh clone to run the commands in: " << clone->Problem();
  }

  static std::unique_ptr<FreshClone> clone;
};

std::unique_ptr<FreshClone> ReadmeExample::clone;

TEST_P(ReadmeExample, RunsAsWrittenAndLeavesTheCloneClean) {
  Command const& command = GetParam();
  std::vector<std::string> args = {RunLimitSeconds};
  args.insert(args.end(), command.words.begin(), command.words.end());
  fs::path const folder = fs::path(clone->Root()) / command.folder;
  ProgramRun const run = RunProgram({"timeout", args, folder.string(), ""});
  EXPECT_EQ(run.exitStatus, 0) << command.file << ":" << command.line << ": " << command.text << "\n"
                               << run.out << run.err;
  std::string const left = clone->Status();
  EXPECT_EQ(left, "") << command.file << ":" << command.line << " left the clone changed:\n" << left;
  if (!left.empty()) clone->Restore();
}

// A case's name: its example, the page and the line, which keep the names apart should two
// commands show one example.
std::string CaseName(testing::TestParamInfo<Command> const& info) {
  std::string page;
  for (char c : info.param.file.substr(0, info.param.file.rfind('.')))
    page += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  std::string const place = "_" + page + "_Line" + std::to_string(info.param.line);
  for (Example const& example : Expected)
    if (Holds(info.param, example.words)) return example.name + place;
  return "Command" + place;
}

INSTANTIATE_TEST_SUITE_P(Commands, ReadmeExample, testing::ValuesIn(RunnableCommands()), CaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReadmeExample);

}  // namespace
