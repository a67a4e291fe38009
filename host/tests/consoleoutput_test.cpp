/*
 * Pins down the exact text of time stamps and coloured console lines, with fixed instants and a
 * fixed time zone so that the results do not depend on the machine. The stamps show local time, so
 * each test sets its TimeZone before it formats anything.
 */
#include "host/consoleoutput.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

// Sets the process's time zone for one test and puts the old one back.
class TimeZone {
 public:
  explicit TimeZone(char const* zone) {
    // Copied at once because setenv may invalidate the text that getenv points at; with TZ unset,
    // previous stays empty and the destructor removes the variable again.
    if (char const* old = getenv("TZ")) previous = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (previous)
      setenv("TZ", previous->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> previous;
};

system_clock::time_point At(long long millisSinceEpoch) {
  return system_clock::time_point(milliseconds(millisSinceEpoch));
}

constexpr long long NoonPast = ((12 * 60 + 3) * 60 + 7) * 1000LL + 45;  // 12:03:07.045 UTC

// In these zone texts a positive offset lies west of UTC: "XYZ-3" turns 12:03 into 15:03, and
// "XYZ+5" turns it into 07:03.
TEST(PrintTimeStamp, ShowsTheLocalTimeToTheMillisecond) {
  struct Case {
    char const* zone;
    long long millis;
    char const* text;
  } const cases[] = {
      {"UTC0", 0, "[00:00:00.000]"},
      {"UTC0", NoonPast, "[12:03:07.045]"},
      {"UTC0", 86399999, "[23:59:59.999]"},
      {"UTC0", -1, "[23:59:59.999]"},  // just before the epoch: the fraction never goes negative
      {"XYZ-3", NoonPast, "[15:03:07.045]"},
      {"XYZ+5", NoonPast, "[07:03:07.045]"},
  };
  for (auto const& c : cases) {
    TimeZone zone(c.zone);
    EXPECT_EQ(PrintTimeStamp(At(c.millis)), c.text) << c.zone << " " << c.millis;
  }
}

// Kind 7 is none of the three colours, so its line is expected without an escape sequence.
TEST(FormatSystemMessage, ColoursTheLineAndPutsTheResetAfterTheNewline) {
  TimeZone zone("UTC0");
  struct Case {
    int kind;
    char const* bytes;
  } const cases[] = {
      {StatusWhite, "\x1b[1;37m[HOST] Loading core..[12:03:07.045]\n"},
      {StatusRed, "\x1b[1;31m[HOST] Loading core..[12:03:07.045]\n"},
      {StatusGreen, "\x1b[1;32m[HOST] Loading core..[12:03:07.045]\n"},
      {7, "[HOST] Loading core..[12:03:07.045]\n"},
  };
  for (auto const& c : cases)
    EXPECT_EQ(FormatSystemMessage("HOST", "Loading core..", c.kind, At(NoonPast)), c.bytes) << c.kind;
}

}  // namespace
