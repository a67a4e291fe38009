#include "kernel/core/datetimeutils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kernel/core/codepage.h"
#include "kernel/tests/timepoints.h"

namespace Corvantis::Framework::Kernel {
namespace {

using CodePage::Utf8;

using Testing::AtNanoseconds;

std::chrono::system_clock::time_point AtSeconds(long long seconds) {
  return AtNanoseconds(seconds * 1000000000LL);
}

// Puts the process into a fixed POSIX time zone and restores the former one afterwards.
class TimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (char const* old = std::getenv("TZ")) saved_ = old;
  }
  void TearDown() override {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void UseZone(char const* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

// Moscow standard time without daylight saving, written so that no zone database is needed.
constexpr char Moscow[] = "MSK-3";
constexpr char Utc[] = "UTC0";

struct PatternCase {
  char const* zone;
  long long nanoseconds;
  char const* pattern;
  char8_t const* expected;
};

constexpr long long Second = 1000000000LL;
// 2016-03-05 07:04:09 Moscow, a Saturday.
constexpr long long Saturday = 1457150649LL * Second;
// 2016-03-06 12:00:00 Moscow, a Sunday.
constexpr long long Sunday = 1457254800LL * Second;
// 2005-01-04 00:30, 2005-01-03 12:30 and 13:30 Moscow.
constexpr long long HalfPastMidnight = 1104787800LL * Second;
constexpr long long HalfPastNoon = 1104744600LL * Second;
constexpr long long HalfPastOne = 1104748200LL * Second;

TEST_F(TimeZoneTest, PatternsAtFixedInstants) {
  const PatternCase cases[] = {
      {Moscow, Saturday, "dd.MM.yyyy HH:mm:ss", u8"05.03.2016 07:04:09"},
      {Utc, Saturday, "dd.MM.yyyy HH:mm:ss", u8"05.03.2016 04:04:09"},
      {Moscow, Saturday, "d.M.y H:m:s", u8"5.3.16 7:4:9"},
      {Moscow, Saturday, "DD/DDD/DDDD SS S YYYY YY Y", u8"05/Сб/Суббота 09 9 2016 16 16"},
      {Moscow, Sunday, "dddd, d MMMM yyyy", u8"Воскресенье, 6 Март 2016"},
      {Moscow, Sunday, "ddd MMM", u8"Вс Мар"},
      {Moscow, HalfPastMidnight, "hh:mm h", u8"00:30 0"},
      {Moscow, HalfPastNoon, "hh:mm h", u8"12:30 12"},
      {Moscow, HalfPastOne, "hh:mm h HH", u8"01:30 1 13"},
      {Moscow, HalfPastMidnight, "MMMM MMM", u8"Январь Янв"},
      {Moscow, HalfPastNoon, "yy|y|yyy|yyyyy", u8"05|5|055|20055"},
      {Moscow, HalfPastNoon, "ddddd", u8"Понедельник3"},
      // Every placeholder letter counts, also inside words; other letters stay.
      {Moscow, Saturday, "Date", u8"5ate"},
      {Moscow, Saturday, "[]: +", u8"[]: +"},
      {Moscow, Saturday, "", u8""},
      // Seconds are truncated toward zero: 1.5 s before the epoch is second -1.
      {Utc, -(Second + Second / 2), "yyyy-MM-dd HH:mm:ss", u8"1969-12-31 23:59:59"},
      // A fraction of a second never rounds up.
      {Utc, Second - 1, "ss", u8"00"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.pattern);
    UseZone(c.zone);
    EXPECT_EQ(TimePointToString(AtNanoseconds(c.nanoseconds), c.pattern), Utf8(c.expected));
  }
}

TEST(ReplaceDateTest, BrokenDownFieldsOutsideTheTables) {
  tm time{};
  time.tm_year = 99;
  time.tm_mon = 12;  // no such month
  time.tm_wday = 9;  // no such weekday
  time.tm_mday = 31;
  EXPECT_EQ(ReplaceDate("[dddd][ddd][MMMM][MMM] MM yy", time), "[][][][] 13 99");
}

TEST(DateNamesTest, NamesAreUtf8AndEmptyOutsideTheirRange) {
  EXPECT_EQ(ShortDay(1), Utf8(u8"Пн"));
  EXPECT_EQ(FullDay(7), Utf8(u8"Воскресенье"));
  EXPECT_EQ(ShortMonth(4), Utf8(u8"Май"));
  EXPECT_EQ(FullMonth(11), Utf8(u8"Декабрь"));
  // The first byte of a Cyrillic letter in UTF-8 is 0xD0 or 0xD1, never a Windows-1251 byte pair.
  EXPECT_EQ(static_cast<unsigned char>(ShortDay(1)[0]), 0xD0);
  EXPECT_EQ(ShortDay(0), "");
  EXPECT_EQ(FullDay(8), "");
  EXPECT_EQ(ShortMonth(12), "");
  EXPECT_EQ(FullMonth(-1), "");
}

TEST(TimePointToStringTest, NullPatternIsRefused) {
  EXPECT_THROW(TimePointToString(AtSeconds(0), nullptr), std::logic_error);
}

TEST_F(TimeZoneTest, ConcurrentCallsKeepTheirOwnTime) {
  UseZone(Moscow);
  const long long instants[] = {Saturday, Sunday, HalfPastMidnight, HalfPastOne};
  const char* expected[] = {"05.03.2016 07:04:09", "06.03.2016 12:00:00", "04.01.2005 00:30:00",
                            "03.01.2005 13:30:00"};
  std::vector<std::string> mismatches[4];
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        std::string text = TimePointToString(AtNanoseconds(instants[t]), "dd.MM.yyyy HH:mm:ss");
        if (text != expected[t]) mismatches[t].push_back(text);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (auto const& list : mismatches) EXPECT_TRUE(list.empty()) << list.front();
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
