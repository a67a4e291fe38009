/*
 * Checks the date and time computations directly, without a kernel or a bus. Most tests walk a
 * table of cases and name the current one in a trace, so a failure tells its row. Where local time
 * matters, a ScopedTimeZone is set first and LocalInstant then reads a written local time in that
 * zone, which keeps the results free of the machine's own zone and clock.
 */
#include "modules/datetime/dateforms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "modules/datetime/tests/timezone.h"

namespace Corvantis::Framework::Kernel::DateTime {
namespace {

using TimeZoneTesting::LocalInstant;
using TimeZoneTesting::ScopedTimeZone;

// Fixed offsets and rules written as POSIX TZ texts, so that no zone database is needed. The
// sign is POSIX's: "XXX-3" is three hours ahead of UTC.
constexpr char Moscow[] = "MSK-3";
// One hour ahead of UTC in winter and two in summer. M3.5.0 is the last Sunday of March, at 02:00
// by default, and M10.5.0/3 the last Sunday of October at 03:00; in 2016 these are 27 March and 30
// October.
constexpr char Berlin[] = "CET-1CEST,M3.5.0,M10.5.0/3";

// The same bytes go through both checks, since three BCD bytes may be one and not the other: 16 01
// 00 has no day 0 as a date but is 16:01:00 as a time, and 48 02 29 is a leap day but no hour.
TEST(DateForms, BcdDatesTimesAndTextsAreValidOnlyAsCalendarAndClockHaveThem) {
  struct Case {
    char const* name;
    Bytes bytes;
    bool date;
    bool time;
  };
  Case const cases[] = {
      {"2000-02-29, a leap year by 400", {0x00, 0x02, 0x29}, true, true},
      {"1950-02-29", {0x50, 0x02, 0x29}, false, false},
      {"2048-02-29", {0x48, 0x02, 0x29}, true, false},
      {"1952-02-29", {0x52, 0x02, 0x29}, true, false},
      {"2015-02-29", {0x15, 0x02, 0x29}, false, true},
      {"April 31st", {0x16, 0x04, 0x31}, false, true},
      {"month 13", {0x16, 0x13, 0x01}, false, true},
      {"day 0", {0x16, 0x01, 0x00}, false, true},
      {"low nibble above 9", {0x1A, 0x01, 0x01}, false, false},
      {"high nibble above 9", {0x16, 0xA0, 0x01}, false, false},
      {"two bytes", {0x16, 0x01}, false, false},
      {"four bytes", {0x16, 0x01, 0x01, 0x01}, false, false},
      {"last second of the day", {0x23, 0x59, 0x59}, false, true},
      {"hour 24", {0x24, 0x00, 0x00}, false, false},
      {"minute 60", {0x12, 0x60, 0x00}, false, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckBSDFormat(c.bytes), c.date);
    EXPECT_EQ(CheckBSDTimeFormat(c.bytes), c.time);
  }
  struct Text {
    std::string text;
    bool valid;
  };
  // The text with a minus sign matters because a general number parser could take "-2" as a value;
  // each character has to be a digit.
  Text const texts[] = {{"160229", true},  {"150229", false}, {"16022", false}, {"1602290", false},
                        {"16a229", false}, {"16-229", false}, {"991231", true}, {"", false}};
  for (Text const& t : texts) EXPECT_EQ(CheckStringFormat(t.text), t.valid) << t.text;
}

TEST(DateForms, TwoDigitYearsBelowFiftyFollowThoseFromFifty) {
  // By plain numbers 49 comes before 50, but here 49 is 2049 and 50 is 1950, so the first date is
  // the later one.
  EXPECT_EQ(CompareDate(49, 12, 31, 50, 1, 1), Order::Later);
  EXPECT_EQ(CompareDate(50, 1, 1, 49, 12, 31), Order::Earlier);
  EXPECT_EQ(CompareDate(16, 3, 1, 16, 3, 1), Order::Equal);
  EXPECT_EQ(CompareDate(16, 2, 29, 16, 3, 1), Order::Earlier);
  // Year 00 is 2000 and 99 is 1999, so January of the one directly follows December of the other.
  EXPECT_EQ(CompareYearMonth(0, 1, 99, 12), Order::Later);
  EXPECT_EQ(CompareTime(23, 59, 59, 0, 0, 0), Order::Later);
  EXPECT_EQ(CompareTime(0, 0, 1, 0, 0, 1), Order::Equal);
}

struct MomentCase {
  char const* name;
  char const* zone;
  char const* local;  // "YYYY-MM-DD hh:mm:ss" in the zone
  int milliseconds;
  int dayShift;
  char const* date;  // the six-digit date of the answer, or null for no answer
  char const* time;
  char const* ms;
};

TEST(DateForms, NowOneDayBackOrAheadFoldsMonthAndYearEndsInTheLocalZone) {
  MomentCase const cases[] = {
      {"yesterday on 1 March of a leap year", Moscow, "2016-03-01 10:00:00", 7, -1, "160229", "100000",
       "007"},
      {"yesterday on 1 March", Moscow, "2015-03-01 00:00:00", 999, -1, "150228", "000000", "999"},
      {"tomorrow on New Year's Eve", Moscow, "2016-12-31 23:59:59", 0, 1, "170101", "235959", "000"},
      {"today", Moscow, "2016-12-15 16:05:08", 120, 0, "161215", "160508", "120"},
      {"tomorrow the evening before summer time", Berlin, "2016-03-26 23:30:00", 0, 1, "160327", "233000",
       "000"},
      // The breakdown of the 30th says standard time; the 29th still had summer time.
      {"yesterday the evening after winter time", Berlin, "2016-10-30 23:30:00", 0, -1, "161029", "233000",
       "000"},
      {"after 2099", Moscow, "2099-12-31 12:00:00", 0, 1, nullptr, nullptr, nullptr},
      {"before 2000", Moscow, "2000-01-01 12:00:00", 0, -1, nullptr, nullptr, nullptr},
  };
  for (MomentCase const& c : cases) {
    SCOPED_TRACE(c.name);
    // The zone must be in place before LocalInstant reads the case's text, and it lasts to the end
    // of this round of the loop.
    ScopedTimeZone zone(c.zone);
    auto const moment =
        MomentOf(LocalInstant(c.local) + std::chrono::milliseconds(c.milliseconds), c.dayShift);
    // A row without an answer has null texts, so the loop must go on before a std::string is built
    // from them.
    if (!c.date) {
      EXPECT_FALSE(moment);
      continue;
    }
    ASSERT_TRUE(moment);
    EXPECT_EQ(moment->dateString, c.date);
    EXPECT_EQ(moment->timeString, c.time);
    EXPECT_EQ(moment->milliSecond, c.ms);
    // The bytes are the packed BCD of the same digits.
    std::string const digits = std::string(c.date) + c.time;
    Bytes const bcd = {moment->dateBSD[0], moment->dateBSD[1], moment->dateBSD[2],
                       moment->timeBSD[0], moment->timeBSD[1], moment->timeBSD[2]};
    // Digits 2i and 2i+1 make byte i: '2' and '9' give 2 * 16 + 9 = 41, which is 0x29.
    for (size_t i = 0; i < 6; ++i)
      EXPECT_EQ(bcd[i], (digits[2 * i] - '0') * 16 + (digits[2 * i + 1] - '0')) << i;
  }
}

TEST(DateForms, AShiftMovesBySecondsSoItKeepsTheClockOnlyOutsideAChangeOfSummerTime) {
  ScopedTimeZone zone(Berlin);
  // The clocks change a week later, on 27 March, so the days on both sides of this noon have 24
  // hours and the time of day stays.
  auto const noon = LocalInstant("2016-03-20 12:00:00");
  auto const ahead = MomentOf(noon + std::chrono::seconds(86400), 0);
  auto const back = MomentOf(noon - std::chrono::seconds(86400), 0);
  ASSERT_TRUE(ahead && back);
  EXPECT_EQ(ahead->dateString + " " + ahead->timeString, "160321 120000");
  EXPECT_EQ(back->dateString + " " + back->timeString, "160319 120000");
  // Noon on the 26th is 11:00 UTC; 24 hours later it is 11:00 UTC again, but the zone is now two
  // hours ahead and shows 13:00.
  auto const overChange = MomentOf(LocalInstant("2016-03-26 12:00:00") + std::chrono::seconds(86400), 0);
  ASSERT_TRUE(overChange);
  EXPECT_EQ(overChange->dateString + " " + overChange->timeString, "160327 130000");
}

TEST(DateForms, TheOffsetFromUtcIsTheZonesOwnAtThatMoment) {
  struct Case {
    char const* zone;
    char const* local;
    Bytes offset;
  };
  // The sign byte runs against the POSIX sign: EST5 is behind UTC and gives 1, MSK-3 is ahead and
  // gives 0. Hours and minutes carry no sign of their own, so three and a half hours behind is 01
  // 03 30.
  Case const cases[] = {
      {"MSK-3", "2016-12-15 12:00:00", {0x00, 0x03, 0x00}},
      {"EST5", "2016-12-15 12:00:00", {0x01, 0x05, 0x00}},
      {"IST-5:30", "2016-12-15 12:00:00", {0x00, 0x05, 0x30}},
      {"NST3:30", "2016-12-15 12:00:00", {0x01, 0x03, 0x30}},
      {"UTC0", "2016-12-15 12:00:00", {0x00, 0x00, 0x00}},
      {Berlin, "2016-01-15 12:00:00", {0x00, 0x01, 0x00}},
      {Berlin, "2016-07-15 12:00:00", {0x00, 0x02, 0x00}},
      // Summer time of half an hour: eleven hours ahead, not eleven and a half.
      {"LHST-10:30LHDT-11,M10.1.0,M4.1.0", "2016-01-15 12:00:00", {0x00, 0x11, 0x00}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.local);
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(UtcOffsetOf(LocalInstant(c.local)), c.offset);
  }
}

TEST(DateForms, ALocalDateAndTimeGoToUtcWithTheSummerTimeOfThatDate) {
  struct Case {
    char const* name;
    char const* zone;
    Bytes date;
    Bytes time;
    Bytes utcDate;  // empty: no answer
    Bytes utcTime;
  };
  // Expected values follow from the offset: 22:30 on 31 December in a zone five hours behind is
  // 03:30 UTC on 1 January. In the last row 0x99 means 2099, not 1999 as in comparisons, so 22:00
  // plus five hours leaves the range at its upper end.
  Case const cases[] = {
      {"three hours ahead",
       Moscow,
       {0x16, 0x12, 0x15},
       {0x12, 0x00, 0x00},
       {0x16, 0x12, 0x15},
       {0x09, 0x00, 0x00}},
      {"back over a leap day",
       Moscow,
       {0x16, 0x03, 0x01},
       {0x01, 0x00, 0x00},
       {0x16, 0x02, 0x29},
       {0x22, 0x00, 0x00}},
      {"winter", Berlin, {0x16, 0x01, 0x15}, {0x12, 0x00, 0x00}, {0x16, 0x01, 0x15}, {0x11, 0x00, 0x00}},
      {"summer", Berlin, {0x16, 0x07, 0x01}, {0x12, 0x00, 0x00}, {0x16, 0x07, 0x01}, {0x10, 0x00, 0x00}},
      {"behind UTC into the next year",
       "EST5",
       {0x16, 0x12, 0x31},
       {0x22, 0x30, 0x00},
       {0x17, 0x01, 0x01},
       {0x03, 0x30, 0x00}},
      {"into 1999", Moscow, {0x00, 0x01, 0x01}, {0x01, 0x00, 0x00}, {}, {}},
      {"into 2100", "EST5", {0x99, 0x12, 0x31}, {0x22, 0x00, 0x00}, {}, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTimeZone zone(c.zone);
    auto const utc = LocalToUtc(c.date, c.time);
    if (c.utcDate.empty()) {
      EXPECT_FALSE(utc);
      continue;
    }
    // The assertion ends the whole test when there is no value, since the lines below dereference
    // it.
    ASSERT_TRUE(utc);
    EXPECT_EQ(utc->date, c.utcDate);
    EXPECT_EQ(utc->time, c.utcTime);
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::DateTime
