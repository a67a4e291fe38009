/*
 * Turns console calls into escape sequences in two layers: small builders return a sequence as a
 * string, and the global functions write such strings to stdout. Since sequences and filled
 * characters share that one stream, the order of the calls is the order on the terminal. The
 * window size takes another way, by a query on a descriptor, and writes nothing.
 */
#include "platform/console/terminalemulation.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace Corvantis::Framework::Kernel::Console {
namespace {

constexpr char Escape = '\x1b';
constexpr _COORD DefaultWindow = {80, 24};

void WriteSequence(std::string const& sequence) {
  std::fwrite(sequence.data(), 1, sequence.size(), stdout);
  std::fflush(stdout);
}

// "0;40m" or "0;30m" with the bright flag and the colour digit put in.
std::string ColourSequence(bool bright, char layer, bool red, bool green, bool blue) {
  std::string sequence = {Escape, '['};
  sequence += bright ? '1' : '0';
  sequence += ';';
  sequence += layer;
  // The bits change places here: blue is the lowest bit of a console attribute but counts 4 in the
  // terminal's digit, and red the reverse. Red and green without blue give 1 + 2 = 3, yellow.
  sequence += static_cast<char>('0' + (red ? 1 : 0) + (green ? 2 : 0) + (blue ? 4 : 0));
  sequence += 'm';
  return sequence;
}

}  // namespace

std::string PositionSequence(_COORD position) {
  // The braces make a string of the two characters; parentheses would pick the constructor taking
  // a count and a character, and give 27 brackets.
  return std::string{Escape, '['} + std::to_string(position.Y) + ";" + std::to_string(position.X) + "H";
}

std::string TextAttributeSequence(std::uint16_t attribute) {
  // For 0x1F the background has only blue, giving "0;44", and the foreground has all colours and
  // the bright bit, giving "1;37". The background must come first, as its leading 0 resets what
  // was set before, the foreground included.
  return ColourSequence(attribute & 0x80, '4', attribute & 0x40, attribute & 0x20, attribute & 0x10) +
         ColourSequence(attribute & 0x08, '3', attribute & 0x04, attribute & 0x02, attribute & 0x01);
}

_COORD WindowSize(int fileDescriptor) {
  winsize size{};
  // A pipe or a file has no window, and some terminals report a size of 0.
  if (ioctl(fileDescriptor, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return DefaultWindow;
  return {static_cast<std::int16_t>(size.ws_col), static_cast<std::int16_t>(size.ws_row)};
}

}  // namespace Corvantis::Framework::Kernel::Console

using namespace Corvantis::Framework::Kernel;

void* GetStdHandle(std::uint32_t standardHandle) {
  return standardHandle == STD_INPUT_HANDLE ? static_cast<void*>(stdin) : static_cast<void*>(stdout);
}

int GetConsoleScreenBufferInfo(void*, _CONSOLE_SCREEN_BUFFER_INFO* info) {
  if (!info) return 0;
  _COORD const size = Console::WindowSize(STDOUT_FILENO);
  info->dwSize = size;
  info->dwCursorPosition = {0, 0};
  // Right and Bottom are the last cells inside the window, not one past it: 80 by 24 gives 79 and
  // 23.
  info->srWindow = {0, 0, static_cast<std::int16_t>(size.X - 1), static_cast<std::int16_t>(size.Y - 1)};
  info->dwMaximumWindowSize = size;
  return 1;
}

int FillConsoleOutputCharacterA(void*, char character, std::uint32_t length, _COORD position,
                                std::uint32_t* written) {
  std::uint32_t count = 0;
  Console::WriteSequence(Console::PositionSequence(position));
  for (std::uint32_t i = 0; i < length; ++i)
    if (std::fputc(static_cast<unsigned char>(character), stdout) != EOF) ++count;
  std::fflush(stdout);
  if (written) *written = count;
  // With length 0 nothing is written after the position, and 0 == 0 still reports success.
  return count == length ? 1 : 0;
}

int FillConsoleOutputAttribute(void*, std::uint16_t, std::uint32_t length, _COORD position,
                               std::uint32_t* written) {
  Console::WriteSequence(Console::PositionSequence(position));
  Console::WriteSequence("\x1b[0m");
  if (written) *written = length;
  return 1;
}

int SetConsoleCursorPosition(void*, _COORD position) {
  Console::WriteSequence(Console::PositionSequence(position));
  return 1;
}

int SetConsoleTextAttribute(void*, std::uint16_t attribute) {
  Console::WriteSequence(Console::TextAttributeSequence(attribute));
  return 1;
}
