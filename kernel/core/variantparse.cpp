// Reading a Variant from literal text: quoted texts, the words True and False, hexadecimal
// and decimal numbers, arrays in braces; any other text is a String. Braces left open drop what
// they hold; arrays that would be built nested deeper than the text readers take them are
// refused (kernel/core/nestinglimits.h).

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/core/nestinglimits.h"
#include "kernel/core/utils.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

namespace {

bool IsHexDigit(char c) {
  return HexDigitValues[static_cast<unsigned char>(c)] >= 0;
}
int HexValue(char c) {
  return HexDigitValues[static_cast<unsigned char>(c)];
}

// rest starts with the opening quotation mark. The text ends at a single quotation mark or at
// the end; a doubled one stands for one. Only \\ and \x with two hexadecimal digits are
// escapes: any other backslash is kept, so it cannot escape a quotation mark.
std::string ReadQuoted(std::string const& rest) {
  std::string result;
  std::size_t const n = rest.size();
  std::size_t i = 1;
  while (i < n) {
    char const c = rest[i];
    if (c == '"') {
      if (i + 1 < n && rest[i + 1] == '"') {
        result += '"';
        i += 2;
        continue;
      }
      break;
    }
    if (c == '\\' && i + 1 < n) {
      char const next = rest[i + 1];
      if (next == '\\') {
        result += '\\';
        i += 2;
        continue;
      }
      if (next == 'x') {
        if (i + 3 < n && IsHexDigit(rest[i + 2]) && IsHexDigit(rest[i + 3])) {
          result += static_cast<char>(HexValue(rest[i + 2]) * 16 + HexValue(rest[i + 3]));
          i += 4;
        } else {
          result += "\\x";
          i += 2;
        }
        continue;
      }
    }
    result += c;
    ++i;
  }
  return result;
}

// rest starts with "0x". Reads hexadecimal digits up to the first other byte, as the stream
// extraction of an unsigned 64-bit number does: no digit gives 0, too many give all bits set.
uint64_t ReadHex(std::string const& rest) {
  uint64_t value = 0;
  bool overflow = false;
  for (std::size_t i = 2; i < rest.size() && IsHexDigit(rest[i]); ++i) {
    if (value >> 60) overflow = true;
    value = (value << 4) | static_cast<uint64_t>(HexValue(rest[i]));
  }
  return overflow ? UINT64_MAX : value;
}

// rest starts with "0x": an Int32 when the number fits 32 bits (those above the signed range
// wrap), an Int64 otherwise.
void AssignHex(Variant& value, std::string const& rest) {
  uint64_t const number = ReadHex(rest);
  if (number >> 32)
    value = static_cast<long long>(number);
  else
    value = static_cast<int>(static_cast<uint32_t>(number));
}

// rest starts with "-" or a digit. The whole text a number of the 32-bit range gives an Int32;
// else a 64-bit reading gives an Int64 where its digits end at the end or at a byte below "!"
// or above 127 and do not overflow, and the text stays a String where they do not.
void AssignDecimal(Variant& value, std::string const& rest) {
  char const* const begin = rest.c_str();
  char const* const textEnd = begin + rest.size();
  char* end = nullptr;
  errno = 0;
  long const narrow = std::strtol(begin, &end, 10);
  bool overflow = errno == ERANGE;
  // long is 64 bits here; report what a 32-bit strtol reports for a number outside its range.
  if (narrow > INT32_MAX || narrow < INT32_MIN) {
    overflow = true;
    errno = ERANGE;
  }
  if (end != begin && end == textEnd && !overflow) {
    value = static_cast<int>(narrow);
    return;
  }
  // errno is kept from the first reading on purpose: an overflow there marks a maximal
  // result here as an overflow too.
  unsigned long long const wide = std::strtoull(begin, &end, 10);
  if (end == begin)
    value = rest;
  else if (wide == ULLONG_MAX && (errno == ERANGE || errno == EINVAL))
    value = rest;
  else if (static_cast<signed char>(*end) < 33)
    value = static_cast<long long>(wide);
  else
    value = rest;
}

// How many lists are open after each brace of text, the result list counted: "{" opens one,
// "}" closes one while more than the result list is open and is an ordinary byte otherwise.
// Calls seen(position, open) for every brace that opens a list.
template <class Seen>
std::size_t CountOpenLists(std::string const& text, Seen seen) {
  std::size_t open = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{')
      seen(i, ++open);
    else if (text[i] == '}' && open > 1)
      --open;
  }
  return open;
}

// Where the reading of an array's inside starts: behind the brace of the innermost list that
// the text leaves open, or at the start when the braces balance. Lists opened before that
// brace and left open are dropped with what they hold, and everything read before it lands
// in them. Two counting passes, with nothing kept per level.
std::size_t StartOfLastOpenList(std::string const& text) {
  std::size_t const left = CountOpenLists(text, [](std::size_t, std::size_t) {});
  std::size_t start = 0;
  if (left > 1)
    CountOpenLists(text, [&start, left](std::size_t brace, std::size_t open) {
      if (open == left) start = brace + 1;
    });
  return start;
}

}  // namespace

bool Variant::Parse(std::string const& text) {
  std::size_t const start = text.find_first_not_of(' ');
  if (start == std::string::npos) {
    Clear();
    return true;
  }
  std::string const rest = text.substr(start);
  char const first = rest[0];

  switch (first) {
    case '"':
      *this = ReadQuoted(rest);
      return true;
    case 'F':
      if (rest == "False")
        *this = false;
      else
        *this = text;
      return true;
    case 'T':
      if (rest == "True")
        *this = true;
      else
        *this = text;
      return true;
    case '{':
      if (start == 0 && text.size() >= 2 && text.back() == '}')
        SetHolder(new ArrayHolder(text.substr(1, text.size() - 2)));
      else
        *this = text;
      return true;
    case '<':
    case '?':
    case '$':
      *this = rest;
      return false;
    default:
      break;
  }

  if (first == '0' && rest.size() > 1 && rest[1] == 'x') {
    AssignHex(*this, rest);
    return true;
  }

  if (first == '-' || (first >= '0' && first <= '9')) {
    AssignDecimal(*this, rest);
    return true;
  }

  *this = rest;
  return true;
}

IEnumeration<IVariant*>* Variant::ParseArray(std::string const& text) {
  using List = ExportableEnumeration<IVariant>;
  // The value is the list opened last of those the text leaves open; what comes before its
  // brace lands in lists that are dropped, so reading starts behind it. Every list opened
  // from there on is closed again, and so is part of the value: the bound on the open lists
  // bounds what is built, and no text is refused for braces it never closes.
  std::size_t const start = StartOfLastOpenList(text);
  // The open lists, innermost last; the first is the result.
  std::vector<SmartPointer<List>> open;
  // The result list is the first level; a brace that would open one more than the limit ends
  // the reading, before the lists it would take are made.
  auto openList = [&open] {
    if (open.size() >= static_cast<std::size_t>(TextArrayNestingLimit))
      throw KernelException(std::string(TextArraysTooDeep));
    open.emplace_back();
    open.back().Attach(new List());
  };
  auto addItem = [&text, &open](std::size_t from, std::size_t to) {
    if (to <= from) return;
    SmartPointer<Variant> item;
    item.Attach(new Variant());
    item->Parse(Utils::Trim(text.substr(from, to - from)));
    open.back()->Add(item);
  };

  openList();
  std::size_t itemStart = start;
  for (std::size_t i = start; i < text.size(); ++i) {
    char const c = text[i];
    if (c == '{') {
      // Text pending before a brace is dropped.
      openList();
      itemStart = i + 1;
    } else if (c == '}' && open.size() > 1) {
      addItem(itemStart, i);
      SmartPointer<List> inner = std::move(open.back());
      open.pop_back();
      SmartPointer<Variant> array;
      array.Attach(new Variant(static_cast<IEnumeration<IVariant*>*>(inner)));
      open.back()->Add(array);
      itemStart = i + 1;
    } else if (c == ',') {
      addItem(itemStart, i);
      itemStart = i + 1;
    }
  }
  addItem(itemStart, text.size());
  return open.back().Detach();
}

Variant::ArrayHolder::ArrayHolder(std::string const& text) {
  list.Attach(Variant::ParseArray(text));
}

}  // namespace Corvantis::Framework::Kernel
