#pragma once

// The console host's own output: time stamps, coloured status lines and the screen clear.
#include <chrono>
#include <string>

// Colour of a status line.
enum StatusKind { StatusWhite = 0, StatusRed = 1, StatusGreen = 2 };

// The local time of tp as "[hh:mm:ss.mmm]".
std::string PrintTimeStamp(std::chrono::system_clock::time_point tp);

// The bytes of one status line: colour, "[tag] ", text, time stamp, newline, then the reset.
std::string FormatSystemMessage(char const* tag, std::string const& text, int kind,
                                std::chrono::system_clock::time_point tp);

// Writes one status line stamped with the current time to standard output, in UTF-8 when
// that is a UTF-8 terminal.
void SystemMessage(char const* tag, std::string const& text, int kind);

// Clears the terminal when standard output is one; writes nothing into a pipe or a file.
void clear();
