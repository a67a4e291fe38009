// The bytes of the output forms on their own: header lines against their time-stamp column,
// time stamps, progress bars and their values.
#include "modules/console/outputformats.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

namespace Corvantis::Framework::Kernel::Console {
namespace {

using namespace std::chrono;

// 9 h 5 min 3.042 s on 2016-12-15, universal time.
system_clock::time_point const Morning = system_clock::from_time_t(1481792703) + milliseconds(42);

// Runs its tests with TZ set to UTC, so that local time gives the same digits on every machine,
// and puts the process's former zone back afterwards.
class LocalTimeInUtc : public testing::Test {
 protected:
  void SetUp() override {
    char const* zone = std::getenv("TZ");
    // The value is copied because the setenv below may invalidate the pointer that getenv
    // returned.
    savedZone = zone ? zone : "";
    hadZone = zone != nullptr;
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed TZ; without it, conversions may go on using the zone
    // read earlier.
    tzset();
  }
  void TearDown() override {
    // An unset TZ and an empty one both leave savedZone empty, so hadZone decides whether to
    // restore the variable or remove it.
    if (hadZone)
      setenv("TZ", savedZone.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  std::string savedZone;
  bool hadZone = false;
};

TEST_F(LocalTimeInUtc, TimeStampHasTwoDigitFieldsAndTruncatedMilliseconds) {
  EXPECT_EQ(PrintTimeStamp(Morning), "[09:05:03.042]");
  // 42.999 ms still prints as 042, where rounding would give 043.
  EXPECT_EQ(PrintTimeStamp(Morning + microseconds(999)), "[09:05:03.042]");
  EXPECT_EQ(PrintTimeStamp(system_clock::from_time_t(1481846399) + milliseconds(999)), "[23:59:59.999]");
}

// The stamp starts after 60 bytes: "[ab] cdefg" has 10 and gets 50 blanks, a text of exactly 60
// gets none, and one of 61 puts the stamp on a line of its own behind 60 blanks.
TEST_F(LocalTimeInUtc, HeaderLinePadsToTheTimeStampColumn) {
  struct {
    char const* name;
    std::string tag;
    std::string message;
    bool stamp;
    std::string expected;
  } const cases[] = {
      {"without stamp", "TAG", "text", false, "[TAG] text\n"},
      {"ten bytes", "ab", "cdefg", true, "[ab] cdefg" + std::string(50, ' ') + "[09:05:03.042]\n"},
      {"exactly sixty", "T", std::string(56, 'x'), true, "[T] " + std::string(56, 'x') + "[09:05:03.042]\n"},
      {"sixty-one", "T", std::string(57, 'x'), true,
       "[T] " + std::string(57, 'x') + "\n" + std::string(60, ' ') + "[09:05:03.042]\n"},
      {"empty", "", "", true, "[] " + std::string(57, ' ') + "[09:05:03.042]\n"},
  };
  for (auto const& c : cases) EXPECT_EQ(HeaderLine(c.tag, c.message, c.stamp, Morning), c.expected) << c.name;
}

// The expected 70 cells, filled ones first. filled must lie in 0 to 70, since a negative count
// turns into a huge size_t and std::string throws.
std::string Bar(int filled) {
  return std::string(static_cast<size_t>(filled), '\xBB') +
         std::string(static_cast<size_t>(70 - filled), '\xB7');
}

// Cells are rounded down, and the percentage comes from the cells, not from the value: 1 of 4
// gives 17.5, so 17 cells, and 17 * 100 / 70 shows 24%.
TEST(ProgressBarLine, FillsCellsInProportionAndShowsTheValueAsAsked) {
  struct {
    char const* name;
    int value;
    int maximum;
    bool showValue;
    bool absolute;
    std::string expected;
  } const cases[] = {
      {"empty, absolute", 0, 4, true, true, Bar(0) + " 0\n"},
      {"a quarter", 1, 4, true, true, Bar(17) + " 1\n"},
      {"half", 2, 4, true, true, Bar(35) + " 2\n"},
      {"three quarters", 3, 4, true, true, Bar(52) + " 3\n"},
      {"full", 4, 4, true, true, Bar(70) + " 4\n"},
      {"percent at 0", 0, 4, true, false, Bar(0) + " 0%\n"},
      {"percent of the cells", 1, 4, true, false, Bar(17) + " 24%\n"},
      {"percent at half", 1, 2, true, false, Bar(35) + " 50%\n"},
      {"percent at full", 2, 2, true, false, Bar(70) + " 100%\n"},
      {"a third shows 32%", 1, 3, true, false, Bar(23) + " 32%\n"},
      {"no value", 3, 4, false, true, Bar(52) + "\n"},
      // value * 70 would leave 32 bits.
      {"large half", 1000000000, 2000000000, true, false, Bar(35) + " 50%\n"},
      {"largest", 2147483647, 2147483647, true, true, Bar(70) + " 2147483647\n"},
      {"just above the product's limit", 30678338, 30678338, false, true, Bar(70) + "\n"},
  };
  // The last case is the smallest maximum whose product with 70 passes the signed 32-bit limit:
  // 30678338 * 70 is 2147483660, above 2147483647.
  for (auto const& c : cases)
    EXPECT_EQ(ProgressBarLine(c.value, c.maximum, c.showValue, c.absolute), c.expected) << c.name;
}

// Each text is four characters wide, " OK " by its blanks, so the closing bracket of a mark stays
// in the same column.
TEST(MarkOf, GivesEachResultItsTextAndColour) {
  EXPECT_STREQ(MarkOf(0).text, " OK ");
  EXPECT_EQ(MarkOf(0).attribute, 10);
  EXPECT_STREQ(MarkOf(1).text, "FAIL");
  EXPECT_EQ(MarkOf(1).attribute, 12);
  EXPECT_STREQ(MarkOf(2).text, "WARN");
  EXPECT_EQ(MarkOf(2).attribute, 14);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Console
