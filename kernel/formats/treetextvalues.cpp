#include "kernel/formats/treetextvalues.h"

#include <cstdint>
#include <cstring>
#include <locale>
#include <sstream>
#include <string_view>
#include <utility>

#include "kernel/core/utils.h"

namespace Corvantis::Framework::Kernel {

namespace {

// The frequent values come from here without any allocation. Each is made once with a
// reference that is never given up.
struct SharedValues {
  Variant* empty;
  Variant* trueValue;
  Variant* falseValue;
  Variant* digits[10];
  Variant* minus;
};

SharedValues const& Shared() {
  static SharedValues const values = [] {
    SharedValues v{};
    v.empty = new Variant();
    v.trueValue = new Variant(true);
    v.falseValue = new Variant(false);
    for (int i = 0; i < 10; ++i) v.digits[i] = new Variant(i);
    v.minus = new Variant(std::string("-"));
    return v;
  }();
  return values;
}

// Made when the library is loaded, before any text is read.
[[maybe_unused]] SharedValues const& g_sharedAtLoad = Shared();

IVariant* Share(Variant* value) {
  value->AddRef();
  return value;
}

TreeTextValue ValueOf(IVariant* adopted) {
  TreeTextValue result;
  result.kind = TreeTextValue::Kind::Value;
  result.value.Attach(adopted);
  return result;
}

TreeTextValue EmptyValue() {
  return ValueOf(Share(Shared().empty));
}

bool IsTrimmed(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// A control byte or blank: codes 1 to 32.
bool IsLowByte(char c) {
  return c != 0 && static_cast<unsigned char>(c) <= 32;
}

std::string_view TrimEnd(char const* begin, char const* end) {
  while (end > begin && IsTrimmed(end[-1])) --end;
  return std::string_view(begin, static_cast<size_t>(end - begin));
}

std::string_view TrimBoth(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && IsTrimmed(text[begin])) ++begin;
  size_t end = text.size();
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The bytes from p to the first ';', '|', LF or NUL, without blanks at their end.
std::string_view TokenToLineEnd(char const*& p) {
  char const* begin = p;
  while (*p && *p != ';' && *p != '|' && *p != '\n') ++p;
  return TrimEnd(begin, p);
}

// After a number or a word: a ';' comment runs to the end of the line, whose LF is
// consumed; a '|' documentation stays for the hive reader.
void ApplyLineEndRule(char const*& p) {
  if (*p == ';') {
    while (*p && *p != '\n') ++p;
  }
  if (*p == '\n') ++p;
}

// After a quoted text or an array: the rest of the line is ignored up to a '|' (which stays
// for the hive reader) or past the LF.
void SkipRestOfLineKeepingBar(char const*& p) {
  while (*p && *p != '|' && *p != '\n') ++p;
  if (*p == '\n') ++p;
}

void SkipRestOfLine(char const*& p) {
  while (*p && *p != '\n') ++p;
  if (*p == '\n') ++p;
}

// A new value whose holder is cut from the tree's chunks while a reader builds a hive.
template <class Holder, class Value>
IVariant* NewValue(Value&& value) {
  auto* variant = new Variant();
  variant->SetInArena<Holder>(std::forward<Value>(value));
  return variant;
}

IVariant* NewString(std::string_view text) {
  return NewValue<Variant::StringHolder>(std::string(text));
}

IVariant* NewInteger(int value) {
  return NewValue<Variant::IntegerHolder>(value);
}

IVariant* NewInt64(long long value) {
  return NewValue<Variant::Int64Holder>(value);
}

// A new Array over list itself: the reader made the list for this value alone.
IVariant* NewArray(IEnumeration<IVariant*>* list) {
  return NewValue<Variant::ArrayHolder>(list);
}

// A signed decimal number, read as the 32-bit C library would: Int32 when it fits, else
// the 64-bit unsigned reading as Int64, else the text itself.
IVariant* ReadNumber(std::string_view token) {
  if (token.size() == 1) {
    if (token[0] == '-') return Share(Shared().minus);
    return Share(Shared().digits[token[0] - '0']);
  }
  size_t i = 0;
  bool const negative = token[0] == '-';
  if (negative) ++i;
  size_t const digitsBegin = i;
  uint64_t magnitude = 0;
  bool overflow = false;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    unsigned const digit = static_cast<unsigned>(token[i] - '0');
    if (magnitude > (UINT64_MAX - digit) / 10)
      overflow = true;
    else if (!overflow)
      magnitude = magnitude * 10 + digit;
  }
  if (i == digitsBegin) return NewString(token);
  // What follows the digits must be the end or a blank; bytes from 0x80 up count as blanks
  // because the byte is read as signed.
  if (i < token.size() && static_cast<signed char>(token[i]) > 32) return NewString(token);
  if (!overflow) {
    if (!negative && magnitude <= 2147483647u) return NewInteger(static_cast<int>(magnitude));
    if (negative && magnitude <= 2147483648u)
      return NewInteger(static_cast<int>(-static_cast<int64_t>(magnitude)));
  }
  // An unsigned 64-bit reading: a minus negates modulo 2^64, a magnitude beyond 64 bits
  // gives all ones, which is taken as no number.
  uint64_t const bits = overflow ? UINT64_MAX : (negative ? 0 - magnitude : magnitude);
  if (bits == UINT64_MAX) return NewString(token);
  return NewInt64(static_cast<long long>(bits));
}

// p right after "0x".
IVariant* ReadHexNumber(char const*& p) {
  std::string_view const token = TokenToLineEnd(p);
  ApplyLineEndRule(p);
  if (token.empty()) return NewString("0x");
  if (token.size() <= 16) {
    // Only hex digits, and too few to overflow: the stream below would read them all.
    uint64_t digits = 0;
    size_t i = 0;
    for (; i < token.size(); ++i) {
      int const digit = HexDigitValues[static_cast<unsigned char>(token[i])];
      if (digit < 0) break;
      digits = digits << 4 | static_cast<unsigned>(digit);
    }
    if (i == token.size()) {
      if ((digits >> 32) == 0) return NewInteger(static_cast<int>(static_cast<uint32_t>(digits)));
      return NewInt64(static_cast<long long>(digits));
    }
  }
  // Blanks, a sign, a prefix or a tail after the digits: read as the C++ stream reads them.
  std::istringstream stream{std::string(token)};
  stream.imbue(std::locale::classic());
  unsigned long long bits = 0;
  stream >> std::hex >> bits;  // no digit leaves 0, too many give all ones
  if ((bits >> 32) == 0) return NewInteger(static_cast<int>(static_cast<uint32_t>(bits)));
  return NewInt64(static_cast<long long>(bits));
}

// A word runs to the first ';' or '|' outside double quotes, or to the line's end.
std::string_view ScanWord(char const*& p) {
  char const* begin = p;
  bool quoted = false;
  for (; *p && *p != '\n'; ++p) {
    if (*p == '"')
      quoted = !quoted;
    else if (!quoted && (*p == ';' || *p == '|'))
      break;
  }
  return std::string_view(begin, static_cast<size_t>(p - begin));
}

IVariant* ReadWord(char const*& p) {
  char const* begin = p;
  std::string_view const scanned = ScanWord(p);
  std::string_view const word = TrimEnd(begin, begin + scanned.size());
  ApplyLineEndRule(p);
  if (word == "True") return Share(Shared().trueValue);
  if (word == "False") return Share(Shared().falseValue);
  return NewString(word);
}

IEnumeration<IVariant*>* ParseArrayAt(std::string const& text, int nesting);
TreeTextValue SelectVariantAt(int depth, char const*& p, int nesting);

// p at the "{". The array's text is collected up to the matching brace, without comments
// and documentation, then split into items.
TreeTextValue ReadArray(char const*& p, int nesting) {
  ++p;
  std::string text;
  uint64_t open = 0;
  while (*p) {
    char const c = *p;
    if (c == '}') {
      if (open == 0) {
        ++p;
        SkipRestOfLineKeepingBar(p);
        break;
      }
      --open;
    } else if (c == '{') {
      ++open;
    } else if (c == ';') {
      while (*p && *p != '\n') ++p;
      continue;
    } else if (c == '|') {
      SelectDocumentation(p);
      continue;
    }
    text += c;
    ++p;
  }
  text.resize(TrimEnd(text.data(), text.data() + text.size()).size());
  SmartPointer<IEnumeration<IVariant*>> items;
  items.Attach(ParseArrayAt(text, nesting));
  if (!items) return {};
  return ValueOf(NewArray(items));
}

// One item of an array, read from its own trimmed text.
bool AddItem(ExportableEnumeration<IVariant>& list, std::string_view span, int nesting) {
  if (span.empty()) return true;  // an empty span is no item
  std::string const text(TrimBoth(span));
  if (text.empty()) {
    list.Add(Shared().empty);
    return true;
  }
  char const* p = text.c_str();
  TreeTextValue item = SelectVariantAt(0, p, nesting);
  if (item.IsLink()) {
    // A link is resolved only on a key line; inside an array the item keeps its text.
    SmartPointer<IVariant> asText;
    asText.Attach(NewString(text));
    list.Add(asText);
    return true;
  }
  if (!item.IsValue()) return false;
  list.Add(item.value);
  return true;
}

// nesting: how deep the array whose inner text this is lies (1 for a key's own array).
IEnumeration<IVariant*>* ParseArrayAt(std::string const& text, int nesting) {
  if (nesting > TreeTextMaxArrayNesting) return nullptr;
  SmartPointer<ExportableEnumeration<IVariant>> list;
  list.Attach(new ExportableEnumeration<IVariant>());
  size_t const size = text.size();
  size_t spanBegin = 0;
  bool spanHasNested = false;  // a span with a nested array gives that array only
  size_t i = 0;
  while (i < size) {
    char const c = text[i];
    if (c == '"') {
      for (++i; i < size; ++i) {
        if (text[i] != '"') continue;
        if (i + 1 < size && text[i + 1] == '"') {
          ++i;
          continue;
        }
        ++i;
        break;
      }
    } else if (c == '{') {
      size_t end = i + 1;
      for (uint64_t open = 0; end < size; ++end) {
        if (text[end] == '{') {
          ++open;
        } else if (text[end] == '}') {
          if (open == 0) break;
          --open;
        }
      }
      std::string const inner(TrimBoth(std::string_view(text).substr(i + 1, end - i - 1)));
      SmartPointer<IEnumeration<IVariant*>> nested;
      nested.Attach(ParseArrayAt(inner, nesting + 1));
      if (!nested) return nullptr;
      SmartPointer<IVariant> item;
      item.Attach(NewArray(nested));
      list->Add(item);
      spanHasNested = true;
      i = end < size ? end + 1 : size;
    } else if (c == ',') {
      if (!spanHasNested && !AddItem(*list, std::string_view(text).substr(spanBegin, i - spanBegin), nesting))
        return nullptr;
      spanBegin = i + 1;
      spanHasNested = false;
      ++i;
    } else {
      ++i;
    }
  }
  if (!spanHasNested && !AddItem(*list, std::string_view(text).substr(spanBegin), nesting)) return nullptr;
  return list.Detach();
}

TreeTextValue SelectVariantAt(int depth, char const*& p, int nesting) {
  for (;;) {
    switch (*p) {
      case ' ':
      case '\t':
        ++p;
        continue;
      case '\0':
      case '|':
        return EmptyValue();
      case '\n':
        ++p;
        return EmptyValue();
      case '\r':
        ++p;
        if (*p == '\n') ++p;
        return EmptyValue();
      case ';':
        while (*p && *p != '\n') ++p;
        continue;
      case '"': {
        std::string text = SelectQuotedText(p);
        SkipRestOfLineKeepingBar(p);
        return ValueOf(NewValue<Variant::StringHolder>(std::move(text)));
      }
      case '{':
        return ReadArray(p, nesting);
      case '@':
        if (std::strncmp(p + 1, "link:", 5) == 0) {
          p += 6;
          TreeTextValue link;
          link.kind = TreeTextValue::Kind::Link;
          link.linkPath = std::string(TrimBoth(TokenToLineEnd(p)));
          SkipRestOfLine(p);
          return link;
        }
        if (std::strncmp(p + 1, "nonytx", 6) == 0) {
          p += 7;
          SkipRestOfLine(p);
          return ValueOf(NewValue<Variant::StringHolder>(SelectRows(depth, p)));
        }
        return ValueOf(ReadWord(p));
      case '0':
        if (p[1] == 'x') {
          p += 2;
          return ValueOf(ReadHexNumber(p));
        }
        [[fallthrough]];
      case '-':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9': {
        std::string_view const token = TokenToLineEnd(p);
        ApplyLineEndRule(p);
        return ValueOf(ReadNumber(token));
      }
      default:
        return ValueOf(ReadWord(p));
    }
  }
}

}  // namespace

TreeTextValue SelectVariant(int depth, char const*& p) {
  return SelectVariantAt(depth, p, 1);
}

IEnumeration<IVariant*>* ParseArray(std::string const& text) {
  return ParseArrayAt(text, 1);
}

std::string SelectRows(int depth, char const*& p) {
  int64_t const threshold = 2 * static_cast<int64_t>(depth);
  std::string rows;
  while (*p) {
    if (!IsLowByte(*p) || *p == '\n') break;
    char const* q = p;
    int64_t indentation = 0;
    for (; IsLowByte(*q) && *q != '\n'; ++q) indentation += *q == '\t' ? 2 : 1;
    if (indentation <= threshold) break;
    int64_t const spaces = indentation - threshold - 2;
    if (spaces > 0) rows.append(static_cast<size_t>(spaces), ' ');
    char const* end = q;
    while (*end && *end != '\n') ++end;
    if (*end == '\n') {
      rows.append(q, end + 1);
      p = end + 1;
    } else {
      rows.append(q, end);
      p = end;
    }
  }
  return rows;
}

std::string SelectDocumentation(char const*& p) {
  ++p;
  while (*p == ' ') ++p;
  char const* begin = p;
  while (*p && *p != '\n') ++p;
  return std::string(TrimEnd(begin, p));
}

std::string SelectQuotedText(char const*& p) {
  ++p;
  std::string text;
  for (;;) {
    char const c = *p;
    if (c == '\0') return text;
    if (c == '"') {
      if (p[1] != '"') {
        ++p;
        return text;
      }
      text += '"';
      p += 2;
    } else if (c == '\\' && p[1] == '\\') {
      text += '\\';
      p += 2;
    } else if (c == '\\' && p[1] == 'x') {
      // The second digit is looked at only after the first, so a NUL is never passed.
      int const high = HexDigitValues[static_cast<unsigned char>(p[2])];
      int const low = high < 0 ? -1 : HexDigitValues[static_cast<unsigned char>(p[3])];
      if (low < 0) {
        text += "\\x";
        p += 2;
      } else {
        text += static_cast<char>(high * 16 + low);
        p += 4;
      }
    } else {
      // Any other byte, a lone backslash, LF and CR included, is copied as it is.
      text += c;
      ++p;
    }
  }
}

IVariant* Variant_Empty() {
  return Share(Shared().empty);
}
IVariant* Variant_True() {
  return Share(Shared().trueValue);
}
IVariant* Variant_False() {
  return Share(Shared().falseValue);
}
IVariant* Variant_Zero() {
  return Share(Shared().digits[0]);
}

}  // namespace Corvantis::Framework::Kernel
