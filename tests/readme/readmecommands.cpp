#include "tests/readme/readmecommands.h"

#include <regex>
#include <sstream>

namespace ReadmeCommands {

namespace {

// A code line of Markdown: indented by four blanks.
constexpr char CodeIndent[] = "    ";

bool RunsTheConsoleHost(std::string const& program) {
  static std::regex const path(
      R"(((build/)?[A-Za-z0-9_.-]+/bin/)?Corvantis\.Framework\.Kernel\.ConsoleHost)");
  return std::regex_match(program, path);
}

std::string Trimmed(std::string const& text) {
  std::size_t const first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The text without its optional parts: "[-dataset <name>]", innermost first.
std::string WithoutOptionalParts(std::string text) {
  static std::regex const optional(R"( *\[[^\[\]]*\])");
  for (std::string shorter; (shorter = std::regex_replace(text, optional, "")) != text;) text = shorter;
  return text;
}

std::vector<std::string> Words(std::string const& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The one command of part, when it runs the console host, or the folder it moves into, when it
// is a cd; a shell comment behind it is left out.
void Take(std::string const& part, int line, std::string& folder, std::vector<Command>& commands) {
  std::string const text = Trimmed(part.substr(0, part.find(" #")));
  std::vector<std::string> const written = Words(text);
  if (written.size() == 2 && written.front() == "cd") {
    folder = folder.empty() ? written.back() : folder + "/" + written.back();
    return;
  }
  if (written.empty() || !RunsTheConsoleHost(written.front())) return;
  Command command;
  command.line = line;
  command.text = text;
  command.folder = folder;
  std::string const required = WithoutOptionalParts(text);
  command.words = Words(required);
  command.isTemplate = required.find('<') != std::string::npos;
  commands.push_back(command);
}

}  // namespace

std::vector<Command> FindCommands(std::string const& markdown) {
  std::vector<Command> commands;
  std::istringstream in(markdown);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.rfind(CodeIndent, 0) != 0) continue;
    std::string const code = line.substr(sizeof CodeIndent - 1);
    std::string folder;
    for (std::size_t start = 0;;) {
      std::size_t const joint = code.find("&&", start);
      Take(code.substr(start, joint == std::string::npos ? std::string::npos : joint - start), number, folder,
           commands);
      if (joint == std::string::npos) break;
      start = joint + 2;
    }
  }
  return commands;
}

}  // namespace ReadmeCommands
