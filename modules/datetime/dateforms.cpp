/*
 * Converts dates and times between three-byte BCD form, six-digit text and the C library's
 * std::tm, and checks and compares them. MomentOf and LocalToUtc let the C library break a time
 * down and pass the parts through GenerateBsdDate, which refuses values outside 0 to 99; years are
 * counted from 2000 there. The digit and byte conversions do not check their input, so the format
 * checks belong before them. The only shared table is constant, but local time depends on the time
 * zone of the process.
 */
#include "modules/datetime/dateforms.h"

#include <cstdio>

#include "modulebase/crtreplacements.h"

namespace Corvantis::Framework::Kernel::DateTime {

namespace {

Order Compare(long first, long second) {
  if (second < first) return Order::Later;
  if (second == first) return Order::Equal;
  return Order::Earlier;
}

// Two-digit years: 00 to 49 count from 2000, 50 to 99 from 1900.
long CenturyKey(int yy) {
  // Subtracting 100 keeps the order across the century: 99 becomes -1 and so sorts before 00, and
  // 50 becomes -50, the earliest.
  return yy < 50 ? yy : yy - 100;
}

bool InRange(int value) {
  return value >= 0 && value <= 99;
}

bool ThreeBcdBytes(Bytes const& bytes) {
  return bytes.size() == 3 && IsBcdByte(bytes[0]) && IsBcdByte(bytes[1]) && IsBcdByte(bytes[2]);
}

// Date and time are separate breakdowns because the date may have been shifted by days. Years
// outside 2000 to 2099 give nullopt, and as this is settled first, the text forms get only values
// from 0 to 99.
std::optional<Moment> MomentFromBreakdowns(std::tm const& date, std::tm const& time, long milliseconds) {
  auto dateBSD = GenerateBsdDate(date.tm_year + 1900 - 2000, date.tm_mon + 1, date.tm_mday);
  auto timeBSD = GenerateBsdDate(time.tm_hour, time.tm_min, time.tm_sec);
  if (!dateBSD || !timeBSD) return std::nullopt;
  char ms[24];  // room for any long, though milliseconds lie in 0..999
  std::snprintf(ms, sizeof ms, "%03ld", milliseconds);
  return Moment{*dateBSD, GenerateStringDate(date.tm_year + 1900 - 2000, date.tm_mon + 1, date.tm_mday), ms,
                *timeBSD, GenerateStringDate(time.tm_hour, time.tm_min, time.tm_sec)};
}

}  // namespace

// Row t holds t * 16 plus the unit, so entry 47 is 4 * 16 + 7 = 0x47. Valid indexes are 0 to 99.
unsigned char const ByteToBCD[100] = {
#define CORVANTIS_BCD_ROW(t)                                                                      \
  t * 16 + 0, t * 16 + 1, t * 16 + 2, t * 16 + 3, t * 16 + 4, t * 16 + 5, t * 16 + 6, t * 16 + 7, \
      t * 16 + 8, t * 16 + 9
    CORVANTIS_BCD_ROW(0), CORVANTIS_BCD_ROW(1), CORVANTIS_BCD_ROW(2), CORVANTIS_BCD_ROW(3),
    CORVANTIS_BCD_ROW(4), CORVANTIS_BCD_ROW(5), CORVANTIS_BCD_ROW(6), CORVANTIS_BCD_ROW(7),
    CORVANTIS_BCD_ROW(8), CORVANTIS_BCD_ROW(9),
#undef CORVANTIS_BCD_ROW
};

// 0x47 gives 4 * 10 + 7 = 47. A byte that is not BCD gives a number all the same, so IsBcdByte has
// to be asked first.
int ConvertByteToInt(unsigned char bcd) {
  return (bcd >> 4) * 10 + (bcd & 0x0F);
}

int ConvertCharToInt(char tens, char units) {
  return (tens - '0') * 10 + (units - '0');
}

bool IsBcdByte(unsigned char byte) {
  // With the low digit at most 9, the limit 0x99 holds the high digit to 9 as well: 0xA0 fails the
  // second test, 0x9A the first.
  return (byte & 0x0F) <= 9 && byte <= 0x99;
}

bool IsDateValid(int yy, int mm, int dd) {
  if (mm < 1 || mm > 12 || dd < 1 || dd > 31) return false;
  if (dd == 31 && (mm == 2 || mm == 4 || mm == 6 || mm == 9 || mm == 11)) return false;
  if (mm != 2 || dd <= 28) return true;
  if (dd > 29) return false;
  // Only 29 February gets this far. 00 stands for 2000, a leap year by the rule of 400.
  int const year = yy <= 49 ? 2000 + yy : 1900 + yy;
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool CheckBSDFormat(Bytes const& date) {
  // The size and digit check stands first, as it guards the indexing and conversion after it.
  return ThreeBcdBytes(date) &&
         IsDateValid(ConvertByteToInt(date[0]), ConvertByteToInt(date[1]), ConvertByteToInt(date[2]));
}

bool CheckBSDTimeFormat(Bytes const& time) {
  return ThreeBcdBytes(time) && ConvertByteToInt(time[0]) <= 23 && ConvertByteToInt(time[1]) <= 59 &&
         ConvertByteToInt(time[2]) <= 59;
}

bool CheckStringFormat(std::string const& date) {
  if (date.size() != 6) return false;
  for (char c : date)
    if (c < '0' || c > '9') return false;
  return IsDateValid(ConvertCharToInt(date[0], date[1]), ConvertCharToInt(date[2], date[3]),
                     ConvertCharToInt(date[4], date[5]));
}

Order CompareDate(int y1, int m1, int d1, int y2, int m2, int d2) {
  // Month and day of a valid date stay below 10000 together, so they cannot outweigh a year:
  // 991231 compares as -8769 and 000101 as 101.
  return Compare(CenturyKey(y1) * 10000 + m1 * 100 + d1, CenturyKey(y2) * 10000 + m2 * 100 + d2);
}

Order CompareTime(int h1, int m1, int s1, int h2, int m2, int s2) {
  return Compare(h1 * 3600L + m1 * 60 + s1, h2 * 3600L + m2 * 60 + s2);
}

Order CompareYearMonth(int y1, int m1, int y2, int m2) {
  return Compare(CenturyKey(y1) * 100 + m1, CenturyKey(y2) * 100 + m2);
}

std::optional<Bytes> GenerateBsdDate(int a, int b, int c) {
  // The table has entries for 0 to 99 only; anything else has no two-digit form.
  if (!InRange(a) || !InRange(b) || !InRange(c)) return std::nullopt;
  return Bytes{ByteToBCD[a], ByteToBCD[b], ByteToBCD[c]};
}

std::string GenerateStringDate(int a, int b, int c) {
  std::string text;
  for (int value : {a, b, c}) {
    text.push_back(static_cast<char>('0' + value / 10));
    text.push_back(static_cast<char>('0' + value % 10));
  }
  return text;
}

// Returns 0 on success and -1 otherwise, with the date and time fields set to -1 as a mark
// whenever out is not null.
int gmtime_s(std::tm* out, std::time_t const* time) {
  if (!out) return -1;
  if (!time || !gmtime_r(time, out)) {
    out->tm_sec = out->tm_min = out->tm_hour = out->tm_mday = out->tm_mon = out->tm_year = out->tm_wday =
        out->tm_yday = -1;
    return -1;
  }
  return 0;
}

std::tm generate_date(std::tm local) {
  // Noon keeps a daylight saving change from moving the result into a neighbouring day. mktime
  // folds a day outside the month, so 32 January becomes 1 February. Callers can use only the date
  // of the result, since the original time is gone.
  local.tm_hour = 12;
  local.tm_min = local.tm_sec = 0;
  local.tm_isdst = -1;
  std::time_t const folded = std::mktime(&local);
  std::tm result = local;
  localtime_s(&result, &folded);
  return result;
}

std::optional<Moment> MomentOf(std::chrono::system_clock::time_point now, int dayShift) {
  auto const sinceEpoch = now.time_since_epoch();
  // Rounding down keeps the milliseconds in 0 to 999 before 1970 too: -250 ms splits into -1 s and
  // 750 ms.
  auto const seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  long const milliseconds =
      static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count());
  std::time_t const whole = static_cast<std::time_t>(seconds.count());
  std::tm time{};
  if (localtime_s(&time, &whole) != 0) return std::nullopt;
  std::tm date = time;
  if (dayShift != 0) {
    date.tm_mday += dayShift;
    date = generate_date(date);
  }
  return MomentFromBreakdowns(date, time, milliseconds);
}

Today TodayOf(std::chrono::system_clock::time_point now) {
  std::time_t const whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_s(&local, &whole);
  // The year counts from 2000 and is not limited to two digits here: 1999 gives -1.
  return Today{local.tm_year + 1900 - 2000, local.tm_mon + 1, local.tm_mday};
}

Bytes UtcOffsetOf(std::chrono::system_clock::time_point now) {
  std::time_t const whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_s(&local, &whole);
  // The zone's own offset at that moment, daylight saving time included: exact also for
  // zones whose daylight saving time is not one whole hour.
  long const offset = local.tm_gmtoff;
  long const magnitude = offset < 0 ? -offset : offset;
  // An offset of -12600 s gives 3 hours and 210 % 60 = 30 minutes, hence the bytes 01 03 30; the
  // first byte is the sign, 01 for behind UTC.
  int const hours = static_cast<int>(magnitude / 3600);
  int const minutes = static_cast<int>(magnitude / 60 % 60);
  return Bytes{static_cast<unsigned char>(offset < 0 ? 0x01 : 0x00), ByteToBCD[hours % 100],
               ByteToBCD[minutes]};
}

// Both inputs must already hold three valid BCD bytes, since they are indexed and converted
// unchecked.
std::optional<UtcMoment> LocalToUtc(Bytes const& localDate, Bytes const& localTime) {
  std::tm local{};
  local.tm_year = 2000 + ConvertByteToInt(localDate[0]) - 1900;
  local.tm_mon = ConvertByteToInt(localDate[1]) - 1;
  local.tm_mday = ConvertByteToInt(localDate[2]);
  local.tm_hour = ConvertByteToInt(localTime[0]);
  local.tm_min = ConvertByteToInt(localTime[1]);
  local.tm_sec = ConvertByteToInt(localTime[2]);
  // Whether daylight saving time is in force on that date is the zone's to say.
  local.tm_isdst = -1;
  std::tm probe = local;
  std::time_t const when = std::mktime(&probe);
  if (when == static_cast<std::time_t>(-1)) return std::nullopt;
  std::tm utc{};
  if (gmtime_s(&utc, &when) != 0) return std::nullopt;
  // The UTC date can differ from the local one: 00:30 at an offset of +1 hour is 23:30 of the day
  // before, so date and time are both taken from the converted value.
  auto date = GenerateBsdDate(utc.tm_year + 1900 - 2000, utc.tm_mon + 1, utc.tm_mday);
  auto time = GenerateBsdDate(utc.tm_hour, utc.tm_min, utc.tm_sec);
  if (!date || !time) return std::nullopt;
  return UtcMoment{*date, *time};
}

}  // namespace Corvantis::Framework::Kernel::DateTime
