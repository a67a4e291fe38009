#include "kernel/formats/treetextvalues.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <locale>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/core/variantlist.h"
#include "kernel/formats/sharedvalues.h"

namespace Corvantis::Framework::Kernel {

namespace {

TreeTextValue ValueRead() {
  TreeTextValue result;
  result.kind = TreeTextValue::Kind::Value;
  return result;
}

IVariant* Share(Variant* value) {
  value->AddRef();
  return value;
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

// The values are set in place, in holders cut from the tree's chunks while a reader builds a
// hive; the frequent ones share the holders of the shared values.
void SetString(Variant& target, std::string_view text) {
  target.SetInArena<Variant::StringHolder>(std::string(text));
}

void SetInteger(Variant& target, int value) {
  target.SetInArena<Variant::IntegerHolder>(value);
}

void SetInt64(Variant& target, long long value) {
  target.SetInArena<Variant::Int64Holder>(value);
}

// A signed decimal number, read as the 32-bit C library would: Int32 when it fits, else
// the 64-bit unsigned reading as Int64, else the text itself.
void ReadNumber(std::string_view token, Variant& target) {
  if (token.size() == 1) {
    target = token[0] == '-' ? *TreeTextSharedValues().minus : *TreeTextSharedValues().digits[token[0] - '0'];
    return;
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
  if (i == digitsBegin) return SetString(target, token);
  // What follows the digits must be the end or a blank; bytes from 0x80 up count as blanks
  // because the byte is read as signed.
  if (i < token.size() && static_cast<signed char>(token[i]) > 32) return SetString(target, token);
  if (!overflow) {
    if (!negative && magnitude <= 2147483647u) return SetInteger(target, static_cast<int>(magnitude));
    if (negative && magnitude <= 2147483648u)
      return SetInteger(target, static_cast<int>(-static_cast<int64_t>(magnitude)));
  }
  // An unsigned 64-bit reading: a minus negates modulo 2^64, a magnitude beyond 64 bits
  // gives all ones, which is taken as no number.
  uint64_t const bits = overflow ? UINT64_MAX : (negative ? 0 - magnitude : magnitude);
  if (bits == UINT64_MAX) return SetString(target, token);
  SetInt64(target, static_cast<long long>(bits));
}

// p right after "0x".
void ReadHexNumber(char const*& p, Variant& target) {
  std::string_view const token = TokenToLineEnd(p);
  ApplyLineEndRule(p);
  if (token.empty()) return SetString(target, "0x");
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
      if ((digits >> 32) == 0) return SetInteger(target, static_cast<int>(static_cast<uint32_t>(digits)));
      return SetInt64(target, static_cast<long long>(digits));
    }
  }
  // Blanks, a sign, a prefix or a tail after the digits: read as the C++ stream reads them.
  std::istringstream stream{std::string(token)};
  stream.imbue(std::locale::classic());
  unsigned long long bits = 0;
  stream >> std::hex >> bits;  // no digit leaves 0, too many give all ones
  if ((bits >> 32) == 0) return SetInteger(target, static_cast<int>(static_cast<uint32_t>(bits)));
  SetInt64(target, static_cast<long long>(bits));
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

void ReadWord(char const*& p, Variant& target) {
  char const* begin = p;
  std::string_view const scanned = ScanWord(p);
  std::string_view const word = TrimEnd(begin, begin + scanned.size());
  ApplyLineEndRule(p);
  if (word == "True") {
    target = *TreeTextSharedValues().trueValue;
  } else if (word == "False") {
    target = *TreeTextSharedValues().falseValue;
  } else {
    SetString(target, word);
  }
}

// Where each "{" of an array's text finds its "}", as SplitItems finds it by counting braces,
// quoted ones too. Built once over a deeply nested text, so that no level of it scans the
// arrays nested in it again: the text is then read in time linear in its length.
class BracePartners {
 public:
  explicit BracePartners(std::string_view text) : base(text.data()), partner(text.size(), None) {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '{') {
        open.push_back(i);
      } else if (text[i] == '}' && !open.empty()) {
        partner[open.back()] = i;
        open.pop_back();
      }
    }
  }

  // The offset in view of the "}" that closes the "{" at offset at, or view's size when
  // view holds none. view lies in the text the table was built over.
  std::size_t Close(std::string_view view, std::size_t at) const {
    std::size_t const start = static_cast<std::size_t>(view.data() - base);
    std::size_t const found = partner[start + at];
    return found == None || found >= start + view.size() ? view.size() : found - start;
  }

 private:
  static constexpr std::size_t None = static_cast<std::size_t>(-1);
  char const* base;
  std::vector<std::size_t> partner;
};

// Texts with arrays nested this deep get a BracePartners table; shallower ones are scanned.
constexpr int PartnersFromDepth = 16;

// How deep ParseArrayAt would descend into the arrays nested in an array's text: a "{"
// outside a quoted text of its own level opens one, which lasts up to the "}" that SplitItems
// finds for it. Counted up to cap; cap + 1 for any depth beyond it. One pass, no recursion.
int NestedArrayDepth(std::string_view text, int cap) {
  // The brace balance that ends each open array, outermost first.
  std::int64_t closesAt[TreeTextMaxArrayNesting + 1];
  cap = std::clamp(cap, 0, TreeTextMaxArrayNesting);
  std::int64_t balance = 0;
  int depth = 0;
  int deepest = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char const c = text[i];
    if (c == '"') {
      if (!quoted) {
        quoted = true;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '{') {
      if (!quoted) {
        if (depth == cap) return cap + 1;
        closesAt[depth++] = balance;
        deepest = std::max(deepest, depth);
      }
      ++balance;
    } else if (c == '}') {
      --balance;
      if (depth > 0 && balance == closesAt[depth - 1]) {
        --depth;
        quoted = false;
      }
    }
  }
  return deepest;
}

VariantList* ParseArrayAt(std::string_view text, int nesting, BracePartners const* partners);
TreeTextValue SelectVariantAt(int depth, char const*& p, int nesting, Variant& target);

// The items of the inside of an array that lies nesting deep, or null when arrays nest in it
// past TreeTextMaxArrayNesting: that is found in one pass before any item is read.
VariantList* ParseArrayText(std::string_view text, int nesting) {
  if (nesting > TreeTextMaxArrayNesting) return nullptr;
  int const depth = NestedArrayDepth(text, TreeTextMaxArrayNesting - nesting);
  if (nesting + depth > TreeTextMaxArrayNesting) return nullptr;
  if (depth < PartnersFromDepth) return ParseArrayAt(text, nesting, nullptr);
  BracePartners const partners(text);
  return ParseArrayAt(text, nesting, &partners);
}

// p at the "{". The array's text is collected up to the matching brace, without comments
// and documentation, then split into items.
TreeTextValue ReadArray(char const*& p, int nesting, Variant& target) {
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
  SmartPointer<VariantList> items;
  items.Attach(ParseArrayText(TrimEnd(text.data(), text.data() + text.size()), nesting));
  if (!items) return {};
  target.SetInArena<Variant::ArrayHolder>(static_cast<IEnumeration<IVariant*>*>(items));
  return ValueRead();
}

// Walks the inside of an array's braces at its own level. Each span between commas that
// holds no nested array goes to onSpan (one of no bytes too: it makes no item), the trimmed
// inside of each nested array to onNested; a span with nested arrays gives those arrays
// only. Stops at the first callback that gives false, and gives false then. A nested array
// ends at the "}" that partners gives, when there is a table, as the count would find it.
template <class OnSpan, class OnNested>
bool SplitItems(std::string_view text, BracePartners const* partners, OnSpan&& onSpan, OnNested&& onNested) {
  size_t const size = text.size();
  size_t spanBegin = 0;
  bool spanHasNested = false;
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
      if (partners) {
        end = partners->Close(text, i);
      } else {
        for (uint64_t open = 0; end < size; ++end) {
          if (text[end] == '{') {
            ++open;
          } else if (text[end] == '}') {
            if (open == 0) break;
            --open;
          }
        }
      }
      if (!onNested(TrimBoth(text.substr(i + 1, end - i - 1)))) return false;
      spanHasNested = true;
      i = end < size ? end + 1 : size;
    } else if (c == ',') {
      if (!spanHasNested && !onSpan(text.substr(spanBegin, i - spanBegin))) return false;
      spanBegin = i + 1;
      spanHasNested = false;
      ++i;
    } else {
      ++i;
    }
  }
  return spanHasNested || onSpan(text.substr(spanBegin));
}

// One item of an array, read from its own trimmed text into the list's item (Empty on
// entry); itemText is room for that text.
bool ReadItem(Variant& item, std::string_view span, std::string& itemText, int nesting) {
  itemText.assign(TrimBoth(span));
  if (itemText.empty()) return true;  // a blank item is Empty
  char const* p = itemText.c_str();
  TreeTextValue const read = SelectVariantAt(0, p, nesting, item);
  if (read.IsLink()) {
    // A link is resolved only on a key line; inside an array the item keeps its text.
    SetString(item, itemText);
    return true;
  }
  return read.IsValue();
}

// nesting: how deep the array whose inner text this is lies (1 for a key's own array). The
// items are counted first, so that the list is one block made to their number.
VariantList* ParseArrayAt(std::string_view text, int nesting, BracePartners const* partners) {
  if (nesting > TreeTextMaxArrayNesting) return nullptr;
  std::uint32_t count = 0;
  SplitItems(
      text, partners,
      [&count](std::string_view span) {
        if (!span.empty()) ++count;
        return true;
      },
      [&count](std::string_view) {
        ++count;
        return true;
      });

  SmartPointer<VariantList> list;
  list.Attach(VariantList::Make(count));
  std::uint32_t next = 0;
  std::string itemText;
  bool const read = SplitItems(
      text, partners,
      [&](std::string_view span) {
        return span.empty() || ReadItem((*list)[next++], span, itemText, nesting);
      },
      [&](std::string_view inner) {
        SmartPointer<VariantList> nested;
        nested.Attach(ParseArrayAt(inner, nesting + 1, partners));
        if (!nested) return false;
        (*list)[next++].SetInArena<Variant::ArrayHolder>(static_cast<IEnumeration<IVariant*>*>(nested));
        return true;
      });
  return read ? list.Detach() : nullptr;
}

TreeTextValue SelectVariantAt(int depth, char const*& p, int nesting, Variant& target) {
  for (;;) {
    switch (*p) {
      case ' ':
      case '\t':
        ++p;
        continue;
      case '\0':
      case '|':
        return ValueRead();
      case '\n':
        ++p;
        return ValueRead();
      case '\r':
        ++p;
        if (*p == '\n') ++p;
        return ValueRead();
      case ';':
        while (*p && *p != '\n') ++p;
        continue;
      case '"': {
        std::string text = SelectQuotedText(p);
        SkipRestOfLineKeepingBar(p);
        target.SetInArena<Variant::StringHolder>(std::move(text));
        return ValueRead();
      }
      case '{':
        return ReadArray(p, nesting, target);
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
          target.SetInArena<Variant::StringHolder>(SelectRows(depth, p));
          return ValueRead();
        }
        ReadWord(p, target);
        return ValueRead();
      case '0':
        if (p[1] == 'x') {
          p += 2;
          ReadHexNumber(p, target);
          return ValueRead();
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
        ReadNumber(token, target);
        return ValueRead();
      }
      default:
        ReadWord(p, target);
        return ValueRead();
    }
  }
}

}  // namespace

TreeTextValue SelectVariant(int depth, char const*& p, Variant& target) {
  return SelectVariantAt(depth, p, 1, target);
}

IEnumeration<IVariant*>* ParseArray(std::string const& text) {
  return ParseArrayText(text, 1);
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
  return Share(TreeTextSharedValues().empty);
}
IVariant* Variant_True() {
  return Share(TreeTextSharedValues().trueValue);
}
IVariant* Variant_False() {
  return Share(TreeTextSharedValues().falseValue);
}
IVariant* Variant_Zero() {
  return Share(TreeTextSharedValues().digits[0]);
}

}  // namespace Corvantis::Framework::Kernel
