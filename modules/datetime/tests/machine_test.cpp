// The date-time module through the kernel: its library loaded by the factory, its requests
// sent over a real bus in a zone three hours ahead of UTC, its answers read as the requester
// gets them.
#include "modules/datetime/machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "modules/datetime/tests/timezone.h"
#include "testing/modulebus.h"

namespace Corvantis::Framework::Kernel::DateTime {
namespace {

namespace G1 = Protocol::G1;
using Kernel::Testing::Describe;

// A request of code with the given arguments in index order.
SmartPointer<IMessage> Request(int code, std::vector<Variant> const& arguments) {
  SmartPointer<IMessage> message;
  message.Attach(new Message(code, 1, static_cast<int>(arguments.size())));
  for (size_t i = 0; i < arguments.size(); ++i) {
    // The list is const, so each argument is copied into a variable of its own whose address can
    // be passed as a plain Variant pointer.
    Variant value(arguments[i]);
    message->SetArgument(static_cast<unsigned int>(i), &value);
  }
  return message;
}
// Lets a braced list of bytes in a case become a vector of unsigned char, and so a byte-vector
// argument rather than numbers.
Variant B(std::vector<unsigned char> bytes) {
  return Variant(bytes);
}

// The local date days away from today, as packed BCD and as six digits (noon, so that summer
// time cannot move the day).
struct Day {
  // Year, month and day in this order, the same as in the text. The month and year below are
  // copies of two of these bytes and so stay packed: December is 0x12, not 12.
  std::vector<unsigned char> bcd;
  std::string text;
  unsigned char month;
  unsigned char year;
};
// Breaks down the time in the process's zone, so it may be called only after SetUp has set that
// zone; otherwise its day could differ from the module's.
Day DayFromToday(int days) {
  std::time_t const now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The day may now be 0 or lie past the month's end; mktime folds it, so that 1 March less one
  // day becomes the last day of February.
  local.tm_mday += days;
  local.tm_hour = 12;
  // A negative value lets mktime find out for itself whether summer time holds on the new day,
  // instead of keeping today's flag.
  local.tm_isdst = -1;
  std::time_t const moved = std::mktime(&local);
  localtime_r(&moved, &local);
  // tm_year counts from 1900 and tm_mon from 0: for December 2016 they are 116 and 11, which
  // become 16 and 12.
  int const parts[] = {local.tm_year - 100, local.tm_mon + 1, local.tm_mday};
  Day day;
  for (int part : parts) {
    // The tens go into the high nibble: 29 gives 2 * 16 + 9 = 41, which is 0x29. The text writes
    // both digits separately, so 3 keeps its zero as "03".
    day.bcd.push_back(static_cast<unsigned char>(part / 10 * 16 + part % 10));
    day.text += std::to_string(part / 10) + std::to_string(part % 10);
  }
  day.year = day.bcd[0];
  day.month = day.bcd[1];
  return day;
}

// Answers are compared as whole texts: the message code in hexadecimal, then type and value of
// each argument.
std::string const Yes = "5f0004: Boolean True";
std::string const No = "5f0004: Boolean False";
std::string const WrongFormat = "5f0001: Int32 1";
// The number is the protocol's value for the first argument against the second: 1 earlier, 2
// later, 3 equal.
std::string Relation(int value) {
  return "5f0009: Int32 " + std::to_string(value);
}

class DateTimeModule : public Kernel::Testing::ModuleBusTest {
 protected:
  void SetUp() override {
    // The zone is set before the bus and the module start and is put back only after the base
    // class has torn them down, so it covers the module's whole run. The optional makes this order
    // possible.
    zone.emplace("MSK-3");
    ModuleBusTest::SetUp();
    StartModule(UnitName);
  }
  void TearDown() override {
    ModuleBusTest::TearDown();
    zone.reset();
  }
  std::optional<TimeZoneTesting::ScopedTimeZone> zone;
};

TEST_F(DateTimeModule, ChecksAndComparisonsAnswerTheirResultOrOneFail) {
  // The module reads the real clock, so the cases use days relative to today instead of fixed
  // dates.
  Day const today = DayFromToday(0), tomorrow = DayFromToday(1), yesterday = DayFromToday(-1);
  struct Case {
    char const* name;
    SmartPointer<IMessage> request;
    std::string answer;
  };
  // Today answers Yes to both checks, as both limits include the day itself. Bytes are described
  // in decimal: 0x16, 0x12, 0x15 appear as 22, 18, 21, and 12:00 less three hours as 9, 0, 0.
  // Months and years travel as integers holding the packed byte, so month 13 is 0x13. The last
  // shift goes back 2,000,000,000 seconds, about 63 years.
  Case const cases[] = {
      {"today has not passed", Request(G1::Codes::CheckExpirationDateBSD, {B(today.bcd)}), Yes},
      {"today is in effect", Request(G1::Codes::CheckEffectiveDateBSD, {B(today.bcd)}), Yes},
      {"tomorrow has not passed", Request(G1::Codes::CheckExpirationDateBSD, {B(tomorrow.bcd)}), Yes},
      {"tomorrow is not in effect", Request(G1::Codes::CheckEffectiveDateBSD, {B(tomorrow.bcd)}), No},
      {"yesterday has passed", Request(G1::Codes::CheckExpirationDateBSD, {B(yesterday.bcd)}), No},
      {"yesterday is in effect", Request(G1::Codes::CheckEffectiveDateBSD, {B(yesterday.bcd)}), Yes},
      {"tomorrow's text", Request(G1::Codes::CheckEffectiveDateString, {Variant(tomorrow.text)}), No},
      {"yesterday's text", Request(G1::Codes::CheckExpirationDateString, {Variant(yesterday.text)}), No},
      {"a text of five digits", Request(G1::Codes::CheckExpirationDateString, {Variant("16022")}),
       WrongFormat},
      {"this month has not passed",
       Request(G1::Codes::CheckExpirationMonthYearBSD, {Variant(int{today.month}), Variant(int{today.year})}),
       Yes},
      {"this month is in effect",
       Request(G1::Codes::CheckEffectiveMonthYearBSD, {Variant(int{today.month}), Variant(int{today.year})}),
       Yes},
      {"month 13", Request(G1::Codes::CheckExpirationMonthYearBSD, {Variant(0x13), Variant(0x16)}),
       WrongFormat},
      {"2049 after 1950", Request(G1::Codes::CompareDateBSD, {B({0x49, 0x12, 0x31}), B({0x50, 0x01, 0x01})}),
       Relation(2)},
      {"equal dates", Request(G1::Codes::CompareDateBSD, {B({0x16, 0x02, 0x29}), B({0x16, 0x02, 0x29})}),
       Relation(3)},
      {"a second date of two bytes",
       Request(G1::Codes::CompareDateBSD, {B({0x16, 0x02, 0x29}), B({0x16, 0x02})}), WrongFormat},
      {"texts", Request(G1::Codes::CompareDateString, {Variant("151231"), Variant("160101")}), Relation(1)},
      {"times", Request(G1::Codes::CompareTimeBSD, {B({0x23, 0x59, 0x59}), B({0x00, 0x00, 0x00})}),
       Relation(2)},
      {"hour 24", Request(G1::Codes::CompareTimeBSD, {B({0x24, 0x00, 0x00}), B({0x00, 0x00, 0x00})}),
       WrongFormat},
      {"to UTC", Request(G1::Codes::LocalTimeToUtc, {B({0x16, 0x12, 0x15}), B({0x12, 0x00, 0x00})}),
       "5f0011: ByteVector{22, 18, 21}, ByteVector{9, 0, 0}"},
      {"to UTC before 2000",
       Request(G1::Codes::LocalTimeToUtc, {B({0x00, 0x01, 0x01}), B({0x01, 0x00, 0x00})}), WrongFormat},
      {"offset", Request(G1::Codes::GetUtcOffset, {}), "5f000f: ByteVector{0, 3, 0}"},
      {"a shift before 2000", Request(G1::Codes::GetShift, {Variant(2'000'000'000), Variant(2)}),
       WrongFormat},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing with a list of one text also catches a second answer, not just a wrong one.
    EXPECT_EQ(Describe(Ask(c.request)), std::vector<std::string>{c.answer});
  }
}

TEST_F(DateTimeModule, NowAndShiftAnswerTheLocalDateAndTimeInBothForms) {
  Day const tomorrow = DayFromToday(1), yesterday = DayFromToday(-1);
  struct Case {
    char const* name;
    SmartPointer<IMessage> request;
    unsigned int answer;
    std::string date;
  };
  // A shift of 86400 seconds equals a calendar day here because the fixture's zone has no summer
  // time. In the last row the negative delta and the backward mode cancel out, so the answer is
  // tomorrow.
  Case const cases[] = {
      {"today", Request(G1::Codes::GetNow, {Variant(1)}), G1::Codes::GetNowAnswer, DayFromToday(0).text},
      {"yesterday", Request(G1::Codes::GetNow, {Variant(2)}), G1::Codes::GetNowAnswer, yesterday.text},
      {"tomorrow", Request(G1::Codes::GetNow, {Variant(3)}), G1::Codes::GetNowAnswer, tomorrow.text},
      {"a day forward", Request(G1::Codes::GetShift, {Variant(86400), Variant(1)}), G1::Codes::GetShiftAnswer,
       tomorrow.text},
      {"a day backward", Request(G1::Codes::GetShift, {Variant(86400), Variant(2)}),
       G1::Codes::GetShiftAnswer, yesterday.text},
      {"a negative day backward", Request(G1::Codes::GetShift, {Variant(-86400), Variant(2)}),
       G1::Codes::GetShiftAnswer, tomorrow.text},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    auto const answers = Ask(c.request);
    // Count and kind are asserted before anything is read, because the lines below index the first
    // answer and take its arguments by position: date bytes, date text, milliseconds, time bytes,
    // time text.
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0]->GetKind(), c.answer);
    MessageWrapper answer(answers[0]);
    std::string const date = answer.GetArgument_string(1);
    std::string const milliseconds = answer.GetArgument_string(2);
    std::string const time = answer.GetArgument_string(4);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(milliseconds.size(), 3u);
    // The time of day cannot be foreseen, so only its length is checked and, below, that its bytes
    // and its text agree.
    EXPECT_EQ(time.size(), 6u);
    std::vector<unsigned char> const dateBcd = answer.GetArgument_ByteVector(0),
                                     timeBcd = answer.GetArgument_ByteVector(3);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(dateBcd[i], (date[2 * i] - '0') * 16 + (date[2 * i + 1] - '0'));
      EXPECT_EQ(timeBcd[i], (time[2 * i] - '0') * 16 + (time[2 * i + 1] - '0'));
    }
  }
}

TEST_F(DateTimeModule, UnreadableRequestsAreReportedToTheSenderAndTheModuleGoesOn) {
  struct Case {
    char const* name;
    SmartPointer<IMessage> request;
    std::string report;
  };
  // Builds the report expected from the kernel: the code of the failed request, here in decimal,
  // then the kind of exception and its text in quoted form.
  auto report = [](int code, char const* kind, std::string const& text) {
    return "2: Int32 " + std::to_string(code) + ", String \"" + kind + "\", String " +
           Kernel::Testing::QuoteBytes(text);
  };
  // Days 1 to 3 and modes 1 and 2 are served in the tests above, so 4 and 3 are the first numbers
  // beyond them. The empty request fails when its handler asks for the missing date.
  Case const cases[] = {
      {"day 4", Request(G1::Codes::GetNow, {Variant(4)}),
       report(G1::Codes::GetNow, "std::exception [RT]",
              "Невозможно преобразовать числовое значение 4 к типу DateTimeNow")},
      {"mode 3", Request(G1::Codes::GetShift, {Variant(1), Variant(3)}),
       report(G1::Codes::GetShift, "std::exception [RT]",
              "Невозможно преобразовать числовое значение 3 к типу ShiftKind")},
      {"no argument", Request(G1::Codes::CheckExpirationDateBSD, {}),
       report(G1::Codes::CheckExpirationDateBSD, "std::exception [RT]", "index")},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(AskFailing(c.request)), std::vector<std::string>{c.report});
  }
  // An answer sent to the module is not served: the next request is answered alone.
  size_t const seen = peer->Count();
  // Sent past Ask, since no answer is to be waited for. Had the module answered or reported it,
  // the count below would exceed two.
  peer->OwnDispatcher()->SendMessage("mod", Request(G1::Codes::GetNowAnswer, {}));
  EXPECT_EQ(Describe(Ask(Request(G1::Codes::GetUtcOffset, {}))),
            std::vector<std::string>{"5f000f: ByteVector{0, 3, 0}"});
  EXPECT_EQ(peer->Count() - seen, 2u);  // the answer and the fence
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::DateTime
