#include "kernel/core/terminaltext.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>

namespace Corvantis::Framework::Kernel::TerminalText {
namespace {

// The code points of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr std::uint16_t UpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

void AppendUtf8(std::string& out, std::uint32_t point) {
  if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
  } else {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (point & 0x3F));
}

bool EnvironmentReadsUtf8() {
  // The process's own locale stays as it is: a locale of the environment is made for the
  // question only.
  locale_t const environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (environment == static_cast<locale_t>(0)) return false;
  bool const utf8 = IsUtf8CodeSet(nl_langinfo_l(CODESET, environment));
  freelocale(environment);
  return utf8;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char const c : text) {
    auto const byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      out += c;
    else if (byte < 0xC0)
      AppendUtf8(out, UpperHalf[byte - 0x80]);
    else
      AppendUtf8(out, 0x0410u + (byte - 0xC0u));
  }
  return out;
}

bool IsUtf8CodeSet(char const* codeSet) {
  if (!codeSet) return false;
  std::string letters;
  for (char const* c = codeSet; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c)))
      letters += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  return letters == "utf8";
}

bool StandardOutputIsUtf8Terminal() {
  static bool const answer = isatty(STDOUT_FILENO) == 1 && EnvironmentReadsUtf8();
  return answer;
}

std::string ForStream(std::FILE* stream, std::string_view text) {
  if (stream == stdout && StandardOutputIsUtf8Terminal()) return Cp1251ToUtf8(text);
  return std::string(text);
}

}  // namespace Corvantis::Framework::Kernel::TerminalText
