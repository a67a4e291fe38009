/*
 * Turns time points and broken-down times into text. TimePointToString converts to local time and
 * hands the result to ReplaceDate, which copies the pattern's plain stretches and, for each run of
 * a placeholder letter, lets LongestPlaceholder choose how many letters to consume and Placeholder
 * write the field. Names come from constant tables through range-checked lookups. TimeStampText
 * uses no pattern and prints a fixed layout.
 */
#include "kernel/core/datetimeutils.h"

#include <cstdio>
#include <stdexcept>

#include "kernel/core/codepage.h"

namespace Corvantis::Framework::Kernel {

namespace {

// The names are written as u8 literals so that they stay UTF-8 whatever code page the
// ordinary literals of this build use.
struct DayName {
  char8_t const* shortName;
  char8_t const* fullName;
};

// Order matters: DayEntry takes day number minus one as the index.
constexpr DayName Days[] = {
    {u8"Пн", u8"Понедельник"}, {u8"Вт", u8"Вторник"}, {u8"Ср", u8"Среда"},       {u8"Чт", u8"Четверг"},
    {u8"Пт", u8"Пятница"},     {u8"Сб", u8"Суббота"}, {u8"Вс", u8"Воскресенье"},
};

constexpr DayName Months[] = {
    {u8"Янв", u8"Январь"},   {u8"Фев", u8"Февраль"}, {u8"Мар", u8"Март"},   {u8"Апр", u8"Апрель"},
    {u8"Май", u8"Май"},      {u8"Июн", u8"Июнь"},    {u8"Июл", u8"Июль"},   {u8"Авг", u8"Август"},
    {u8"Сен", u8"Сентябрь"}, {u8"Окт", u8"Октябрь"}, {u8"Ноя", u8"Ноябрь"}, {u8"Дек", u8"Декабрь"},
};

// A null entry is how an out-of-range number reaches the public name functions, which turn it into
// an empty text.
DayName const* DayEntry(int day) {
  return day >= 1 && day <= 7 ? &Days[day - 1] : nullptr;
}
DayName const* MonthEntry(int month) {
  return month >= 0 && month <= 11 ? &Months[month] : nullptr;
}

// The C library counts weekdays from Sunday (0); the name tables count from Monday (1).
int DayNumber(int wday) {
  if (wday == 0) return 7;
  // 0 is no day number, so a weekday outside 0..6 ends as an empty name.
  return wday >= 1 && wday <= 6 ? wday : 0;
}

// Two digits with a leading zero; a longer number is never cut.
std::string TwoDigits(long long value) {
  if (value >= 0 && value < 10) return "0" + std::to_string(value);
  return std::to_string(value);
}

// Placeholder lengths each letter knows, longest first.
int LongestPlaceholder(char letter, std::size_t run) {
  static constexpr int UpToFour[] = {4, 3, 2, 1};
  // There is no three-letter year: "yyy" is read as "yy" and then "y".
  static constexpr int YearLengths[] = {4, 2, 1};
  static constexpr int UpToTwo[] = {2, 1};
  // Takes the first length that fits, so the lists must stay in descending order.
  auto pick = [run](auto const& lengths) {
    for (int length : lengths)
      if (static_cast<std::size_t>(length) <= run) return length;
    return 1;
  };
  switch (letter) {
    case 'd':
    case 'D':
    case 'M':
      return pick(UpToFour);
    case 'y':
    case 'Y':
      return pick(YearLengths);
    default:
      return pick(UpToTwo);
  }
}

std::string Placeholder(char letter, int length, tm const& time) {
  // Only a two-letter placeholder pads: minute 7 is "7" for "m" and "07" for "mm".
  auto number = [length](long long value) { return length == 2 ? TwoDigits(value) : std::to_string(value); };
  switch (letter) {
    case 'd':
    case 'D':
      if (length == 4) return FullDay(DayNumber(time.tm_wday));
      if (length == 3) return ShortDay(DayNumber(time.tm_wday));
      return number(time.tm_mday);
    case 'H':
      return number(time.tm_hour);
    case 'h':
      // 13 to 23 become 1 to 11; 0 and 12 stay as they are.
      return number(time.tm_hour >= 13 ? time.tm_hour - 12 : time.tm_hour);
    case 'M':
      if (length == 4) return FullMonth(time.tm_mon);
      if (length == 3) return ShortMonth(time.tm_mon);
      // tm_mon counts from 0. Widening before the addition keeps a huge value from overflowing
      // int.
      return number(static_cast<long long>(time.tm_mon) + 1);
    case 'm':
      return number(time.tm_min);
    case 's':
    case 'S':
      return number(time.tm_sec);
    default:  // y, Y
      if (length == 4) return std::to_string(static_cast<long long>(time.tm_year) + 1900);
      // tm_year counts from 1900, a multiple of 100, so the remainder is the year within the
      // century: 2005 is stored as 105 and gives "05" for "yy".
      return number(time.tm_year % 100);
  }
}

// Keep in step with the switch in Placeholder: a letter added here without a case there would
// print the year.
constexpr char PlaceholderLetters[] = "dDhHmMsSyY";

}  // namespace

std::string ShortDay(int day) {
  auto entry = DayEntry(day);
  return entry ? CodePage::Utf8(entry->shortName) : std::string();
}

std::string FullDay(int day) {
  auto entry = DayEntry(day);
  return entry ? CodePage::Utf8(entry->fullName) : std::string();
}

std::string ShortMonth(int month) {
  auto entry = MonthEntry(month);
  return entry ? CodePage::Utf8(entry->shortName) : std::string();
}

std::string FullMonth(int month) {
  auto entry = MonthEntry(month);
  return entry ? CodePage::Utf8(entry->fullName) : std::string();
}

std::string ReplaceDate(std::string const& pattern, tm const& time) {
  std::string result;
  result.reserve(pattern.size() + 16);
  std::size_t position = 0;
  while (position < pattern.size()) {
    std::size_t found = pattern.find_first_of(PlaceholderLetters, position);
    if (found == std::string::npos) {
      result.append(pattern, position, std::string::npos);
      break;
    }
    result.append(pattern, position, found - position);
    char letter = pattern[found];
    // A run is one letter in one case, so "dD" is two placeholders.
    std::size_t run = 1;
    while (found + run < pattern.size() && pattern[found + run] == letter) ++run;
    int length = LongestPlaceholder(letter, run);
    result += Placeholder(letter, length, time);
    // Advances by the letters consumed, not by the run: "ddddd" writes the full day name, then the
    // fifth "d" is read afresh as the day of the month. Inserted text is not searched again.
    position = found + static_cast<std::size_t>(length);
  }
  return result;
}

std::string TimePointToString(std::chrono::system_clock::time_point const& time, char const* pattern) {
  // Checked first because ReplaceDate takes a std::string, which must not be built from a null
  // pointer.
  if (pattern == nullptr) throw std::logic_error("TimePointToString: null pattern");
  // Whole seconds, truncated toward zero as integer division does.
  auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
  time_t seconds = static_cast<time_t>(nanoseconds / 1000000000LL);
  tm local{};
  // localtime_r gives every call its own broken-down time; localtime would share one.
  localtime_r(&seconds, &local);
  return ReplaceDate(pattern, local);
}

std::string TimeStampText(std::chrono::system_clock::time_point const& time) {
  using namespace std::chrono;
  // floor keeps the fraction in 0..999 ms for instants before the epoch too.
  auto const whole = floor<seconds>(time);
  // For an instant 1.25 s before the epoch, whole is -2 s and millis 750.
  auto const millis = duration_cast<milliseconds>(time - whole).count();
  // Converts whole, not time, so that the seconds printed belong to the same split as the
  // milliseconds.
  std::time_t const seconds = system_clock::to_time_t(whole);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The usual text takes 14 characters and its terminator; snprintf keeps to the buffer's size in
  // any case.
  char text[32];
  std::snprintf(text, sizeof text, "[%02d:%02d:%02d.%03d]", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millis));
  return text;
}

}  // namespace Corvantis::Framework::Kernel
