#pragma once

// The example commands of README.md as a user types them: the indented code lines that run the
// console host, each with its program and arguments in words.
//
// Threading: plain functions over values.

#include <string>
#include <vector>

namespace ReadmeCommands {

// The name of the console host program; a command runs it by this name, or by
// build/<preset>/bin/ and this name.
inline constexpr char ConsoleHost[] = "Corvantis.Framework.Kernel.ConsoleHost";

struct Command {
  int line = 0;                    // in README.md, from 1
  std::string text;                // as the README writes it
  std::vector<std::string> words;  // the program first; optional parts in [brackets] left out
  bool isTemplate = false;         // it holds a <placeholder> for the user to fill in
};

// Every console-host command of the text's indented code lines. A line of several commands
// joined by "&&" gives the ones among them that run the console host.
std::vector<Command> FindCommands(std::string const& markdown);

}  // namespace ReadmeCommands
