#pragma once

// The console functions emulated on a terminal: each writes ANSI escape sequences to the
// process's standard output, through the C stream stdout, and flushes them at once, so
// that they keep their order with the text that the modules write into the same stream.
// The window size comes from the terminal's window-size query.
//
// The functions carry the names and arguments of the Windows console functions, in the
// global namespace; the handle they are given is not used (there is one terminal).
//
// Threading: no locks; each call writes its sequence in one piece.

#include <cstdint>
#include <string>

#include "platform/console/consoletypes.h"

// The C stream stdin for STD_INPUT_HANDLE, stdout for every other id; never the invalid
// handle.
void* GetStdHandle(std::uint32_t standardHandle);

// The window of standard output: dwSize and dwMaximumWindowSize (columns, rows), srWindow
// (0, 0, columns - 1, rows - 1), the cursor at (0, 0). When standard output is no terminal,
// or the terminal reports no size, 80 columns and 24 rows. wAttributes stays as the caller
// had it. 1, or 0 for a null record.
int GetConsoleScreenBufferInfo(void* handle, _CONSOLE_SCREEN_BUFFER_INFO* info);

// The position sequence, then character length times; *written counts the characters that
// reached the stream. 1 when all of them did.
int FillConsoleOutputCharacterA(void* handle, char character, std::uint32_t length, _COORD position,
                                std::uint32_t* written);

// The position sequence, then the reset of every terminal attribute (no cell is recoloured);
// *written becomes length. 1.
int FillConsoleOutputAttribute(void* handle, std::uint16_t attribute, std::uint32_t length, _COORD position,
                               std::uint32_t* written);

// The position sequence. 1.
int SetConsoleCursorPosition(void* handle, _COORD position);

// The background sequence, then the foreground sequence of the attribute. 1.
int SetConsoleTextAttribute(void* handle, std::uint16_t attribute);

namespace Corvantis::Framework::Kernel::Console {

// ESC "[" row ";" column "H", both as signed decimals, written as given (no 0/1-based
// conversion).
std::string PositionSequence(_COORD position);

// ESC "[b;4Bm" then ESC "[f;3Fm": b and f are 1 for the bright bits 0x80 and 0x08, B and F
// the colour digits, red 1, green 2 and blue 4.
std::string TextAttributeSequence(std::uint16_t attribute);

// The columns (X) and rows (Y) of the terminal on the file descriptor, or 80 and 24 when it
// is none or reports no size.
_COORD WindowSize(int fileDescriptor);

}  // namespace Corvantis::Framework::Kernel::Console
