#pragma once

// The types of the console functions, in the names, widths and layouts of the Windows
// console API that the modules were written against: standard handle ids, cell coordinates
// and the screen-buffer record. Counts and ids are fixed 32-bit values on every target, so
// the console module and a replacement object of another library agree on them.
//
// Threading: plain values.

#include <cstdint>

// Standard handle ids: unsigned 32-bit values that read as -10, -11 and -12.
inline constexpr std::uint32_t STD_INPUT_HANDLE = static_cast<std::uint32_t>(-10);
inline constexpr std::uint32_t STD_OUTPUT_HANDLE = static_cast<std::uint32_t>(-11);
inline constexpr std::uint32_t STD_ERROR_HANDLE = static_cast<std::uint32_t>(-12);

// A cell of the screen: column X and row Y. Passed by value; both sides of an interface use
// this structure, never an integer packed by hand.
struct _COORD {
  std::int16_t X;
  std::int16_t Y;
};

struct _SMALL_RECT {
  std::int16_t Left;
  std::int16_t Top;
  std::int16_t Right;
  std::int16_t Bottom;
};

struct _CONSOLE_SCREEN_BUFFER_INFO {
  _COORD dwSize;  // columns, rows
  _COORD dwCursorPosition;
  std::uint16_t wAttributes;
  _SMALL_RECT srWindow;
  _COORD dwMaximumWindowSize;
};
