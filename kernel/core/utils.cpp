/*
 * Turns byte strings into numbers, formatted text, trimmed or split pieces and hexadecimal, and
 * back. The overloads that copy mostly sit on top of one worker: the variadic formatter hands its
 * list to the va_list one, and the item list of strings is copied from the views. Hexadecimal
 * reading goes through one 256-entry table indexed by the unsigned byte. Apart from a per-thread
 * export buffer and errno, no state outlives a call. Failures are reported differently by
 * function: a false result, a clamped value or an exception.
 */
#include "kernel/core/utils.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

namespace Corvantis::Framework::Kernel {

// clang-format off
signed char const HexDigitValues[256] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, -1, -1, -1, -1, -1,
    -1, 10, 11, 12, 13, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, 10, 11, 12, 13, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};
// clang-format on

bool StrToLong(char const* text, long& value) {
  if (!text) {
    value = 0;
    return false;
  }
  // A zero result is taken below as "no number", so the plain text "0" has to be accepted here.
  // Other texts that read as zero, such as "00" or "abc", store 0 and return false.
  if (std::strcmp(text, "0") == 0) {
    value = 0;
    return true;
  }
  // strtoll sets errno on a range error but does not reset it on success, so an old ERANGE would
  // make a valid 2147483647 look out of range.
  errno = 0;
  char* end = nullptr;
  long long result = std::strtoll(text, &end, 10);
  bool outOfRange = errno == ERANGE;
  // The results of a 32-bit long: clamp and report the range error as strtol would there.
  if (result > INT32_MAX) {
    result = INT32_MAX;
    outOfRange = true;
  } else if (result < INT32_MIN) {
    result = INT32_MIN;
    outOfRange = true;
  }
  value = static_cast<long>(result);
  if (result == 0) return false;
  // The limit alone is no error: "2147483647" passes, while "2147483648" is clamped to the same
  // value and fails through the flag.
  if (outOfRange && (result == INT32_MAX || result == INT32_MIN)) return false;
  // A negative number is stored but reported as false. The number must be followed by the end of
  // the text or a byte that is at most 32 as a signed char: "12 x" gives 12 and true, "12x" stores
  // 12 and returns false.
  return result >= 0 && static_cast<signed char>(*end) <= 32;
}

int32_t Strtol32(std::string const& text) {
  // strtoll saturates at 64 bits; the clamp then gives what a 32-bit strtol gives.
  long long const value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

namespace Utils {

std::string FormatString(char const* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // This reaches the va_list overload and not this function again, because a match through the
  // ellipsis ranks last in overload resolution.
  std::string text = FormatString(format, arguments);
  va_end(arguments);
  return text;
}

std::string FormatString(char const* format, va_list arguments) {
  // Beyond this size a failing formatter is taken as an error of the format, not as a short
  // buffer, so that the loop ends.
  constexpr unsigned int LargestAttempt = 1u << 30;
  std::string result;
  unsigned int size = 100;
  for (;;) {
    result.assign(size, '\0');
    // With this count, a text that does not fit comes back as -1 rather than as its needed length,
    // so the buffer grows by doubling: a text of 150 characters fails at 100 bytes and fits at
    // 200.
    int length = vsnprintf_s(result.data(), size, static_cast<unsigned int>(-1), format, arguments);
    if (length >= 0 && static_cast<unsigned int>(length) < size) {
      result.resize(static_cast<size_t>(length));
      return result;
    }
    if (length < 0 && size >= LargestAttempt) {
      // Gives back whatever the last attempt left before the first zero byte, which drops the
      // padding from assign.
      result.resize(std::strlen(result.c_str()));
      return result;
    }
    size = length < 0 ? size * 2 : static_cast<unsigned int>(length) + 1;
  }
}

int vsnprintf_s(char* buffer, unsigned int size, unsigned int count, char const* format, va_list arguments) {
  // Every attempt reads its own copy: a list once walked cannot be walked again.
  va_list copy;
  va_copy(copy, arguments);
  int length = std::vsnprintf(buffer, size, format, copy);
  va_end(copy);
  if (count != static_cast<unsigned int>(-1)) return length;
  if (length < 0 || static_cast<unsigned int>(length) >= size) return -1;
  return length;
}

namespace {
bool IsBlank(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}
}  // namespace

std::string Trim(std::string const& text) {
  return std::string(TrimmedView(text));
}

std::string_view TrimmedView(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  // For a text of blanks only, begin has reached end, and the result is an empty view. The view
  // points into the caller's text and must not outlive it.
  return text.substr(begin, end - begin);
}

std::string ReplaceAll(std::string const& text, std::string const& what, std::string const& with) {
  std::string result = text;
  // find reports an empty text at every position, so the loop below would not end.
  if (what.empty()) return result;
  size_t position = 0;
  while ((position = result.find(what, position)) != std::string::npos) {
    result.replace(position, what.size(), with);
    // Going on behind the inserted text keeps the loop finite when with contains what: "a"
    // replaced by "aa" turns "aba" into "aabaa".
    position += with.size();
  }
  return result;
}

std::string ReplaceAll(char const* text, char const* what, char const* with) {
  return ReplaceAll(std::string(text ? text : ""), std::string(what ? what : ""),
                    std::string(with ? with : ""));
}

std::vector<std::string> Split(std::string const& text, char separator) {
  std::vector<std::string> pieces;
  char const* data = text.c_str();
  size_t length = std::strlen(data);
  size_t start = 0;
  for (size_t i = 0; i <= length; ++i) {
    // The index runs one past the last character so that the final piece is closed without a
    // separator after it.
    if (i == length || data[i] == separator) {
      if (i > start) pieces.emplace_back(data + start, i - start);
      start = i + 1;
    }
  }
  return pieces;
}

namespace {
// Cuts trailing blanks, but never the item's first character.
std::string_view CutTrailingBlanks(std::string_view item) {
  size_t length = item.size();
  while (length > 1 && IsBlank(item[length - 1])) --length;
  return item.substr(0, length);
}

// Expects i at the opening character and returns the index just after its matching close, or the
// size of data when it stays open. Only this one pair is counted, so quotes and the other kind of
// bracket inside have no effect.
size_t SkipNested(std::string_view data, size_t i, char open, char close) {
  int depth = 1;
  ++i;
  while (i < data.size() && depth > 0) {
    if (data[i] == open)
      ++depth;
    else if (data[i] == close)
      --depth;
    ++i;
  }
  return i;
}
}  // namespace

std::vector<std::string> ParseInstructions(std::string const& text) {
  std::vector<std::string> items;
  for (std::string_view item : InstructionViews(text)) items.emplace_back(item);
  return items;
}

// Commas split only outside quotes and brackets, since each of those is jumped over in one step:
// x, {1,2}, "a,b" gives three items, the last with its quotes. An unclosed quote or bracket takes
// the rest of the text into its item.
std::vector<std::string_view> InstructionViews(std::string_view text) {
  std::vector<std::string_view> items;
  std::string_view const data = text.substr(0, text.find('\0'));
  size_t const length = data.size();
  size_t i = 0;
  while (i < length && data[i] == ' ') ++i;
  size_t start = i;
  while (i < length) {
    char c = data[i];
    if (c == '"') {
      size_t const close = data.find('"', i + 1);
      i = close == std::string_view::npos ? length : close + 1;
    } else if (c == '<') {
      i = SkipNested(data, i, '<', '>');
    } else if (c == '{') {
      i = SkipNested(data, i, '{', '}');
    } else if (c == ',') {
      // Unlike Split, an empty place between commas is kept as an empty item, so that later items
      // keep their position: "a,,b" gives three.
      items.push_back(i > start ? CutTrailingBlanks(data.substr(start, i - start)) : std::string_view());
      ++i;
      while (i < length && data[i] == ' ') ++i;
      start = i;
    } else {
      ++i;
    }
  }
  // Nothing is added after a final comma, even with spaces behind it: "a, " gives one item.
  if (length > start) items.push_back(CutTrailingBlanks(data.substr(start)));
  return items;
}

char const* ExportLocal(std::string const& text) {
  // One buffer per thread: receiver threads export texts at the same time.
  thread_local std::string buffer;
  buffer = text;
  return buffer.c_str();
}

void ExtractPath(std::string const& path, std::string& directory, std::string& name) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    directory = path;
    name = path;
    return;
  }
  // "a/b/c" gives "a/b" and "c"; "/a" gives an empty directory, and "a/" an empty name. path is
  // read again for the name, so directory must not be the same object.
  directory = path.substr(0, slash);
  name = path.substr(slash + 1);
}

bool IsNumber(std::string const& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool GetRootAndRelative(std::string const& path, std::string& root, std::string& relative) {
  size_t begin = 0;
  while (begin < path.size() && (path[begin] == '/' || path[begin] == '\\')) ++begin;
  if (begin == path.size()) {
    root.clear();
    relative.clear();
    return false;
  }
  // Leading separators are already skipped and the character at begin is not one, so the search
  // can start behind it. "//a/b\c" gives root "a" and relative "b\c".
  size_t separator = path.find_first_of("/\\", begin + 1);
  if (separator == std::string::npos) {
    root = path.substr(begin);
    relative.clear();
    return false;
  }
  root = path.substr(begin, separator - begin);
  relative = path.substr(separator + 1);
  // One separator after the root is enough for true: "a/" returns true with an empty relative
  // part.
  return true;
}

int hex2nibble(char character) {
  // Without the cast, a byte from 0x80 up would be a negative index where char is signed.
  signed char value = HexDigitValues[static_cast<unsigned char>(character)];
  if (value < 0) throw std::bad_cast();
  return value;
}

bool FromHex(std::string const& text, std::vector<unsigned char>& bytes) {
  // An odd length is refused before anything is written, so bytes keeps its contents, unlike the
  // failure on a bad digit below.
  if (text.size() % 2 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    signed char high = HexDigitValues[static_cast<unsigned char>(text[i])];
    signed char low = HexDigitValues[static_cast<unsigned char>(text[i + 1])];
    if (high < 0 || low < 0) {
      // Drops everything in the vector, including bytes the caller had there before the call.
      bytes.clear();
      return false;
    }
    // "1F" gives 1 * 16 + 15 = 31.
    bytes.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  return true;
}

namespace {
constexpr char HexDigits[] = "0123456789ABCDEF";
}

void byteToHexAppend(unsigned char byte, std::string& text) {
  text.push_back(HexDigits[byte >> 4]);
  text.push_back(HexDigits[byte & 0x0F]);
}

std::string ToHex(std::vector<unsigned char> const& bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) byteToHexAppend(byte, text);
  return text;
}

std::string ToHex(unsigned char byte) {
  std::string text;
  byteToHexAppend(byte, text);
  return text;
}

std::string ToHex(unsigned short value) {
  std::string text;
  byteToHexAppend(static_cast<unsigned char>(value & 0xFF), text);
  byteToHexAppend(static_cast<unsigned char>(value >> 8), text);
  return text;
}

int BcdToInt(std::vector<unsigned char> const& bytes) {
  // Unsigned arithmetic: long inputs wrap instead of overflowing.
  uint32_t result = 0;
  // Each byte adds two decimal digits: 0x12 0x34 gives 12, then 12 * 100 + 34 = 1234. Half-bytes
  // above 9 are not refused but counted at their value, so 0x1A gives 20.
  for (unsigned char byte : bytes) result = result * 100u + (byte >> 4) * 10u + (byte & 0x0Fu);
  return static_cast<int>(result);
}

void EncodeLength(std::vector<unsigned char>& bytes, unsigned int length) {
  // Lengths up to 127 are their own single byte; the high bit of the first byte marks the longer
  // form.
  if (length < 128) {
    bytes.push_back(static_cast<unsigned char>(length));
    return;
  }
  int count = length <= 0xFFu ? 1 : length <= 0xFFFFu ? 2 : length <= 0xFFFFFFu ? 3 : 4;
  // The low bits of this first byte tell how many length bytes follow, most significant first: 300
  // is 0x012C and becomes 0x82 0x01 0x2C.
  bytes.push_back(static_cast<unsigned char>(0x80 + count));
  for (int i = count - 1; i >= 0; --i) bytes.push_back(static_cast<unsigned char>(length >> (8 * i)));
}

}  // namespace Utils
}  // namespace Corvantis::Framework::Kernel
