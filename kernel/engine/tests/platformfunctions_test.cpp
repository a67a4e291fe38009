/*
 * Evaluates the built-in functions that depend on the platform or the clock and compares the kind
 * and the printed value of each outcome. Fixed results go through tables of BuiltinCase. Results
 * that move with time are either bracketed by two clock readings or built from offsets to the
 * current time that are large enough for the test's own run time not to matter.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

#include "kernel/core/exceptions.h"
#include "kernel/tests/builtins_testing.h"

namespace Corvantis::Framework::Kernel {
namespace {

using BuiltinsTesting::BuiltinCase;
using BuiltinsTesting::BuiltinsTest;
using BuiltinsTesting::Outcome;
using Clock = std::chrono::system_clock;

// A negative offset gives a moment in the past. The result is in milliseconds since the epoch, the
// unit in which CheckDistance takes its first item.
long long MillisecondsFromNow(std::chrono::milliseconds offset) {
  return std::chrono::duration_cast<std::chrono::milliseconds>((Clock::now() + offset).time_since_epoch())
      .count();
}

class PlatformFunctions : public BuiltinsTest {};

TEST_F(PlatformFunctions, AlwaysTheUnixAlternativeAndItsNames) {
  Local("x", Variant(5));
  // IfWin32 gives its second item only when there are exactly two, otherwise an empty text.
  // Platform compares its item exactly, so "Module" and " module" both get the default, "Linux".
  // ToCygdrive drops the drive's colon and turns backslashes into slashes: C:\Work becomes
  // /cygdrive/C/Work, while /tmp keeps its own slash and ends up with two.
  BuiltinCase const cases[] = {
      {"<IfWin32:a,b>", 0, "String \"b\""},
      {"<IfWin32:a>", 0, "String \"\""},
      {"<IfWin32:a,b,c>", 0, "String \"\""},
      {"<IfWin32:?missing,?x>", 0, "Int32 5"},  // the first item is never evaluated
      {"<IfWin32:a,?missing>", 1, "String \"?missing\""},
      {"<IfWin32:a,<oneof:1,2>>", 2, "String \"<oneof:1,2>\""},
      {"<Platform:module>", 0, "String \"so\""},
      {"<Platform:exe>", 0, "String \"a\""},
      {"<Platform:separator>", 0, "String \"/\""},
      {"<Platform:Module>", 0, "String \"Linux\""},
      {"<Platform: module>", 0, "String \"Linux\""},
      {"<Platform:>", 0, "String \"Linux\""},
      {"<ToCygdrive:C:\\Work>", 0, "String \"/cygdrive/C/Work\""},
      {"<ToCygdrive:c:\\Work\\Data>", 0, "String \"/cygdrive/c/Work/Data\""},
      {"<ToCygdrive:/tmp>", 0, "String \"/cygdrive//tmp\""},
      {"<ToCygdrive:>", 0, "String \"/cygdrive/\""},
      {"<ToCygdrive:?missing>", 1, "String \"<ToCygdrive:?missing>\""},
  };
  for (BuiltinCase const& c : cases) Expect(c);
}

TEST_F(PlatformFunctions, GetNowGivesTheInstantOrItsText) {
  long long const before =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  Outcome const instant = Evaluate("<GetNow:>");
  long long const after =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  EXPECT_EQ(instant.kind, 0);
  // Stops the test on any other text, on which stoll could throw; the prefix is the 10 characters
  // skipped below.
  ASSERT_EQ(instant.value.rfind("TimePoint ", 0), 0u) << instant.value;
  long long const got = std::stoll(instant.value.substr(10));
  EXPECT_LE(before, got);
  EXPECT_LE(got, after);

  std::time_t const now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900. The year is taken in local time, as the formatted text is expected
  // to be.
  std::string const year = std::to_string(local.tm_year + 1900);
  // The format may hold colons and is not evaluated.
  Outcome const text = Evaluate("<GetNow:yyyy>");
  EXPECT_EQ(text.kind, 0);
  EXPECT_EQ(text.value, "String \"" + year + "\"");
  Outcome const plain = Evaluate("<GetNow:at: ?x>");
  EXPECT_EQ(plain.kind, 0);
  EXPECT_EQ(plain.value, "String \"at: ?x\"");
}

TEST_F(PlatformFunctions, CheckDistanceComparesTheClockWithALimit) {
  Local("past", Variant(MillisecondsFromNow(std::chrono::seconds(-100))));
  Local("future", Variant(MillisecondsFromNow(std::chrono::hours(1))));
  Local("epoch", Variant());
  // The answer is True while the moment plus the limit in seconds still lies ahead. For ?past, 100
  // seconds ago, a limit of 10 ended 90 seconds ago, and one of 1000 has about 900 seconds left. A
  // limit of -1 is read as unsigned, 4294967295 seconds. ?epoch has no value and counts as time 0,
  // so 60 seconds are long over.
  BuiltinCase const cases[] = {
      {"<CheckDistance:>", 0, "Boolean False"},
      {"<CheckDistance:?future,0>", 0, "Boolean True"},
      {"<CheckDistance:?past,0>", 0, "Boolean False"},
      {"<CheckDistance:?past,10>", 0, "Boolean False"},
      {"<CheckDistance:?past,1000>", 0, "Boolean True"},
      {"<CheckDistance:?past,-1>", 0, "Boolean True"},  // about 136 years
      {"<CheckDistance:?epoch,-1>", 0, "Boolean True"},
      {"<CheckDistance:?epoch,60>", 0, "Boolean False"},
      {"<CheckDistance:?past>", 0, "String \"<CheckDistance:?past>\""},
      {"<CheckDistance:?past,1,2>", 0, "String \"<CheckDistance:?past,1,2>\""},
      {"<CheckDistance:?missing,1>", 1, "String \"<CheckDistance:?missing,1>\""},
      {"<CheckDistance:?past,?missing>", 1, "String \"<CheckDistance:?past,?missing>\""},
  };
  for (BuiltinCase const& c : cases) Expect(c);
  EXPECT_THROW(Evaluate("<CheckDistance:\"text\",1>"), BadCastException);
}

TEST_F(PlatformFunctions, CheckDistanceNearTheEndOfTheClockDoesNotOverflow) {
  // As nanoseconds this is within a millisecond of the largest signed 64-bit number, so adding the
  // limit there would wrap to a negative time and give False.
  Local("late", Variant(static_cast<long long>(9223372036854LL)));  // about year 2262, in ms
  Expect({"<CheckDistance:?late,-1>", 0, "Boolean True"});
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
