#pragma once

// What the console host and the console module print around and during an application run,
// for tests that run the host as a program and compare what it wrote: the host's own lines,
// byte for byte, to compare whole outputs; and the output as plain lines (colours, time
// stamps and padding gone) to look for single lines in.
//
// Output that went through a pseudo-terminal has every "\n" turned into "\r\n" by the
// terminal; a pipe gets the bytes as the program wrote them. Splitting into lines takes the
// way the output came (LineEnds) rather than dropping every '\r', so that a carriage return
// the program itself wrote still shows.
//
// Threading: free functions and constants without shared state, callable from any thread.

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::Testing::HostOutput {

enum Colour { White, Red, Green };

// One coloured, time-stamped line as the host writes it, with the stamp as "[TS]".
inline std::string Line(Colour colour, char const* tag, std::string const& text) {
  static char const* const sequences[] = {"\x1b[1;37m", "\x1b[1;31m", "\x1b[1;32m"};
  return std::string(sequences[colour]) + "[" + tag + "] " + text + "[TS]\n\x1b[0m";
}

// Time stamps become "[TS]"; anything that only looks like one stays and fails the compare.
inline std::string WithoutTimeStamps(std::string const& text) {
  static std::regex const stamp(R"(\[[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}\])");
  return std::regex_replace(text, stamp, "[TS]");
}

inline std::string const Banner =
    "[CORE] Corvantis.Framework.Kernel : Standard Console Host\n"
    "       Version    : 1.0.2\n"
    "       Generation : 1\n"
    "\n\n";
inline std::string const Loading = Line(White, "HOST", "Loading core..");
inline std::string const Starting = Line(White, "HOST", "Starting application..");
inline std::string const Started = Line(Green, "HOST", "Application started successfully.");
inline std::string const Unloading = Line(White, "HOST", "Unloading core..");

inline std::string Exit(int code) {
  return Line(code == 0 ? Green : Red, "HOST", "Exit with code " + std::to_string(code));
}

// What the console module writes for an application: its colour sequences, and an action
// line closed with its mark.
namespace ConsoleModule {

inline std::string const Normal = "\x1b[0;40m\x1b[0;37m";
inline std::string const BrightWhite = "\x1b[0;40m\x1b[1;37m";
inline std::string const BrightGreen = "\x1b[0;40m\x1b[1;32m";
inline std::string const BrightRed = "\x1b[0;40m\x1b[1;31m";

// The action text, the padding before its mark, and the mark: " OK " in green when it
// passed, "FAIL" in red otherwise.
inline std::string Action(std::string const& text, bool passed) {
  return text + std::string(74, ' ') + "[" + (passed ? BrightGreen + " OK " : BrightRed + "FAIL") + Normal +
         "]\n";
}

}  // namespace ConsoleModule

// How the lines of an output end: as the program wrote them (a pipe), or with the "\r" that
// a pseudo-terminal puts before every "\n".
enum class LineEnds { AsWritten, FromTerminal };

// The lines of out, without their "\n" (and, FromTerminal, the terminal's "\r"). Text after
// the last "\n" is a line of its own; the "\n" that ends the output adds no empty line.
inline std::vector<std::string> Split(std::string const& out, LineEnds ends = LineEnds::AsWritten) {
  std::vector<std::string> lines;
  std::istringstream text(out);
  for (std::string line; std::getline(text, line);) {
    if (ends == LineEnds::FromTerminal && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The text without the colour sequences of the host and the console module.
inline std::string WithoutColours(std::string const& text) {
  static std::regex const colour("\x1b\\[[0-9;]*m");
  return std::regex_replace(text, colour, "");
}

// A time stamp at the end of a line, with the blanks that pad the line to the stamp's column.
inline std::regex const& EndStamp() {
  static std::regex const stamp(R"( *\[[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}\]$)");
  return stamp;
}

inline bool EndsWithTimeStamp(std::string const& line) {
  return std::regex_search(line, EndStamp());
}

// One line without the time stamp at its end, its padding and trailing blanks.
inline std::string Plain(std::string const& line) {
  std::string plain = std::regex_replace(line, EndStamp(), "");
  while (!plain.empty() && plain.back() == ' ') plain.pop_back();
  return plain;
}

// The output as plain lines: without colours, the stamps at line ends and trailing blanks.
inline std::vector<std::string> PlainLines(std::string const& out, LineEnds ends = LineEnds::AsWritten) {
  std::vector<std::string> lines = Split(WithoutColours(out), ends);
  for (std::string& line : lines) line = Plain(line);
  return lines;
}

// The lines as a failure message shows them: each on a line of its own behind "  |", so that
// blank lines and trailing blanks can be seen.
inline std::string Show(std::vector<std::string> const& lines) {
  std::string text;
  for (std::string const& line : lines) text += "  |" + line + "\n";
  return text;
}

}  // namespace Corvantis::Framework::Kernel::Testing::HostOutput
