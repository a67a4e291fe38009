// What the paired reporter's console output looks like, chosen from the command line as Google
// Benchmark's own console reporter chooses it: colour by --benchmark_color ("auto", the
// default, colours only a standard output that is a terminal), the counters as a table by
// --benchmark_counters_tabular (off by default). As in the library, a flag left off the
// command line takes its value from the variable of its name in capitals (BENCHMARK_COLOR),
// the last of a flag given twice wins, and a value is false when it is "0", "f", "n", "false",
// "no" or "off" in any case (a single character must also be a letter or digit).
//
// Threading: plain functions; TerminalShowsColour and ConsoleOutputOptions read the environment
// and standard output.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::Bench {

struct ConsoleChoices {
  bool colour = false;
  bool tabular = false;
};

inline bool IsTrueFlagValue(std::string value) {
  if (value.size() == 1) {
    char const c = value[0];
    return std::isalnum(static_cast<unsigned char>(c)) && std::strchr("0fFnN", c) == nullptr;
  }
  std::transform(value.begin(), value.end(), value.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return value != "false" && value != "no" && value != "off";
}

// The value of the last "--<flag>=<value>" among arguments; "" (which reads as true) for a bare
// "--<flag>" when bareMeansTrue (a Boolean flag).
inline std::optional<std::string> LastFlagValue(std::vector<std::string> const& arguments,
                                                std::string const& flag, bool bareMeansTrue) {
  std::string const name = "--" + flag;
  std::optional<std::string> value;
  for (std::string const& argument : arguments) {
    if (argument.compare(0, name.size(), name) != 0) continue;
    if (argument.size() == name.size() && bareMeansTrue)
      value = "";
    else if (argument.size() > name.size() && argument[name.size()] == '=')
      value = argument.substr(name.size() + 1);
  }
  return value;
}

// arguments: the command line after the program's name; colourTerminal: what "auto" means
// here (TerminalShowsColour()); environment: the value of a variable by its name, null when
// it is not set (std::getenv).
inline ConsoleChoices ChooseConsoleOutput(std::vector<std::string> const& arguments, bool colourTerminal,
                                          char const* (*environment)(char const*)) {
  auto fromEnvironment = [&](char const* name, char const* fallback) {
    char const* value = environment(name);
    return std::string(value ? value : fallback);
  };
  std::string const colour =
      LastFlagValue(arguments, "benchmark_color", false).value_or(fromEnvironment("BENCHMARK_COLOR", "auto"));
  std::string const tabular = LastFlagValue(arguments, "benchmark_counters_tabular", true)
                                  .value_or(fromEnvironment("BENCHMARK_COUNTERS_TABULAR", "false"));
  ConsoleChoices choices;
  choices.colour = colour == "auto" ? colourTerminal : IsTrueFlagValue(colour);
  choices.tabular = IsTrueFlagValue(tabular);
  return choices;
}

// Standard output is a terminal whose TERM is set and is not "dumb".
inline bool TerminalShowsColour() {
  char const* term = std::getenv("TERM");
  return isatty(fileno(stdout)) != 0 && term && *term && std::strcmp(term, "dumb") != 0;
}

// The options of a console reporter for this process and its command line (after the
// program's name, before benchmark::Initialize takes the library's flags out of it).
inline benchmark::ConsoleReporter::OutputOptions ConsoleOutputOptions(
    std::vector<std::string> const& arguments) {
  using Reporter = benchmark::ConsoleReporter;
  ConsoleChoices const choices = ChooseConsoleOutput(
      arguments, TerminalShowsColour(), [](char const* name) -> char const* { return std::getenv(name); });
  int options = Reporter::OO_None;
  if (choices.colour) options |= Reporter::OO_Color;
  if (choices.tabular) options |= Reporter::OO_Tabular;
  return static_cast<Reporter::OutputOptions>(options);
}

inline benchmark::ConsoleReporter::OutputOptions ConsoleOutputOptions(int argc, char** argv) {
  return ConsoleOutputOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

}  // namespace Corvantis::Framework::Kernel::Bench
