// The paired reporters' colour and tables, chosen from the command line and the environment as
// Google Benchmark's own console reporter chooses them.
#include "bench/consolechoices.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::Bench {
namespace {

// The environment of the case being run.
std::map<std::string, std::string> environment;

// Gives nullptr for a name missing from the map, as std::getenv does for an unset variable, so
// unset stays distinct from set but empty. The pointer leads into the map's own string and must
// not be kept past the next assignment to environment.
char const* Lookup(char const* name) {
  auto const found = environment.find(name);
  return found == environment.end() ? nullptr : found->second.c_str();
}

TEST(ConsoleChoices, FollowTheFlagsThenTheEnvironmentThenTheTerminal) {
  struct Case {
    char const* name;
    std::vector<std::string> arguments;
    bool terminal;
    // Hides the outer map of the same name inside Case. Lookup doesn't see it until the loop
    // copies it out.
    std::map<std::string, std::string> environment;
    bool colour;
    bool tabular;
  };
  // Where a flag or variable decides the colour, terminal is set to the opposite of the expected
  // colour, so the terminal's default can't pass the case by itself: OFF runs with true and
  // expects false.
  Case const cases[] = {
      {"pipe by default", {}, false, {}, false, false},
      {"terminal by default", {}, true, {}, true, false},
      {"colour refused on a terminal", {"--benchmark_color=false"}, true, {}, false, false},
      {"colour asked into a pipe", {"--benchmark_color=true"}, false, {}, true, false},
      {"auto into a pipe", {"--benchmark_color=auto"}, false, {}, false, false},
      {"the last flag wins", {"--benchmark_color=false", "--benchmark_color=yes"}, false, {}, true, false},
      {"no, off, 0, f and n refuse", {"--benchmark_color=OFF"}, true, {}, false, false},
      {"a single letter refuses", {"--benchmark_color=n"}, true, {}, false, false},
      {"a single sign refuses", {"--benchmark_color=-"}, true, {}, false, false},
      {"any other word asks", {"--benchmark_color=always"}, false, {}, true, false},
      {"another flag of that beginning", {"--benchmark_colorful=true"}, false, {}, false, false},
      {"the environment refuses", {}, true, {{"BENCHMARK_COLOR", "no"}}, false, false},
      {"a flag beats the environment",
       {"--benchmark_color=1"},
       false,
       {{"BENCHMARK_COLOR", "no"}},
       true,
       false},
      {"a bare table flag", {"--benchmark_counters_tabular"}, false, {}, false, true},
      {"a table refused", {"--benchmark_counters_tabular=false"}, false, {}, false, false},
      {"a table from the environment", {}, false, {{"BENCHMARK_COUNTERS_TABULAR", "1"}}, false, true},
  };
  for (Case const& c : cases) {
    // The expectations below are shared by all rows, so a failure needs the name to tell which row
    // it came from.
    SCOPED_TRACE(c.name);
    // Replaces the whole map before the choice is made, so no variable of an earlier row remains.
    environment = c.environment;
    ConsoleChoices const choices = ChooseConsoleOutput(c.arguments, c.terminal, Lookup);
    EXPECT_EQ(choices.colour, c.colour);
    EXPECT_EQ(choices.tabular, c.tabular);
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Bench
