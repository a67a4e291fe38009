// The console functions on a terminal: the bytes each one writes to standard output, read
// back through a pipe, and the window size on a pipe and on a pseudo-terminal.
#include "platform/console/terminalemulation.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console/platformapi.h"
#include "platform/console/tests/stdoutcapture.h"

namespace Corvantis::Framework::Kernel::Console {
namespace {

using Testing::StdoutCapture;

// Covers each foreground colour but black alone, the bright bit with and without a colour, and
// mixed backgrounds. In each case the background sequence is expected even when its bits are all
// clear.
TEST(TextAttributeSequence, GivesBackgroundThenForeground) {
  struct {
    std::uint16_t attribute;
    char const* bytes;
  } const cases[] = {
      {1, "\x1b[0;40m\x1b[0;34m"},      {2, "\x1b[0;40m\x1b[0;32m"},      {3, "\x1b[0;40m\x1b[0;36m"},
      {4, "\x1b[0;40m\x1b[0;31m"},      {5, "\x1b[0;40m\x1b[0;35m"},      {6, "\x1b[0;40m\x1b[0;33m"},
      {7, "\x1b[0;40m\x1b[0;37m"},      {8, "\x1b[0;40m\x1b[1;30m"},      {9, "\x1b[0;40m\x1b[1;34m"},
      {10, "\x1b[0;40m\x1b[1;32m"},     {11, "\x1b[0;40m\x1b[1;36m"},     {12, "\x1b[0;40m\x1b[1;31m"},
      {13, "\x1b[0;40m\x1b[1;35m"},     {14, "\x1b[0;40m\x1b[1;33m"},     {15, "\x1b[0;40m\x1b[1;37m"},
      {0x1F, "\x1b[0;44m\x1b[1;37m"},                                      // white on blue
      {0xF0, "\x1b[1;47m\x1b[0;30m"},                                      // black on bright white
      {0x4E, "\x1b[0;41m\x1b[1;33m"},   {0x0107, "\x1b[0;40m\x1b[0;37m"},  // bits above 0xFF change nothing
      {0xFF00, "\x1b[0;40m\x1b[0;30m"},
  };
  // The attribute is streamed into the failure message, so that a failing row of the table can be
  // told from the others.
  for (auto const& c : cases) EXPECT_EQ(TextAttributeSequence(c.attribute), c.bytes) << c.attribute;
}

// The coordinates are given as column, row and come out the other way round. Negative values and
// the ends of the 16-bit range show that nothing is clamped or shifted.
TEST(PositionSequence, WritesRowThenColumnUnchanged) {
  EXPECT_EQ(PositionSequence({5, 2}), "\x1b[2;5H");
  EXPECT_EQ(PositionSequence({-1, 0}), "\x1b[0;-1H");
  EXPECT_EQ(PositionSequence({0, 0}), "\x1b[0;0H");
  EXPECT_EQ(PositionSequence({32767, -32768}), "\x1b[-32768;32767H");
}

// The functions write into the one stdout buffer, so their sequences and text written to
// stdout in between keep their order, and each sequence is flushed at once.
TEST(TerminalEmulation, WritesItsSequencesInOrderWithTheText) {
  // Starts at 99 so that the 0 expected later proves that the call stored a count, even though it
  // had no characters to write.
  std::uint32_t noneWritten = 99;
  std::uint32_t threeWritten = 0;
  std::uint32_t attributeCells = 0;
  // Results are kept here and checked after the capture ends, since a failing expectation would
  // print into the captured bytes.
  int results[5];
  StdoutCapture capture;
  std::fputs("a", stdout);
  results[0] = SetConsoleTextAttribute(nullptr, 7);
  std::fputs("b", stdout);
  // A fill of length 0 still moves the cursor, so its position sequence is part of the expected
  // bytes.
  results[1] = FillConsoleOutputCharacterA(nullptr, 'x', 0, {1, 1}, &noneWritten);
  results[2] = FillConsoleOutputCharacterA(nullptr, '#', 3, {0, 4}, &threeWritten);
  // The attribute 0x4E must leave no trace in the output: only the position and a reset are
  // expected.
  results[3] = FillConsoleOutputAttribute(nullptr, 0x4E, 3, {2, 3}, &attributeCells);
  results[4] = SetConsoleCursorPosition(nullptr, {5, 2});
  ClearConsoleScreen(nullptr);
  std::fputs("c", stdout);
  std::string const bytes = capture.Finish();

  // Each plain letter marks a place between calls: "b" must stand after the colour and before the
  // first position. The position {0, 4} appears as row 4, column 0.
  EXPECT_EQ(bytes,
            "a\x1b[0;40m\x1b[0;37m"
            "b\x1b[1;1H"
            "\x1b[4;0H###"
            "\x1b[3;2H\x1b[0m"
            "\x1b[2;5H"
            "\x1b[2J"
            "c");
  for (int result : results) EXPECT_EQ(result, 1);
  EXPECT_EQ(noneWritten, 0u);
  EXPECT_EQ(threeWritten, 3u);
  EXPECT_EQ(attributeCells, 3u);
}

TEST(TerminalEmulation, GivesTheStandardStreamsAsHandles) {
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), static_cast<void*>(stdout));
  EXPECT_EQ(GetStdHandle(STD_ERROR_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE));
  EXPECT_EQ(GetStdHandle(STD_INPUT_HANDLE), static_cast<void*>(stdin));
  // An id that is none of the three standard ones falls through to output.
  EXPECT_EQ(GetStdHandle(12345), static_cast<void*>(stdout));
}

_CONSOLE_SCREEN_BUFFER_INFO Untouched() {
  _CONSOLE_SCREEN_BUFFER_INFO info;
  // Fills the record with a known pattern, so that a field the function sets can be told from one
  // it leaves alone. Two bytes of 0x5A read as 0x5A5A in wAttributes, whatever the byte order.
  std::memset(&info, 0x5A, sizeof info);
  return info;
}

// Checks every field of a record that began as Untouched(): the sizes against the arguments, the
// attributes against the fill pattern.
void ExpectWindow(_CONSOLE_SCREEN_BUFFER_INFO const& info, std::int16_t columns, std::int16_t rows) {
  EXPECT_EQ(info.dwSize.X, columns);
  EXPECT_EQ(info.dwSize.Y, rows);
  EXPECT_EQ(info.dwCursorPosition.X, 0);
  EXPECT_EQ(info.dwCursorPosition.Y, 0);
  EXPECT_EQ(info.srWindow.Left, 0);
  EXPECT_EQ(info.srWindow.Top, 0);
  EXPECT_EQ(info.srWindow.Right, columns - 1);
  EXPECT_EQ(info.srWindow.Bottom, rows - 1);
  EXPECT_EQ(info.dwMaximumWindowSize.X, columns);
  EXPECT_EQ(info.dwMaximumWindowSize.Y, rows);
  EXPECT_EQ(info.wAttributes, 0x5A5A) << "the attributes are the caller's";
}

// A pipe has no window: the size of a plain terminal, never what the record held before.
TEST(TerminalEmulation, ReportsEightyColumnsWithoutATerminal) {
  _CONSOLE_SCREEN_BUFFER_INFO info = Untouched();
  int result;
  {
    // The inner block ends the capture before the expectations run: its destructor puts standard
    // output back. While it lives, descriptor 1 is a pipe, so the window query fails and the
    // default size is used.
    StdoutCapture capture;
    result = GetConsoleScreenBufferInfo(nullptr, &info);
  }
  EXPECT_EQ(result, 1);
  ExpectWindow(info, 80, 24);
  EXPECT_EQ(GetConsoleScreenBufferInfo(nullptr, nullptr), 0);
}

// Standard output on a pseudo-terminal whose window is 132 by 43.
TEST(TerminalEmulation, ReportsTheTerminalsWindow) {
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test process.
  int const master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  // The other end can be opened only after access to it has been granted and it has been unlocked,
  // in this order.
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int const terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  winsize size{};
  size.ws_col = 132;
  size.ws_row = 43;
  // Both ends share one window size, so what is set on the master is what the query on the
  // terminal end reads.
  ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);

  _CONSOLE_SCREEN_BUFFER_INFO info = Untouched();
  // Text still buffered must go out to the real standard output before descriptor 1 is pointed at
  // the pseudo-terminal.
  std::fflush(stdout);
  int const saved = dup(STDOUT_FILENO);
  dup2(terminal, STDOUT_FILENO);
  int const result = GetConsoleScreenBufferInfo(nullptr, &info);
  // Standard output is put back before the first expectation on the result, so that a failure is
  // reported where the test's output goes.
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(terminal);
  close(master);

  EXPECT_EQ(result, 1);
  ExpectWindow(info, 132, 43);
}

TEST(ConsolePlatformApi, DefaultObjectWritesThroughTheEmulation) {
  ASSERT_NE(static_cast<IPlatformApi*>(Platform), nullptr);
  // Holds a reference of its own, so the object stays alive through the calls below even if the
  // holder is given another.
  SmartPointer<IPlatformApi> api = Platform.Get();
  EXPECT_EQ(api->GetStdHandle(STD_INPUT_HANDLE), static_cast<void*>(stdin));
  int result;
  StdoutCapture capture;
  // The attribute 10 is 8 + 2, bright and green: the foreground becomes "1;32" while the
  // background stays "0;40".
  result = api->SetConsoleTextAttribute(api->GetStdHandle(STD_OUTPUT_HANDLE), 10);
  std::string const bytes = capture.Finish();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(bytes, "\x1b[0;40m\x1b[1;32m");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Console
