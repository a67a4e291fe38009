#pragma once

// The time zone of the process for one scope, and local instants in it: what the date-time
// tests set up before they look at local dates. The zone is the C library's, for the whole
// process; the tests that use it run on one thread.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

namespace Corvantis::Framework::Kernel::DateTime::TimeZoneTesting {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(char const* zone) {
    if (char const* old = std::getenv("TZ")) previous = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (previous)
      ::setenv("TZ", previous->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  ScopedTimeZone(ScopedTimeZone const&) = delete;
  ScopedTimeZone& operator=(ScopedTimeZone const&) = delete;

 private:
  std::optional<std::string> previous;
};

// "YYYY-MM-DD hh:mm:ss" read as local time of the current zone (summer time as the zone has it).
inline std::chrono::system_clock::time_point LocalInstant(char const* text) {
  std::tm local{};
  if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &local.tm_year, &local.tm_mon, &local.tm_mday, &local.tm_hour,
                  &local.tm_min, &local.tm_sec) != 6)
    throw std::invalid_argument(text);
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

}  // namespace Corvantis::Framework::Kernel::DateTime::TimeZoneTesting
