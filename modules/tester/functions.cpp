// The tester's expression functions: its table of names, the functions that only the tester
// has (str, ToArray and the date and time functions) and the date and time routines behind
// them. The functions that the engine's handlers share lie in kernel/expressions/.
#include "modules/tester/functions.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>
#include <utility>

#include "kernel/core/utils.h"
#include "kernel/expressions/functions.h"
#include "kernel/expressions/functiontable.h"
#include "kernel/expressions/valueforms.h"
#include "modules/tester/evaluator.h"
#include "modules/tester/scriptcontext.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

using Clock = std::chrono::system_clock;
using Bytes = std::vector<unsigned char>;
using Expressions::EvaluationContext;

// The leading decimal number of a text as written (0 without one).
int LeadingNumber(std::string const& text) {
  return Strtol32(text);
}

bool LocalFields(Clock::time_point when, std::tm& fields) {
  std::time_t const seconds = Clock::to_time_t(when);
  return localtime_r(&seconds, &fields) != nullptr;
}

// Local midnight of the calendar day in fields; the zone decides whether daylight saving
// applies on that day.
bool Midnight(std::tm fields, Clock::time_point& result) {
  fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
  fields.tm_isdst = -1;
  std::time_t const midnight = std::mktime(&fields);
  if (midnight == -1) return false;
  result = Clock::from_time_t(midnight);
  return true;
}

bool ParseDate(std::string const& text, Clock::time_point& result) {
  std::vector<std::string> const pieces = Utils::Split(text, '.');
  if (pieces.size() != 3 || pieces[0].size() != 4 || pieces[1].size() != 2 || pieces[2].size() != 2)
    return false;
  int const year = LeadingNumber(pieces[0]), month = LeadingNumber(pieces[1]), day = LeadingNumber(pieces[2]);
  if (!IsDateValid(year, month, day)) return false;
  std::tm fields{};
  fields.tm_mday = day;
  fields.tm_mon = month - 1;
  fields.tm_year = year - 1900;
  return Midnight(fields, result);
}

bool IsDigits(std::string const& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ParseTime(std::string const& text, Clock::duration& result) {
  std::vector<std::string> const pieces = Utils::Split(text, ':');
  if (pieces.size() != 3) return false;
  std::vector<std::string> const last = Utils::Split(pieces[2], '.');
  if (last.size() != 2) return false;
  if (pieces[0].size() != 2 || pieces[1].size() != 2 || last[0].size() != 2 || last[1].size() != 3)
    return false;
  if (!IsDigits(pieces[0]) || !IsDigits(pieces[1]) || !IsDigits(last[0])) return false;
  int const hours = LeadingNumber(pieces[0]), minutes = LeadingNumber(pieces[1]),
            seconds = LeadingNumber(last[0]);
  if (hours > 23 || minutes > 59 || seconds > 59) return false;
  result = std::chrono::hours(hours) + std::chrono::minutes(minutes) + std::chrono::seconds(seconds) +
           std::chrono::milliseconds(LeadingNumber(last[1]));
  return true;
}

// -- the functions that only the tester has --

// str: the argument text without its surrounding blanks, not evaluated and not split.
int EvalStr(std::string_view arguments, EvaluationContext&, Variant& result) {
  result = std::string(Utils::TrimmedView(arguments));
  return 0;
}

// ToArray: the whole argument evaluated once: an array as its bytes, a String as the bytes of
// its characters, any other value as it is; an argument without value gives no bytes.
int EvalToArray(std::string_view arguments, EvaluationContext& context, Variant& result) {
  SmartPointer<Variant> value = context.SelectString(arguments);
  if (!value)
    result = Bytes();
  else if (value->GetType() == VariantType::Array)
    result = value->ConvertTo<Bytes>();
  else if (value->GetType() == VariantType::String)
    result = Expressions::TextBytes(value->ConvertTo<std::string>());
  else
    result = *value;
  return 0;
}

// makedate, maketime and makedatetime: "Now", or a text that reads refuses with 51; the
// argument is not evaluated.
enum class DateForm { Date, Time, DateAndTime };

template <DateForm Form>
int EvalMakeDateOf(std::string_view arguments, EvaluationContext&, Variant& result) {
  std::string const text(Utils::TrimmedView(arguments));
  Variant made;
  bool read = false;
  if (text == "Now") {
    Clock::time_point const now = Clock::now();
    if constexpr (Form == DateForm::Date) read = MakeDate(now, &made);
    if constexpr (Form == DateForm::Time) read = MakeTime(now, &made);
    if constexpr (Form == DateForm::DateAndTime) {
      made = now;
      read = true;
    }
  } else {
    if constexpr (Form == DateForm::Date) read = SelectDate(text, &made);
    if constexpr (Form == DateForm::Time) read = SelectTime(text, &made);
    if constexpr (Form == DateForm::DateAndTime) read = SelectDateTime(text, &made);
  }
  if (!read) return static_cast<int>(TesterErrors::OperandsInvalid);
  result = made;
  return 0;
}

// dayof, monthof and yearof: a field of the local calendar of the time point that the
// argument gives ("Now" the current one).
enum class CalendarPart { Day, Month, Year };

template <CalendarPart Part>
int EvalCalendarPart(std::string_view arguments, EvaluationContext& context, Variant& result) {
  Clock::time_point when = Clock::now();
  if (arguments != "Now") {
    // An argument that does not evaluate is used as written.
    Variant value;
    context.EvalTextInto(arguments, value);
    when = value.ConvertTo<Clock::time_point>();
  }
  std::tm fields{};
  if (!LocalFields(when, fields)) {
    result = std::string(arguments);
    return 0;
  }
  if constexpr (Part == CalendarPart::Day) result = fields.tm_mday;
  if constexpr (Part == CalendarPart::Month) result = fields.tm_mon;
  if constexpr (Part == CalendarPart::Year) result = fields.tm_year;
  return 0;
}

// -- the table of names --
constexpr std::pair<Transformators, Expressions::Function> FunctionEntries[] = {
    {Transformators::Concat, Expressions::EvalConcat},
    {Transformators::Append, Expressions::EvalAppend},
    {Transformators::Str, EvalStr},
    {Transformators::MakeDate, EvalMakeDateOf<DateForm::Date>},
    {Transformators::MakeTime, EvalMakeDateOf<DateForm::Time>},
    {Transformators::MakeDateTime, EvalMakeDateOf<DateForm::DateAndTime>},
    {Transformators::DayOf, EvalCalendarPart<CalendarPart::Day>},
    {Transformators::MonthOf, EvalCalendarPart<CalendarPart::Month>},
    {Transformators::YearOf, EvalCalendarPart<CalendarPart::Year>},
    {Transformators::Inc, Expressions::EvalInc},
    {Transformators::Dec, Expressions::EvalDec},
    {Transformators::Get, Expressions::EvalGet},
    {Transformators::SizeOf, Expressions::EvalSizeOf},
    {Transformators::Copy, Expressions::EvalCopy},
    {Transformators::Substr, Expressions::EvalSubstr},
    {Transformators::MakeByteVector, Expressions::EvalMakeByteVector},
    {Transformators::GetBytes, Expressions::EvalGetBytes},
    {Transformators::Platform, Expressions::EvalPlatform},
    {Transformators::ToString, Expressions::EvalToString},
    {Transformators::ToArray, EvalToArray},
    {Transformators::ToHex, Expressions::EvalToHex},
    {Transformators::MakeArray, Expressions::EvalMakeArray},
    {Transformators::ToInt, Expressions::EvalToInt},
    {Transformators::Mul, Expressions::EvalMul},
};
// Every value but Transformators::Unknown, which names no function, has one call.
constexpr size_t FunctionValues = static_cast<size_t>(Transformators::Mul) + 1;
static_assert(std::size(FunctionEntries) == FunctionValues - 1);
constexpr auto FunctionCalls = Expressions::FunctionTable<FunctionValues>(FunctionEntries);

}  // namespace

bool IsDateValid(int year, int month, int day) {
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  if (day == 31 && (month == 2 || month == 4 || month == 6 || month == 9 || month == 11)) return false;
  if (month == 2 && day == 30) return false;
  bool const leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return !(month == 2 && day == 29 && !leap);
}

bool SelectDate(std::string const& text, Variant* result) {
  Clock::time_point date;
  if (!ParseDate(text, date)) return false;
  *result = date;
  return true;
}

bool SelectTime(std::string const& text, Variant* result) {
  Clock::duration time;
  if (!ParseTime(text, time)) return false;
  *result = Clock::time_point(time);
  return true;
}

bool SelectDateTime(std::string const& text, Variant* result) {
  std::vector<std::string> const pieces = Utils::Split(text, ' ');
  if (pieces.size() != 2) return false;
  Clock::time_point date;
  Clock::duration time;
  if (!ParseDate(pieces[0], date) || !ParseTime(pieces[1], time)) return false;
  *result = date + time;
  return true;
}

bool MakeDate(Clock::time_point when, Variant* result) {
  std::tm fields{};
  Clock::time_point midnight;
  if (!LocalFields(when, fields) || !Midnight(fields, midnight)) return false;
  *result = midnight;
  return true;
}

bool MakeTime(Clock::time_point when, Variant* result) {
  std::tm fields{};
  Clock::time_point midnight;
  if (!LocalFields(when, fields) || !Midnight(fields, midnight)) return false;
  *result = Clock::time_point(when - midnight);
  return true;
}

int CallExpressionFunction(Transformators function, Evaluator& evaluator, std::string_view arguments,
                           Variant& value, char const* context, int generation) {
  auto const index = static_cast<size_t>(function);
  Expressions::Function const call = index < FunctionCalls.size() ? FunctionCalls[index] : nullptr;
  if (!call) return static_cast<int>(TesterErrors::OperandsInvalid);
  ScriptContext scriptContext(evaluator, context, generation);
  return call(arguments, scriptContext, value);
}

}  // namespace Corvantis::Framework::Kernel::Tester
