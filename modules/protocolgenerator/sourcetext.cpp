/*
 * Cuts documentation text into comment lines and writes them to the script. CommentLines does the
 * cutting and sends each line through Closed; WriteComment, WriteWithComment and CommentText build
 * on its result, so they treat line ends and trailing backslashes alike. DescriptionAsUtf8 stands
 * apart: it settles the encoding of a text, and no other function here calls it.
 */
#include "modules/protocolgenerator/sourcetext.h"

#include "kernel/core/codepage.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

// The line as it may end a comment line of the header.
std::string Closed(std::string line) {
  std::size_t end = line.size();
  while (end > 0 && IsBlank(line[end - 1])) --end;
  if (end > 0 && line[end - 1] == '\\') {
    line.resize(end);
    line += '.';
  }
  return line;
}

}  // namespace

std::string DescriptionAsUtf8(std::string text) {
  if (CodePage::IsUtf8(text)) return text;
  return CodePage::Cp1251ToUtf8(text);
}

std::vector<std::string> CommentLines(std::string const& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char const c = text[i];
    if (c != '\n' && c != '\r') {
      line += c;
      continue;
    }
    // Steps over the second half of a pair, so "a\r\nb" gives two lines and not an empty third
    // between them.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back(Closed(std::move(line)));
    // A moved-from string has no specified content, so it is emptied before it collects the next
    // line.
    line.clear();
  }
  // Runs even when nothing was collected, so the result has at least one line, which the calls of
  // front() below rely on; "a\n" gives "a" and "".
  lines.push_back(Closed(std::move(line)));
  return lines;
}

void WriteComment(HeaderScript& script, std::string const& prefix, std::string const& text) {
  for (std::string const& line : CommentLines(text)) script.WriteLine(prefix + line);
}

void WriteWithComment(HeaderScript& script, std::string const& line, std::string const& marker,
                      std::string const& text) {
  if (text.empty()) {
    script.WriteLine(line);
    return;
  }
  std::vector<std::string> const lines = CommentLines(text);
  script.WriteLine(line + marker + lines.front());
  // The marker must hold something other than blanks, or substr throws: " // " gives "// ".
  std::string const continued = marker.substr(marker.find_first_not_of(' '));
  for (std::size_t i = 1; i < lines.size(); ++i) script.WriteLine(continued + lines[i]);
}

std::string CommentText(std::string const& text, std::string const& separator) {
  std::vector<std::string> const lines = CommentLines(text);
  std::string joined = lines.front();
  for (std::size_t i = 1; i < lines.size(); ++i) joined += separator + lines[i];
  return joined;
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
