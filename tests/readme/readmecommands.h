#pragma once

// The example commands of README.md and docs/*.md as a user types them: the indented code
// lines that run the console host, each with its program and arguments in words and the
// folder it runs from.
//
// Threading: plain functions over values.

#include <string>
#include <vector>

namespace ReadmeCommands {

// The name of the console host program; a command runs it by this name, or by
// build/<preset>/bin/ and this name, or from build/ by <preset>/bin/ and this name.
inline constexpr char ConsoleHost[] = "Corvantis.Framework.Kernel.ConsoleHost";

struct Command {
  std::string file;                // the Markdown file, as the repository names it
  int line = 0;                    // in that file, from 1
  std::string text;                // as the file writes it
  std::vector<std::string> words;  // the program first; optional parts in [brackets] left out
  std::string folder;              // where it runs, from the clone's root: what `cd` gave, or ""
  bool isTemplate = false;         // it holds a <placeholder> for the user to fill in
};

// Every console-host command of the text's indented code lines, their file left empty. A line
// of several commands joined by "&&" gives the ones among them that run the console host; a
// "cd <folder>" among them moves the ones after it into that folder.
std::vector<Command> FindCommands(std::string const& markdown);

}  // namespace ReadmeCommands
