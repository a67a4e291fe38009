#pragma once

// Local date and time as text, for the patterns that state-machine descriptions write.
// Day and month names are Russian and returned as UTF-8 bytes, unlike the kernel's own
// messages, which are Windows-1251.

#include <chrono>
#include <ctime>
#include <string>

namespace Corvantis::Framework::Kernel {

// Day names by number: 1 Monday .. 7 Sunday; any other number gives an empty text.
std::string ShortDay(int day);
std::string FullDay(int day);

// Month names by the C library's tm_mon: 0 January .. 11 December; any other number gives
// an empty text. Full names are nominative.
std::string ShortMonth(int month);
std::string FullMonth(int month);

// Replaces every placeholder of the pattern (runs of d, D, h, H, m, M, s, S, y, Y) with the
// matching field of the broken-down time. There is no escape: each of those letters is a
// placeholder, also inside words.
std::string ReplaceDate(std::string const& pattern, tm const& time);

// Formats the whole seconds of the time point as local time of the process's time zone.
// Safe to call from any thread. A null pattern throws std::logic_error.
std::string TimePointToString(std::chrono::system_clock::time_point const& time, char const* pattern);

// The local time of the time point to the millisecond, as the console's status and header
// lines end: "[hh:mm:ss.mmm]". Safe to call from any thread.
std::string TimeStampText(std::chrono::system_clock::time_point const& time);

}  // namespace Corvantis::Framework::Kernel
