/*
 * Serves the date-time requests of the protocol, each through one handler that sends one answer to
 * the requester. LoadHandlers ties a request code to its handler; the handler copies the
 * arguments, checks their form, then lets the computations of dateforms.h work on them and sends
 * the result, or ends in Fail. The check has to come first, because the comparisons index bytes
 * and characters without looking at the length. The clock is read anew for every request that
 * needs it, and the protocol sender is the only member that the handlers share.
 */
#include "modules/datetime/machine.h"

#include <chrono>

#include "modules/datetime/dateforms.h"

namespace Corvantis::Framework::Kernel::DateTime {

namespace G1 = Protocol::G1;
namespace Codes = G1::Codes;
using Clock = std::chrono::system_clock;

namespace {

// The cast works only while Order carries the protocol's own numbers, Earlier 1, Later 2 and Equal
// 3; renumbering the enumeration would change the answers sent.
G1::Relation RelationOf(Order order) {
  return G1::ConvertToRelation(static_cast<int>(order));
}

// The BCD date against today: "not yet passed" is today or later, "in effect" today or earlier.
Order AgainstToday(Bytes const& date) {
  // The three bytes are read unchecked, so CheckBSDFormat must have accepted the date before.
  // ConvertByteToInt turns packed digits into numbers, 0x16 into 16, to match the plain numbers of
  // Today.
  Today const today = TodayOf(Clock::now());
  return CompareDate(ConvertByteToInt(date[0]), ConvertByteToInt(date[1]), ConvertByteToInt(date[2]),
                     today.yy, today.mm, today.dd);
}
// Takes the digits in pairs, "160229" as 16, 2 and 29, and relies on CheckStringFormat having
// accepted exactly six of them.
Order AgainstToday(std::string const& date) {
  Today const today = TodayOf(Clock::now());
  return CompareDate(ConvertCharToInt(date[0], date[1]), ConvertCharToInt(date[2], date[3]),
                     ConvertCharToInt(date[4], date[5]), today.yy, today.mm, today.dd);
}
// Month comes first here, as in the requests, but CompareYearMonth wants the year first. Both are
// unsigned char, so a swap would compile without a word.
Order MonthAgainstToday(unsigned char month, unsigned char year) {
  Today const today = TodayOf(Clock::now());
  return CompareYearMonth(ConvertByteToInt(year), ConvertByteToInt(month), today.yy, today.mm);
}

}  // namespace

Machine::Machine(IKernelApi* api) : NativeLibrary(UnitName, api) {}

void Machine::OnConnected() {
  NativeLibrary::OnConnected();
  BindToSelf(protocol);
}

// A new request needs its row here besides its handler, or the handler is never called. Adapt
// makes from a handler with a typed request the form that takes the raw message. Answer codes such
// as GetNowAnswer have no row, so the module does not serve them.
void Machine::LoadHandlers() {
  AddEventHandler("Idle", "Idle", Codes::CheckEffectiveDateBSD,
                  &Machine::Adapt<&Machine::CheckEffectiveDateBSDHandler>);
  AddEventHandler("Idle", "Idle", Codes::CheckExpirationDateBSD,
                  &Machine::Adapt<&Machine::CheckExpirationDateBSDHandler>);
  AddEventHandler("Idle", "Idle", Codes::CheckEffectiveDateString,
                  &Machine::Adapt<&Machine::CheckEffectiveDateStringHandler>);
  AddEventHandler("Idle", "Idle", Codes::CheckExpirationDateString,
                  &Machine::Adapt<&Machine::CheckExpirationDateStringHandler>);
  AddEventHandler("Idle", "Idle", Codes::CompareDateBSD, &Machine::Adapt<&Machine::CompareDateBSDHandler>);
  AddEventHandler("Idle", "Idle", Codes::CompareTimeBSD, &Machine::Adapt<&Machine::CompareTimeBSDHandler>);
  AddEventHandler("Idle", "Idle", Codes::CompareDateString,
                  &Machine::Adapt<&Machine::CompareDateStringHandler>);
  AddEventHandler("Idle", "Idle", Codes::GetNow, &Machine::Adapt<&Machine::GetNowHandler>);
  AddEventHandler("Idle", "Idle", Codes::GetUtcOffset, &Machine::Adapt<&Machine::GetUtcOffsetHandler>);
  AddEventHandler("Idle", "Idle", Codes::CheckEffectiveMonthYearBSD,
                  &Machine::Adapt<&Machine::CheckEffectiveMonthYearBSDHandler>);
  AddEventHandler("Idle", "Idle", Codes::CheckExpirationMonthYearBSD,
                  &Machine::Adapt<&Machine::CheckExpirationMonthYearBSDHandler>);
  AddEventHandler("Idle", "Idle", Codes::LocalTimeToUtc, &Machine::Adapt<&Machine::LocalTimeToUtcHandler>);
  AddEventHandler("Idle", "Idle", Codes::GetShift, &Machine::Adapt<&Machine::GetShiftHandler>);
}

// Handlers leave with "return Fail(...)", so that no second answer follows the refusal. Malformed
// input and a result out of range carry the same error, and the requester cannot tell them apart.
void Machine::Fail(char const* requester) {
  protocol.SendFail(requester, G1::DateTimeErrors::WrongFormat);
}

void Machine::CheckEffectiveDateBSDHandler(G1::CheckEffectiveDateBSD const& request) {
  Bytes const date = request.GetDate();
  if (!CheckBSDFormat(date)) return Fail(request.GetSourceId());
  // The first day counts as in effect: with today 2016-03-01, the date 160301 gives true and
  // 160302 gives false.
  protocol.SendCheckDateAnswer(request.GetSourceId(), AgainstToday(date) != Order::Later);
}

void Machine::CheckExpirationDateBSDHandler(G1::CheckExpirationDateBSD const& request) {
  Bytes const date = request.GetDate();
  if (!CheckBSDFormat(date)) return Fail(request.GetSourceId());
  // The last day itself still counts as not passed: with today 2016-03-01, the date 160301 gives
  // true and 160229 gives false.
  protocol.SendCheckDateAnswer(request.GetSourceId(), AgainstToday(date) != Order::Earlier);
}

void Machine::CheckEffectiveDateStringHandler(G1::CheckEffectiveDateString const& request) {
  std::string const date = request.GetDate();
  if (!CheckStringFormat(date)) return Fail(request.GetSourceId());
  protocol.SendCheckDateAnswer(request.GetSourceId(), AgainstToday(date) != Order::Later);
}

void Machine::CheckExpirationDateStringHandler(G1::CheckExpirationDateString const& request) {
  std::string const date = request.GetDate();
  if (!CheckStringFormat(date)) return Fail(request.GetSourceId());
  protocol.SendCheckDateAnswer(request.GetSourceId(), AgainstToday(date) != Order::Earlier);
}

void Machine::CheckEffectiveMonthYearBSDHandler(G1::CheckEffectiveMonthYearBSD const& request) {
  unsigned char const month = request.GetMonth();
  unsigned char const year = request.GetYear();
  // Day 1 completes the date because every month has it, so only the month or the year can make
  // the check fail. Month 0x13 is proper BCD and is still refused.
  if (!CheckBSDFormat(Bytes{year, month, 0x01})) return Fail(request.GetSourceId());
  protocol.SendCheckDateAnswer(request.GetSourceId(), MonthAgainstToday(month, year) != Order::Later);
}

void Machine::CheckExpirationMonthYearBSDHandler(G1::CheckExpirationMonthYearBSD const& request) {
  unsigned char const month = request.GetMonth();
  unsigned char const year = request.GetYear();
  if (!CheckBSDFormat(Bytes{year, month, 0x01})) return Fail(request.GetSourceId());
  // A month passes only when it has ended: on any day of March 2016, month 0x03 of year 0x16 gives
  // true and month 0x02 gives false.
  protocol.SendCheckDateAnswer(request.GetSourceId(), MonthAgainstToday(month, year) != Order::Earlier);
}

void Machine::CompareDateBSDHandler(G1::CompareDateBSD const& request) {
  Bytes const first = request.GetDate1();
  if (!CheckBSDFormat(first)) return Fail(request.GetSourceId());
  // The second date is fetched only once the first is accepted, so a bad first date is answered
  // Fail whatever the second holds.
  Bytes const second = request.GetDate2();
  if (!CheckBSDFormat(second)) return Fail(request.GetSourceId());
  protocol.SendCompareDateAnswer(
      request.GetSourceId(),
      RelationOf(CompareDate(ConvertByteToInt(first[0]), ConvertByteToInt(first[1]),
                             ConvertByteToInt(first[2]), ConvertByteToInt(second[0]),
                             ConvertByteToInt(second[1]), ConvertByteToInt(second[2]))));
}

void Machine::CompareTimeBSDHandler(G1::CompareTimeBSD const& request) {
  Bytes const first = request.GetTime1();
  if (!CheckBSDTimeFormat(first)) return Fail(request.GetSourceId());
  Bytes const second = request.GetTime2();
  if (!CheckBSDTimeFormat(second)) return Fail(request.GetSourceId());
  // The times are compared within one day, with no wrap at midnight: 23:59:59 against 00:00:00 is
  // Later.
  protocol.SendCompareDateAnswer(
      request.GetSourceId(),
      RelationOf(CompareTime(ConvertByteToInt(first[0]), ConvertByteToInt(first[1]),
                             ConvertByteToInt(first[2]), ConvertByteToInt(second[0]),
                             ConvertByteToInt(second[1]), ConvertByteToInt(second[2]))));
}

void Machine::CompareDateStringHandler(G1::CompareDateString const& request) {
  std::string const first = request.GetDate1();
  if (!CheckStringFormat(first)) return Fail(request.GetSourceId());
  std::string const second = request.GetDate2();
  if (!CheckStringFormat(second)) return Fail(request.GetSourceId());
  protocol.SendCompareDateAnswer(
      request.GetSourceId(),
      RelationOf(CompareDate(ConvertCharToInt(first[0], first[1]), ConvertCharToInt(first[2], first[3]),
                             ConvertCharToInt(first[4], first[5]), ConvertCharToInt(second[0], second[1]),
                             ConvertCharToInt(second[2], second[3]),
                             ConvertCharToInt(second[4], second[5]))));
}

void Machine::GetNowHandler(G1::GetNow const& request) {
  // One reading of the clock supplies date, time and milliseconds, so they cannot fall on two
  // sides of a second or of midnight.
  Clock::time_point const now = Clock::now();
  // A Day outside the enumeration throws here, before anything is answered.
  G1::DateTimeNow const day = request.GetDay();
  int const shift = day == G1::DateTimeNow::Yesterday ? -1 : day == G1::DateTimeNow::Tomorrow ? 1 : 0;
  auto const moment = MomentOf(now, shift);
  if (!moment) return Fail(request.GetSourceId());
  protocol.SendGetNowAnswer(request.GetSourceId(), moment->dateBSD, moment->dateString, moment->milliSecond,
                            moment->timeBSD, moment->timeString);
}

void Machine::GetShiftHandler(G1::GetShift const& request) {
  Clock::time_point const now = Clock::now();
  G1::ShiftKind const mode = request.GetMode();
  long long const delta = request.GetDelta();
  // The sign is changed in long long, where even -(-2147483648) fits. A negative delta turns the
  // direction round: -86400 backward is a day ahead.
  auto const seconds = std::chrono::seconds(mode == G1::ShiftKind::Forward ? delta : -delta);
  // The shift moves the instant, not the calendar day, hence day shift 0: 86400 seconds over the
  // start of summer time turn 12:00 into 13:00.
  auto const moment = MomentOf(now + seconds, 0);
  if (!moment) return Fail(request.GetSourceId());
  protocol.SendGetShiftAnswer(request.GetSourceId(), moment->dateBSD, moment->dateString, moment->milliSecond,
                              moment->timeBSD, moment->timeString);
}

void Machine::GetUtcOffsetHandler(G1::GetUtcOffset const& request) {
  protocol.SendGetUtcOffsetAnswer(request.GetSourceId(), UtcOffsetOf(Clock::now()));
}

void Machine::LocalTimeToUtcHandler(G1::LocalTimeToUtc const& request) {
  Bytes const date = request.GetLocalDate();
  if (!CheckBSDFormat(date)) return Fail(request.GetSourceId());
  Bytes const time = request.GetLocalTime();
  if (!CheckBSDTimeFormat(time)) return Fail(request.GetSourceId());
  auto const utc = LocalToUtc(date, time);
  // Valid input can still have no answer: 2000-01-01 01:00 in a zone three hours ahead is 22:00
  // UTC on 1999-12-31.
  if (!utc) return Fail(request.GetSourceId());
  protocol.SendLocalTimeToUtcAnswer(request.GetSourceId(), utc->date, utc->time);
}

}  // namespace Corvantis::Framework::Kernel::DateTime
