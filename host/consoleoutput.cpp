#include "host/consoleoutput.h"

#include <unistd.h>

#include <cstdio>

#include "kernel/core/datetimeutils.h"
#include "kernel/core/terminaltext.h"

std::string PrintTimeStamp(std::chrono::system_clock::time_point tp) {
  return Corvantis::Framework::Kernel::TimeStampText(tp);
}

std::string FormatSystemMessage(char const* tag, std::string const& text, int kind,
                                std::chrono::system_clock::time_point tp) {
  std::string line;
  switch (kind) {
    case StatusWhite:
      line = "\x1b[1;37m";
      break;
    case StatusRed:
      line = "\x1b[1;31m";
      break;
    case StatusGreen:
      line = "\x1b[1;32m";
      break;
    default:
      break;
  }
  line += '[';
  line += tag;
  line += "] ";
  line += text;
  line += PrintTimeStamp(tp);
  line += '\n';
  return line;
}

void SystemMessage(char const* tag, std::string const& text, int kind) {
  // A person at a UTF-8 terminal reads the Windows-1251 texts converted; a pipe or a file
  // gets the bytes themselves.
  std::string const line = Corvantis::Framework::Kernel::TerminalText::ForStream(
      stdout, FormatSystemMessage(tag, text, kind, std::chrono::system_clock::now()));
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  // The reset follows the newline, so it opens the next line of output.
  std::fputs("\x1b[0m", stdout);
  std::fflush(stdout);
}

void clear() {
  // Home, erase the screen, erase the scroll-back: what a terminal's clear command writes,
  // without starting a shell to run one.
  if (isatty(STDOUT_FILENO)) {
    std::fputs("\x1b[H\x1b[2J\x1b[3J", stdout);
    std::fflush(stdout);
  }
}
