#pragma once

// The bytes of the console module's output forms: time stamps, header lines padded to their
// time-stamp column, progress bars of 70 cells with their value or percentage, and the marks
// that close action lines. Texts are byte strings; lengths and columns count bytes.
//
// Threading: pure functions and constants.

#include <chrono>
#include <cstdint>
#include <string>

namespace Corvantis::Framework::Kernel::Console {

namespace Format {
inline constexpr char LineEnd[] = "\n";
// The time stamp of a header starts after this many bytes of its line.
inline constexpr std::size_t HeaderStampColumn = 60;
// The blanks between an action's text and its result mark.
inline constexpr std::size_t ResultIndent = 74;
inline constexpr int BarCells = 70;
inline constexpr char FilledCell = '\xBB';
inline constexpr char EmptyCell = '\xB7';
inline constexpr std::uint16_t BarAttribute = 14;
}  // namespace Format

// The local time of the process's time zone as "[hh:mm:ss.mmm]", milliseconds truncated.
std::string PrintTimeStamp(std::chrono::system_clock::time_point const& time);

// "[" tag "] " message and a line end; with the time stamp, blanks up to the stamp column
// first (a line longer than the column ends and the stamp comes after a full column of blanks
// on the next one).
std::string HeaderLine(std::string const& tag, std::string const& message, bool showTimeStamp,
                       std::chrono::system_clock::time_point const& now);

// The filled cells of a bar at value of maximum (maximum at least 1, value 0 to maximum):
// value * 70 / maximum, truncated, computed without overflow for every such pair.
int ProgressCells(int value, int maximum);

// The bar's 70 cells and a line end; with showValue, a blank and then the value itself
// (valueAbsolute) or the percentage of the filled cells with "%" in between.
std::string ProgressBarLine(int value, int maximum, bool showValue, bool valueAbsolute);

// The mark of an action result (0 success, 1 failure, 2 warning; checked by the caller) and
// the attribute it is written in.
struct ResultMark {
  char const* text;
  std::uint16_t attribute;
};
ResultMark MarkOf(int result);

}  // namespace Corvantis::Framework::Kernel::Console
