#pragma once

// The date and time forms of the date-time module and the computations behind its requests.
// A date travels as three bytes of packed binary-coded decimal, year YY, month MM and day DD
// (the module's names spell it "BSD"), or as the six-digit text YYMMDD; a time of day as the
// bytes HH MM SS or the text HHMMSS. In checks and comparisons YY 00 to 49 stands for 2000 to
// 2049 and 50 to 99 for 1950 to 1999; in results the year is the calendar year minus 2000, and
// a result outside 2000 to 2099 is no result (std::nullopt).
//
// Threading: pure functions of their arguments and of the process's local time zone (the one
// the C library's local-time functions use); every breakdown of a time is written into the
// caller's own structure, so they are safe on any thread.

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::DateTime {

using Bytes = std::vector<unsigned char>;

// The Relation values: always the first value against the second.
enum class Order { Earlier = 1, Later = 2, Equal = 3 };

// Packed BCD byte n for n from 0 to 99.
extern unsigned char const ByteToBCD[100];

int ConvertByteToInt(unsigned char bcd);
int ConvertCharToInt(char tens, char units);
// Whether the byte is packed BCD: both nibbles 0 to 9.
bool IsBcdByte(unsigned char byte);
// Month 1 to 12, a day that the month has; February 29 only in leap years.
bool IsDateValid(int yy, int mm, int dd);

// Three valid BCD bytes that make a valid date.
bool CheckBSDFormat(Bytes const& date);
// Three valid BCD bytes with hours up to 23, minutes and seconds up to 59.
bool CheckBSDTimeFormat(Bytes const& time);
// Exactly six decimal digits that make a valid date.
bool CheckStringFormat(std::string const& date);

Order CompareDate(int y1, int m1, int d1, int y2, int m2, int d2);
Order CompareTime(int h1, int m1, int s1, int h2, int m2, int s2);
Order CompareYearMonth(int y1, int m1, int y2, int m2);

// The packed BCD bytes of three values from 0 to 99; nullopt when one lies outside.
std::optional<Bytes> GenerateBsdDate(int a, int b, int c);
// Two decimal digits per value, for values from 0 to 99.
std::string GenerateStringDate(int a, int b, int c);

// The UTC breakdown of *time into *out; without a time every field from seconds to the day of
// the year is -1 and the result is -1, else 0.
int gmtime_s(std::tm* out, std::time_t const* time);

// A local date moved to a valid one, as the C library's mktime folds days beyond a month's
// end; only the date of the result is meant (the time of day is set to noon, so that a change
// of daylight saving time between the two days cannot move the date).
std::tm generate_date(std::tm local);

// The five values of GetNowAnswer and GetShiftAnswer.
struct Moment {
  Bytes dateBSD;
  std::string dateString;
  std::string milliSecond;
  Bytes timeBSD;
  std::string timeString;
};

// The local date of now, moved by dayShift days (-1, 0 or 1), with the local time of day and
// the milliseconds of now itself. Nullopt for a date outside 2000 to 2099.
std::optional<Moment> MomentOf(std::chrono::system_clock::time_point now, int dayShift);

// Today's local YY (year minus 2000), MM and DD.
struct Today {
  int yy;
  int mm;
  int dd;
};
Today TodayOf(std::chrono::system_clock::time_point now);

// The offset of local time from UTC at now, daylight saving time included: a sign byte (0 when
// local time is UTC or ahead of it, 1 when behind), then BCD hours and minutes.
Bytes UtcOffsetOf(std::chrono::system_clock::time_point now);

// The UTC date and time of a valid local BCD date (read as 2000 + YY) and time, daylight saving
// time as the zone has it on that date. Nullopt when the time cannot be converted or the UTC
// date lies outside 2000 to 2099.
struct UtcMoment {
  Bytes date;
  Bytes time;
};
std::optional<UtcMoment> LocalToUtc(Bytes const& localDate, Bytes const& localTime);

}  // namespace Corvantis::Framework::Kernel::DateTime
