/*
 * Converts every stored type into every target type, with one CastTo specialization per pair. A
 * list wanted as a number or a time is first packed into bytes, which are then read with the
 * highest byte first; numbers and times meet in milliseconds since the epoch. Lists wanted as
 * text, sets or string lists instead send their elements back through Variant::ConvertTo, so
 * nested values recurse. Pairs without a meaning throw BadCastException. Pointers passed in are
 * borrowed, and a cell that returns a non-null one adds a reference for its caller.
 */
#include "kernel/core/variantconversions.h"

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "kernel/core/arraytext.h"
#include "kernel/core/utils.h"

namespace Corvantis::Framework::Kernel {

namespace {
using TimePoint = std::chrono::system_clock::time_point;
using Bytes = std::vector<unsigned char>;
using List = IEnumeration<IVariant*>*;
using Elements = ExportableEnumeration<IVariant>;
using Texts = std::list<std::string>;

// Milliseconds since the epoch, truncated toward zero.
long long Milliseconds(TimePoint const& value) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(value.time_since_epoch()).count();
}

// A count of milliseconds as a time point; counts beyond the nanosecond range wrap.
TimePoint FromMilliseconds(long long ms) {
  // The product is formed unsigned because overflow in a signed multiplication would be undefined.
  // Negative counts survive the casts: -1 becomes -1000000 ns.
  auto ns = static_cast<long long>(static_cast<uint64_t>(ms) * 1000000u);
  // The system clock may tick more coarsely than a nanosecond, depending on the library, hence the
  // explicit cast to its own duration.
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::nanoseconds(ns)));
}

// The first byte is the most significant: {1, 2} gives 1 * 256 + 2 = 258, and an empty vector
// gives 0. More than eight bytes would push the first ones out of the value, so the cells check
// the size before they call this.
uint64_t ReadBigEndian(Bytes const& bytes) {
  uint64_t value = 0;
  for (unsigned char byte : bytes) value = (value << 8) | byte;
  return value;
}

// Writes the low count bytes of value, highest first, the order ReadBigEndian expects: 300 with a
// count of 4 appends 0, 0, 1, 44.
void AppendBigEndian(Bytes& bytes, uint64_t value, int count) {
  bytes.reserve(bytes.size() + static_cast<size_t>(count));
  for (int i = count - 1; i >= 0; --i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// An Exportable read as a value list: null for no object; an object that is not a list
// cannot be read so.
List AsList(IExportable* object) {
  if (!object) return nullptr;
  // The result is borrowed like the argument: no reference is added, so a cell that hands the list
  // on must add one itself.
  List list = dynamic_cast<List>(object);
  if (!list) throw BadCastException();
  return list;
}

// The local time of the second that holds a time point, and the milliseconds into it.
struct LocalTime {
  std::tm fields{};
  int milliseconds = 0;  // 0 to 999
};

// Before the epoch too the instant lies in its own second: 1.5 s before it is 0.500 s into
// the second that begins 2 s before it, so both parts are taken rounding down.
LocalTime ToLocalTime(TimePoint const& value) {
  using namespace std::chrono;
  LocalTime local;
  auto const ms = floor<milliseconds>(value.time_since_epoch());
  auto const second = floor<seconds>(ms);
  std::time_t const whole = static_cast<std::time_t>(second.count());
  // localtime_r applies the process's time zone and fills the caller's own structure, so
  // conversions on several threads share no result buffer.
  localtime_r(&whole, &local.fields);
  local.milliseconds = static_cast<int>((ms - second).count());
  return local;
}

std::string TwoDigits(int value) {
  return Utils::FormatString("%02d", value);
}

// Reads every element through the cell for its own type, so a list may mix types as long as each
// converts to T. A null list gives no values, a null item makes ConvertTo throw, and one failing
// element fails the whole list.
template <class T>
std::vector<T> EachElement(List list) {
  std::vector<T> values;
  if (!list) return values;
  int32_t count = list->GetCount();
  // A negative count cast to size_t would become huge and make reserve throw; it is treated as
  // zero, and the loop then does not run.
  values.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (int32_t i = 0; i < count; ++i) {
    SmartPointer<IVariant> item;
    // The smart pointer takes over the reference that GetItem hands out and drops it at the end of
    // each pass.
    item.Attach(list->GetItem(i));
    values.push_back(Variant::ConvertTo<T>(item));
  }
  return values;
}

// "{", the elements' texts separated by ", ", "}", nested arrays in place (arraytext.h).
std::string ListText(List list) {
  std::string text;
  // Elements passed to the callback go through their own string cell, so a boolean inside a list
  // reads "True" just as it does alone.
  AppendArrayText(
      list, text, [](IVariant* item, std::string& out) { out += Variant::ConvertTo<std::string>(item); },
      SIZE_MAX, "");
  return text;
}

// Wraps one value as a list of one. The smart pointer owns the new Variant from the start, so it
// is released even if Add throws.
Elements OneElement(Variant* value) {
  SmartPointer<Variant> element;
  element.Attach(value);
  Elements elements;
  elements.Add(element);
  return elements;
}
}  // namespace

// Opens the definition of one cell; the body follows the macro. The header declares all cells
// beforehand, so a cell may call another that is defined further down. The attribute is for cells
// such as those from EmptyValue, whose bodies ignore the argument.
#define CORVANTIS_CELL(T, S) \
  template <>                \
  T CastTo<T, S>([[maybe_unused]] S const& value)

// ConvertTo chooses its cell at run time, so even a meaningless pair needs a definition to link;
// it fails only when a value of that type is actually converted.
#define CORVANTIS_UNDEFINED_CELL(T, S) \
  template <>                          \
  T CastTo<T, S>(S const&) {           \
    throw BadCastException();          \
  }

// ---- Byte vectors read as numbers.

CORVANTIS_CELL(int, Bytes) {
  // Up to four bytes fit. Shorter vectors fill the low end, so {255} is 255, while {255, 255, 255,
  // 255} fills all 32 bits and reads as -1.
  if (value.size() > 4) throw BadCastException();
  return static_cast<int>(static_cast<uint32_t>(ReadBigEndian(value)));
}

CORVANTIS_CELL(unsigned int, Bytes) {
  if (value.size() > 4) throw BadCastException("Конверсия не определена: более 4х байт в массиве");
  return static_cast<unsigned int>(ReadBigEndian(value));
}

CORVANTIS_CELL(long long, Bytes) {
  if (value.size() > 8) throw BadCastException("Конверсия не определена: более 8 байт на число");
  uint64_t number = ReadBigEndian(value);
  // Exactly four bytes count as a signed 32-bit number and are sign-extended: {255, 255, 255, 255}
  // gives -1 here too. With a leading zero byte the same digits make five bytes and give
  // 4294967295.
  if (value.size() == 4) return static_cast<int32_t>(static_cast<uint32_t>(number));
  return static_cast<long long>(number);
}

CORVANTIS_CELL(unsigned char, Bytes) {
  if (value.size() > 1) throw BadCastException();
  // An empty vector is zero, as in the wider integer cells.
  return value.empty() ? 0 : value[0];
}

CORVANTIS_CELL(bool, Bytes) {
  if (value.size() > 1) throw BadCastException();
  return !value.empty() && value[0] != 0;
}

// ---- int

CORVANTIS_CELL(int, EmptyValue) {
  return 0;
}
CORVANTIS_CELL(int, int) {
  return value;
}
CORVANTIS_CELL(int, bool) {
  return value ? 1 : 0;
}
// Text for all the integer targets goes through Strtol32; the narrower or unsigned ones cast its
// result to their own type.
CORVANTIS_CELL(int, std::string) {
  return Strtol32(value);
}
// The list {1, 44} becomes two bytes and then 256 + 44 = 300. A null or empty list gives 0, more
// than four elements throw, and so does an element that the byte cell rejects.
CORVANTIS_CELL(int, List) {
  return CastTo<int, Bytes>(CastTo<Bytes, List>(value));
}
// An object is refused even if it implements a list. Among the integer targets only long long
// accepts one.
CORVANTIS_UNDEFINED_CELL(int, IExportable*)
CORVANTIS_CELL(int, TimePoint) {
  long long ms = Milliseconds(value);
  // The int range reaches about 24.8 days to either side of the epoch; times further away throw
  // instead of being cut.
  if (ms < INT32_MIN || ms > INT32_MAX)
    throw BadCastException("Конверсия не определена: value out of int range");
  return static_cast<int>(ms);
}
CORVANTIS_CELL(int, long long) {
  // Keeps the low 32 bits without a range check: 4294967295 gives -1 and 4294967296 gives 0. The
  // unsigned int cell, in contrast, throws for a value it cannot hold.
  return static_cast<int>(static_cast<uint32_t>(value));
}
CORVANTIS_CELL(int, unsigned int) {
  return static_cast<int>(value);
}

// ---- unsigned int

CORVANTIS_CELL(unsigned int, EmptyValue) {
  return 0;
}
CORVANTIS_CELL(unsigned int, int) {
  // Negative values wrap modulo 2^32, so -1 gives 4294967295; only the long long and time cells
  // check the range for this target.
  return static_cast<unsigned int>(value);
}
CORVANTIS_CELL(unsigned int, bool) {
  return value ? 1 : 0;
}
CORVANTIS_CELL(unsigned int, std::string) {
  return static_cast<unsigned int>(Strtol32(value));
}
CORVANTIS_CELL(unsigned int, List) {
  return CastTo<unsigned int, Bytes>(CastTo<Bytes, List>(value));
}
CORVANTIS_UNDEFINED_CELL(unsigned int, IExportable*)
CORVANTIS_CELL(unsigned int, TimePoint) {
  long long ms = Milliseconds(value);
  // Milliseconds truncates toward zero, so a time less than one millisecond before the epoch
  // counts as 0 and passes. The upper limit lies about 49.7 days after the epoch.
  if (ms < 0 || ms > UINT32_MAX)
    throw BadCastException("Конверсия не определена: value out of unsigned int range");
  return static_cast<unsigned int>(ms);
}
CORVANTIS_CELL(unsigned int, long long) {
  if (value < 0 || value > UINT32_MAX) throw BadCastException("value out of unsigned int range");
  return static_cast<unsigned int>(value);
}
CORVANTIS_CELL(unsigned int, unsigned int) {
  return value;
}

// ---- long long

CORVANTIS_CELL(long long, EmptyValue) {
  return 0;
}
CORVANTIS_CELL(long long, int) {
  return value;
}
CORVANTIS_CELL(long long, bool) {
  return value ? 1 : 0;
}
CORVANTIS_CELL(long long, std::string) {
  return Strtol32(value);
}
// A list reads through its bytes, as a time point does.
CORVANTIS_CELL(long long, List) {
  return CastTo<long long, Bytes>(CastTo<Bytes, List>(value));
}
// An object has no number of its own: its address identifies it.
CORVANTIS_CELL(long long, IExportable*) {
  // The number carries no reference, so it does not keep the object alive, and no cell turns it
  // back into a pointer.
  return static_cast<long long>(reinterpret_cast<uintptr_t>(value));
}
CORVANTIS_CELL(long long, TimePoint) {
  return Milliseconds(value);
}
CORVANTIS_CELL(long long, long long) {
  return value;
}
CORVANTIS_CELL(long long, unsigned int) {
  return value;
}

// ---- unsigned char

CORVANTIS_CELL(unsigned char, EmptyValue) {
  return 0;
}
CORVANTIS_CELL(unsigned char, int) {
  // Keeps the low eight bits: 300 gives 44. The other integer sources of this target are cut the
  // same way, without an exception.
  return static_cast<unsigned char>(value);
}
CORVANTIS_CELL(unsigned char, bool) {
  return value ? 1 : 0;
}
CORVANTIS_CELL(unsigned char, std::string) {
  return static_cast<unsigned char>(Strtol32(value));
}
CORVANTIS_CELL(unsigned char, List) {
  return CastTo<unsigned char, Bytes>(CastTo<Bytes, List>(value));
}
CORVANTIS_UNDEFINED_CELL(unsigned char, IExportable*)
CORVANTIS_CELL(unsigned char, TimePoint) {
  // Only the low eight bits of the millisecond count remain; no range is checked, unlike in the
  // int and unsigned int cells.
  return static_cast<unsigned char>(Milliseconds(value));
}
CORVANTIS_CELL(unsigned char, long long) {
  return static_cast<unsigned char>(value);
}
CORVANTIS_CELL(unsigned char, unsigned int) {
  return static_cast<unsigned char>(value);
}

// ---- bool

CORVANTIS_CELL(bool, EmptyValue) {
  return false;
}
CORVANTIS_CELL(bool, int) {
  // Negative numbers are false, as in the long long cell; for unsigned int, any non-zero value is
  // true.
  return value > 0;
}
CORVANTIS_CELL(bool, bool) {
  return value;
}
CORVANTIS_CELL(bool, std::string) {
  // Only the exact text that the string cell writes for true counts; "true" and "1" are false.
  return value == "True";
}
CORVANTIS_CELL(bool, List) {
  // A null or empty list is false and a single integer element is true unless its byte is zero.
  // Two or more elements throw, because the byte cell accepts at most one.
  return value && CastTo<bool, Bytes>(CastTo<Bytes, List>(value));
}
CORVANTIS_CELL(bool, IExportable*) {
  return value != nullptr;
}
CORVANTIS_CELL(bool, TimePoint) {
  // Compares the clock's own ticks, not milliseconds, so a time a fraction of a millisecond away
  // from the epoch is still true.
  return value.time_since_epoch().count() != 0;
}
CORVANTIS_CELL(bool, long long) {
  return value > 0;
}
CORVANTIS_CELL(bool, unsigned int) {
  return value != 0;
}

// ---- std::string

CORVANTIS_CELL(std::string, EmptyValue) {
  return std::string();
}
CORVANTIS_CELL(std::string, int) {
  return std::to_string(value);
}
CORVANTIS_CELL(std::string, bool) {
  return value ? "True" : "False";
}
CORVANTIS_CELL(std::string, std::string) {
  return value;
}
CORVANTIS_CELL(std::string, List) {
  return ListText(value);
}
CORVANTIS_CELL(std::string, IExportable*) {
  // An object that implements a list is not opened here, although the byte, set and string list
  // targets do read its elements.
  return value ? "<object>" : "null";
}
CORVANTIS_CELL(std::string, TimePoint) {
  LocalTime local = ToLocalTime(value);
  // std::tm counts years from 1900 and months from 0, hence the two additions.
  return Utils::FormatString("[%d.%02d.%02d %02d:%02d:%02d.%03d]", local.fields.tm_year + 1900,
                             local.fields.tm_mon + 1, local.fields.tm_mday, local.fields.tm_hour,
                             local.fields.tm_min, local.fields.tm_sec, local.milliseconds);
}
CORVANTIS_CELL(std::string, long long) {
  return std::to_string(value);
}
CORVANTIS_CELL(std::string, unsigned int) {
  return std::to_string(value);
}
CORVANTIS_CELL(std::string, Bytes) {
  // Bytes appear as decimal numbers in the same form as a list, for example "{1, 255}"; an empty
  // vector gives "{}".
  std::string text = "{";
  for (size_t i = 0; i < value.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(value[i]);
  }
  return text + "}";
}

// ---- byte vector

CORVANTIS_CELL(Bytes, EmptyValue) {
  return Bytes();
}
CORVANTIS_CELL(Bytes, int) {
  Bytes bytes;
  // The length depends on the value: up to 255, negatives included, one byte holds the low eight
  // bits, and above that all four are written. So 255 gives {255} and 256 gives {0, 0, 1, 0}.
  if (value <= 255)
    bytes.push_back(static_cast<unsigned char>(value));
  else
    AppendBigEndian(bytes, static_cast<uint32_t>(value), 4);
  return bytes;
}
CORVANTIS_CELL(Bytes, bool) {
  return Bytes{static_cast<unsigned char>(value ? 1 : 0)};
}
CORVANTIS_CELL(Bytes, std::string) {
  // Text longer than three characters that is not a number is copied character by character.
  // Anything else, including short text that is not numeric, goes to Strtol32 and yields one byte,
  // or throws above 255.
  if (value.size() > 3 && !Utils::IsNumber(value)) return Bytes(value.begin(), value.end());
  int number = Strtol32(value);
  if (number > 255) throw BadCastException();
  return Bytes{static_cast<unsigned char>(number)};
}
CORVANTIS_CELL(Bytes, List) {
  Bytes bytes;
  if (!value) return bytes;
  int32_t count = value->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    SmartPointer<IVariant> item;
    item.Attach(value->GetItem(i));
    VariantType type = item ? item->GetType() : VariantType::Empty;
    // Only integer elements can become bytes. Booleans, text, nested lists and null items, which
    // count as Empty here, throw even where the int cell could convert them.
    if (type != VariantType::Int32 && type != VariantType::Int64 && type != VariantType::UInt32)
      throw BadCastException();
    int number = Variant::ConvertTo<int>(item);
    // An element such as 300 throws, since the cast below would silently turn it into 44.
    if (number > 255) throw BadCastException();
    bytes.push_back(static_cast<unsigned char>(number));
  }
  return bytes;
}
CORVANTIS_CELL(Bytes, IExportable*) {
  // AsList adds no reference and none is needed: the caller keeps the object alive while its
  // elements are read.
  return CastTo<Bytes, List>(AsList(value));
}
CORVANTIS_CELL(Bytes, TimePoint) {
  // One second after the epoch is 1000 ms and gives {0, 0, 0, 0, 0, 0, 3, 232}.
  return CastTo<Bytes, long long>(Milliseconds(value));
}
CORVANTIS_CELL(Bytes, long long) {
  Bytes bytes;
  // Values from 256 up take eight bytes here but four from int or unsigned int, so the same number
  // has a different length depending on its stored type: 300 ends in 1, 44 after six zeros here
  // and after two there.
  if (value < 256)
    bytes.push_back(static_cast<unsigned char>(value));
  else
    AppendBigEndian(bytes, static_cast<uint64_t>(value), 8);
  return bytes;
}
CORVANTIS_CELL(Bytes, unsigned int) {
  Bytes bytes;
  if (value <= 255)
    bytes.push_back(static_cast<unsigned char>(value));
  else
    AppendBigEndian(bytes, value, 4);
  return bytes;
}
CORVANTIS_CELL(Bytes, Bytes) {
  return value;
}

// ---- time point

CORVANTIS_CELL(TimePoint, EmptyValue) {
  return TimePoint();
}
CORVANTIS_CELL(TimePoint, int) {
  return FromMilliseconds(value);
}
CORVANTIS_UNDEFINED_CELL(TimePoint, bool)
CORVANTIS_UNDEFINED_CELL(TimePoint, std::string)
CORVANTIS_CELL(TimePoint, List) {
  // The elements are the bytes of one millisecond count, highest first: {3, 232} is 3 * 256 + 232
  // = 1000 ms, one second after the epoch.
  return FromMilliseconds(CastTo<long long, Bytes>(CastTo<Bytes, List>(value)));
}
CORVANTIS_UNDEFINED_CELL(TimePoint, IExportable*)
CORVANTIS_CELL(TimePoint, TimePoint) {
  return value;
}
CORVANTIS_CELL(TimePoint, long long) {
  return FromMilliseconds(value);
}
CORVANTIS_CELL(TimePoint, unsigned int) {
  return FromMilliseconds(value);
}
CORVANTIS_CELL(TimePoint, Bytes) {
  return FromMilliseconds(CastTo<long long, Bytes>(value));
}

// ---- IExportable*: a number is never handed out as an object.

CORVANTIS_CELL(IExportable*, EmptyValue) {
  return nullptr;
}
CORVANTIS_UNDEFINED_CELL(IExportable*, int)
CORVANTIS_UNDEFINED_CELL(IExportable*, bool)
CORVANTIS_CELL(IExportable*, std::string) {
  // Text yields a null object rather than an exception, as byte vectors do; callers must test the
  // result.
  return nullptr;
}
CORVANTIS_CELL(IExportable*, List) {
  // ConvertTo drops its own reference on return, so without this one the caller could receive a
  // pointer to a destroyed list. The caller has to release it.
  if (value) value->AddRef();
  return value;
}
CORVANTIS_CELL(IExportable*, IExportable*) {
  if (value) value->AddRef();
  return value;
}
CORVANTIS_UNDEFINED_CELL(IExportable*, TimePoint)
CORVANTIS_UNDEFINED_CELL(IExportable*, long long)
CORVANTIS_UNDEFINED_CELL(IExportable*, unsigned int)
CORVANTIS_CELL(IExportable*, Bytes) {
  return nullptr;
}

// ---- IEnumeration<IVariant*>*

CORVANTIS_CELL(List, EmptyValue) {
  return nullptr;
}
CORVANTIS_UNDEFINED_CELL(List, int)
CORVANTIS_UNDEFINED_CELL(List, bool)
CORVANTIS_UNDEFINED_CELL(List, std::string)
CORVANTIS_CELL(List, List) {
  if (value) value->AddRef();
  return value;
}
CORVANTIS_CELL(List, IExportable*) {
  List list = AsList(value);
  // AsList only borrows, so the caller's reference is added here, after the type check has passed.
  if (list) list->AddRef();
  return list;
}
CORVANTIS_UNDEFINED_CELL(List, TimePoint)
CORVANTIS_UNDEFINED_CELL(List, long long)
CORVANTIS_UNDEFINED_CELL(List, unsigned int)
CORVANTIS_UNDEFINED_CELL(List, Bytes)

// ---- ExportableEnumeration<IVariant>

CORVANTIS_CELL(Elements, EmptyValue) {
  return Elements();
}
CORVANTIS_CELL(Elements, int) {
  // Scalars become a list with one new Variant of the same stored type; only an empty value gives
  // a list without elements.
  return OneElement(new Variant(value));
}
CORVANTIS_CELL(Elements, bool) {
  return OneElement(new Variant(value));
}
CORVANTIS_CELL(Elements, std::string) {
  return OneElement(new Variant(value));
}
// The elements are shared with the value, not copied.
CORVANTIS_CELL(Elements, List) {
  Elements elements;
  if (!value) return elements;
  int32_t count = value->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    SmartPointer<IVariant> item;
    item.Attach(value->GetItem(i));
    // The new list holds the same item objects in the same order, so a change to an item is seen
    // through both lists.
    elements.Add(item);
  }
  return elements;
}
CORVANTIS_CELL(Elements, IExportable*) {
  return CastTo<Elements, List>(AsList(value));
}
CORVANTIS_CELL(Elements, TimePoint) {
  return OneElement(new Variant(value));
}
CORVANTIS_CELL(Elements, long long) {
  return OneElement(new Variant(value));
}
CORVANTIS_CELL(Elements, unsigned int) {
  return OneElement(new Variant(value));
}
CORVANTIS_CELL(Elements, Bytes) {
  // The vector stays whole as one element; it is not split into one element per byte.
  return OneElement(new Variant(value));
}

// ---- std::set<int>

CORVANTIS_CELL(std::set<int>, EmptyValue) {
  return {};
}
CORVANTIS_CELL(std::set<int>, int) {
  return {value};
}
CORVANTIS_CELL(std::set<int>, bool) {
  return {value ? 1 : 0};
}
CORVANTIS_CELL(std::set<int>, std::string) {
  return {Strtol32(value)};
}
CORVANTIS_CELL(std::set<int>, List) {
  // Elements go through the int cell, so numeric text is accepted as well. Duplicates collapse and
  // the order is lost: {3, 1, 3} gives {1, 3}.
  std::vector<int> numbers = EachElement<int>(value);
  return std::set<int>(numbers.begin(), numbers.end());
}
CORVANTIS_CELL(std::set<int>, IExportable*) {
  return CastTo<std::set<int>, List>(AsList(value));
}
CORVANTIS_UNDEFINED_CELL(std::set<int>, TimePoint)
CORVANTIS_CELL(std::set<int>, long long) {
  return {static_cast<int>(static_cast<uint32_t>(value))};
}
CORVANTIS_CELL(std::set<int>, unsigned int) {
  return {static_cast<int>(value)};
}
CORVANTIS_CELL(std::set<int>, Bytes) {
  // Each byte becomes a member, so {2, 1, 2} gives {1, 2}; the bytes are not joined into one
  // number.
  return std::set<int>(value.begin(), value.end());
}

// ---- std::list<std::string>

CORVANTIS_CELL(Texts, EmptyValue) {
  return {};
}
CORVANTIS_CELL(Texts, int) {
  return {std::to_string(value)};
}
CORVANTIS_CELL(Texts, bool) {
  return {value ? "True" : "False"};
}
CORVANTIS_CELL(Texts, std::string) {
  return {value};
}
CORVANTIS_CELL(Texts, List) {
  // Order and duplicates are kept. A nested list becomes a single text such as "{1, 2}" and is not
  // flattened.
  std::vector<std::string> texts = EachElement<std::string>(value);
  return Texts(texts.begin(), texts.end());
}
CORVANTIS_CELL(Texts, IExportable*) {
  return CastTo<Texts, List>(AsList(value));
}
CORVANTIS_CELL(Texts, TimePoint) {
  LocalTime local = ToLocalTime(value);
  // Gives seven texts from year down to milliseconds, padded with zeros: 5 March 2024,
  // 07:08:09.010 local time becomes "2024", "03", "05", "07", "08", "09", "010".
  return {std::to_string(local.fields.tm_year + 1900),
          TwoDigits(local.fields.tm_mon + 1),
          TwoDigits(local.fields.tm_mday),
          TwoDigits(local.fields.tm_hour),
          TwoDigits(local.fields.tm_min),
          TwoDigits(local.fields.tm_sec),
          Utils::FormatString("%03d", local.milliseconds)};
}
CORVANTIS_CELL(Texts, long long) {
  return {std::to_string(value)};
}
CORVANTIS_CELL(Texts, unsigned int) {
  return {std::to_string(value)};
}
CORVANTIS_UNDEFINED_CELL(Texts, Bytes)

#undef CORVANTIS_CELL
#undef CORVANTIS_UNDEFINED_CELL

}  // namespace Corvantis::Framework::Kernel
