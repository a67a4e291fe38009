// The expression functions: texts, bytes, arrays, numbers, slices, dates and times.
#include "modules/tester/functions.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "kernel/core/utils.h"
#include "kernel/messages/message.h"
#include "modules/tester/evaluator.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

using Clock = std::chrono::system_clock;
using Bytes = std::vector<unsigned char>;

// The leading decimal number of a text as written (0 without one).
int LeadingNumber(std::string const& text) {
  return Variant(text).ConvertTo<int>();
}

// Evaluates a text in place; a failure leaves it unevaluated.
Variant Evaluated(std::string const& text, Evaluator& evaluator, char const* context, int generation) {
  Variant value(text);
  evaluator.TryEvalVariable(value, context, generation);
  return value;
}

// Parses a text by the literal parser and evaluates it when it is a reference.
Variant Parsed(std::string const& text, Evaluator& evaluator, char const* context, int generation) {
  Variant value;
  if (!value.Parse(text)) evaluator.TryEvalVariable(value, context, generation);
  return value;
}

std::string BytesAsText(Bytes const& bytes) {
  return std::string(bytes.begin(), bytes.end());
}
Bytes TextAsBytes(std::string const& text) {
  return Bytes(text.begin(), text.end());
}

// A value viewed as items: an array's items, a byte vector's bytes (each an Int32), no items
// for Empty, and any other value as one item.
ExportableEnumeration<IVariant> ItemsOf(Variant const& value) {
  if (value.GetType() != VariantType::ByteVector) return value.ConvertTo<ExportableEnumeration<IVariant>>();
  ExportableEnumeration<IVariant> items;
  for (unsigned char byte : value.ConvertTo<Bytes>()) {
    SmartPointer<IVariant> item;
    item.Attach(new Variant(static_cast<int>(byte)));
    items.Add(item);
  }
  return items;
}

// A byte range [start, end) of a sequence of length, kept inside it.
struct Slice {
  size_t start;
  size_t end;
};

Slice Clamp(long long start, long long end, size_t length) {
  auto const size = static_cast<long long>(length);
  start = std::clamp(start, 0LL, size);
  end = std::clamp(end, start, size);
  return {static_cast<size_t>(start), static_cast<size_t>(end)};
}

// The part of a sequence that substr and copy select by their items; empty for a wrong count.
// textForm: substr, whose four-item form takes the rest of the text for an end before start.
template <class Sequence>
Sequence Select(Sequence const& whole, std::vector<std::string> const& items, Evaluator& evaluator,
                bool textForm) {
  size_t const length = whole.size();
  switch (items.size()) {
    case 2: {
      int const n = LeadingNumber(items[1]);
      if (n == 0) return whole;
      if (n < 0 || static_cast<size_t>(n) >= length) return Sequence();
      return Sequence(whole.begin() + n, whole.end());
    }
    case 3: {
      long long const start = evaluator.EvalNum(items[1], false);
      long long const count = evaluator.EvalNum(items[2], false);
      long long const end = count < 0 ? static_cast<long long>(length) : start + count;
      Slice const slice = Clamp(start, end, length);
      return Sequence(whole.begin() + slice.start, whole.begin() + slice.end);
    }
    case 4: {
      long long const start = evaluator.EvalNum(items[1], false);
      long long const tail = evaluator.EvalNum(items[3], false);
      long long end = static_cast<long long>(length) - tail;
      if (end < start) {
        if (!textForm) return Sequence();
        end = static_cast<long long>(length);
      }
      Slice const slice = Clamp(start, end, length);
      return Sequence(whole.begin() + slice.start, whole.begin() + slice.end);
    }
    default:
      return Sequence();
  }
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

int FourBytesBigEndian(Bytes const& bytes) {
  return static_cast<int>((static_cast<unsigned int>(bytes[0]) << 24) |
                          (static_cast<unsigned int>(bytes[1]) << 16) |
                          (static_cast<unsigned int>(bytes[2]) << 8) | bytes[3]);
}

int CalendarField(Transformators function, std::string const& arguments, Variant& value, Evaluator& evaluator,
                  char const* context, int generation) {
  Clock::time_point when = Clock::now();
  if (arguments != "Now")
    when = Evaluated(arguments, evaluator, context, generation).ConvertTo<Clock::time_point>();
  std::tm fields{};
  if (!LocalFields(when, fields)) {
    value = arguments;
    return 0;
  }
  switch (function) {
    case Transformators::DayOf:
      value = fields.tm_mday;
      break;
    case Transformators::MonthOf:
      value = fields.tm_mon;
      break;
    default:
      value = fields.tm_year;
  }
  return 0;
}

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

void fromHexAppend(std::string const& text, Bytes& bytes) {
  auto digit = [](unsigned char c) -> unsigned int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 255;
  };
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned int const high = digit(static_cast<unsigned char>(text[i]));
    unsigned int const low = i + 1 < text.size() ? digit(static_cast<unsigned char>(text[i + 1])) : 255;
    bytes.push_back(static_cast<unsigned char>((high * 16) | low));
  }
}

int CallExpressionFunction(Transformators function, Evaluator& evaluator, std::string const& arguments,
                           Variant& value, char const* context, int generation) {
  using T = Transformators;
  auto item = [&](std::string const& text) { return evaluator.SelectString(text, context, generation); };
  switch (function) {
    case T::Concat: {
      std::string text;
      for (std::string const& part : Utils::ParseInstructions(arguments)) {
        SmartPointer<Variant> evaluated = item(part);
        if (!evaluated) return 32;
        text += evaluated->ConvertTo<std::string>();
      }
      value = text;
      return evaluator.TryEvalVariable(value, context, generation);
    }
    case T::Append: {
      Bytes bytes;
      for (std::string const& part : Utils::ParseInstructions(arguments)) {
        SmartPointer<Variant> evaluated = item(part);
        if (!evaluated) return 32;
        Bytes const more = evaluated->ConvertTo<Bytes>();
        bytes.insert(bytes.end(), more.begin(), more.end());
      }
      value = bytes;
      return 0;
    }
    case T::Str:
      value = Utils::Trim(arguments);
      return 0;
    case T::ToString: {
      SmartPointer<Variant> evaluated = item(arguments);
      if (!evaluated) {
        value = std::string();
        return 0;
      }
      switch (evaluated->GetType()) {
        case VariantType::Array:
        case VariantType::ByteVector:
          value = BytesAsText(evaluated->ConvertTo<Bytes>());
          return 0;
        case VariantType::Exportable: {
          SmartPointer<IExportable> held;
          held.Attach(evaluated->ConvertTo<IExportable*>());
          if (dynamic_cast<IMessage*>(held.operator->())) value = std::string();
          return 0;
        }
        default:
          value = *evaluated;
          return 0;
      }
    }
    case T::ToArray: {
      SmartPointer<Variant> evaluated = item(arguments);
      if (!evaluated) {
        value = Bytes();
        return 0;
      }
      if (evaluated->GetType() == VariantType::Array)
        value = evaluated->ConvertTo<Bytes>();
      else if (evaluated->GetType() == VariantType::String)
        value = TextAsBytes(evaluated->ConvertTo<std::string>());
      else
        value = *evaluated;
      return 0;
    }
    case T::ToHex: {
      std::string text;
      for (std::string const& part : Utils::ParseInstructions(arguments)) {
        SmartPointer<Variant> evaluated = item(part);
        if (!evaluated) return 30;
        text += Utils::ToHex(evaluated->ConvertTo<Bytes>());
      }
      value = text;
      return 0;
    }
    case T::MakeArray: {
      ExportableEnumeration<IVariant> items;
      for (std::string const& part : Utils::ParseInstructions(arguments)) {
        SmartPointer<Variant> evaluated = item(part);
        if (!evaluated) return 32;
        items.Add(evaluated);
      }
      value = items;
      return 0;
    }
    case T::MakeByteVector: {
      Bytes bytes;
      if (arguments.size() > 1 && arguments[0] == '<') {
        if (SmartPointer<Variant> evaluated = item(Utils::Trim(arguments)))
          fromHexAppend(Utils::Trim(evaluated->ConvertTo<std::string>()), bytes);
      } else {
        fromHexAppend(Utils::Trim(arguments), bytes);
      }
      value = bytes;
      return 0;
    }
    case T::GetBytes: {
      SmartPointer<Variant> evaluated = item(Utils::Trim(arguments));
      if (!evaluated) return 32;
      if (evaluated->GetType() == VariantType::Int32) {
        auto const number = static_cast<unsigned int>(evaluated->ConvertTo<int>());
        value = Bytes{static_cast<unsigned char>(number >> 24), static_cast<unsigned char>(number >> 16),
                      static_cast<unsigned char>(number >> 8), static_cast<unsigned char>(number)};
      } else if (evaluated->GetType() == VariantType::String) {
        value = TextAsBytes(evaluated->ConvertTo<std::string>());
      } else {
        value = Bytes();
      }
      return 0;
    }
    case T::Platform: {
      std::string const name = Utils::Trim(arguments);
      if (name == "separator")
        value = "/";
      else if (name == "exe")
        value = "a";
      else if (name == "module")
        value = "so";
      else if (name.empty())
        value = "Linux";
      else
        value = "Linux." + name;
      return 0;
    }
    case T::Inc:
    case T::Dec: {
      auto const number =
          static_cast<unsigned int>(Evaluated(arguments, evaluator, context, generation).ConvertTo<int>());
      value = static_cast<int>(function == T::Inc ? number + 1u : number - 1u);
      return 0;
    }
    case T::Mul: {
      std::vector<std::string> const items = Utils::ParseInstructions(arguments);
      if (items.empty()) return 0;
      // A product needs two factors.
      if (items.size() < 2) return 51;
      auto const first =
          static_cast<unsigned int>(Evaluated(items[0], evaluator, context, generation).ConvertTo<int>());
      auto const second = static_cast<unsigned int>(LeadingNumber(items[1]));
      value = static_cast<int>(first * second);
      return 0;
    }
    case T::ToInt: {
      std::vector<std::string> const items = Utils::ParseInstructions(arguments);
      if (items.size() != 1) return 17;
      SmartPointer<Variant> evaluated = item(items[0]);
      if (!evaluated) return 17;
      switch (evaluated->GetType()) {
        case VariantType::Int32:
          value = *evaluated;
          return 0;
        case VariantType::String:
          value = evaluated->ConvertTo<int>();
          return 0;
        case VariantType::Array:
        case VariantType::ByteVector: {
          Bytes const bytes = evaluated->ConvertTo<Bytes>();
          if (bytes.size() == 1) {
            value = static_cast<int>(bytes[0]);
            return 0;
          }
          if (bytes.size() == 4) {
            value = FourBytesBigEndian(bytes);
            return 0;
          }
          return 17;
        }
        default:
          return 17;
      }
    }
    case T::SizeOf: {
      Variant const parsed = Parsed(Utils::Trim(arguments), evaluator, context, generation);
      value = static_cast<unsigned int>(ItemsOf(parsed).GetCount());
      return 0;
    }
    case T::Get: {
      std::string const text = Utils::Trim(arguments);
      size_t const comma = text.rfind(',');
      std::string const arrayText = comma == std::string::npos ? text : Utils::Trim(text.substr(0, comma));
      std::string const indexText = comma == std::string::npos ? text : Utils::Trim(text.substr(comma + 1));
      Variant const array = Parsed(arrayText, evaluator, context, generation);
      auto const index =
          static_cast<unsigned int>(Parsed(indexText, evaluator, context, generation).ConvertTo<int>());
      ExportableEnumeration<IVariant> items = ItemsOf(array);
      if (index < static_cast<unsigned int>(items.GetCount())) {
        SmartPointer<IVariant> chosen;
        chosen.Attach(items.GetItem(static_cast<int>(index)));
        value = Variant(chosen.operator->());
        return evaluator.TryEvalVariable(value, context, generation);
      }
      value = text;
      return 0;
    }
    case T::Substr:
    case T::Copy: {
      std::vector<std::string> const items = Utils::ParseInstructions(arguments);
      SmartPointer<Variant> first = items.empty() ? SmartPointer<Variant>() : item(items[0]);
      if (!items.empty() && !first) return 17;
      if (function == T::Substr)
        value = first ? Select(first->ConvertTo<std::string>(), items, evaluator, true) : std::string();
      else
        value = first ? Select(first->ConvertTo<Bytes>(), items, evaluator, false) : Bytes();
      return 0;
    }
    case T::MakeDate:
    case T::MakeTime:
    case T::MakeDateTime: {
      std::string const text = Utils::Trim(arguments);
      Variant result;
      bool made;
      if (text == "Now") {
        Clock::time_point const now = Clock::now();
        if (function == T::MakeDateTime) {
          result = now;
          made = true;
        } else {
          made = function == T::MakeDate ? MakeDate(now, &result) : MakeTime(now, &result);
        }
      } else {
        made = function == T::MakeDate   ? SelectDate(text, &result)
               : function == T::MakeTime ? SelectTime(text, &result)
                                         : SelectDateTime(text, &result);
      }
      if (!made) return 51;
      value = result;
      return 0;
    }
    case T::DayOf:
    case T::MonthOf:
    case T::YearOf:
      return CalendarField(function, arguments, value, evaluator, context, generation);
    default:
      return 51;
  }
}

}  // namespace Corvantis::Framework::Kernel::Tester
