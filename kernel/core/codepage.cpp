/*
 * Converts text between Windows-1251 bytes and UTF-8, one character at a time. Towards UTF-8, each
 * byte from 0x80 up becomes a code point, by table or by offset, which AppendUtf8 encodes. The
 * functions that read UTF-8 share one loop: DecodeAt yields a code point and the length to advance
 * by, and length 0 reports malformed input. They differ in their answer to a failure: the strict
 * ones stop, the display one writes "?" and goes on.
 */
#include "kernel/core/codepage.h"

#include <cstdint>

namespace Corvantis::Framework::Kernel::CodePage {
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
// Index 24, the U+FFFD slot. ByteOf skips it, so a U+FFFD in UTF-8 text is never turned into byte
// 0x98, and 0x98 does not survive a round trip.
constexpr std::size_t UndefinedByte = 0x98 - 0x80;

// Expects a point from 0x80 to 0xFFFF: there is no one-byte or four-byte form, so callers copy
// ASCII themselves. U+0416 gives 0xD0 0x96.
void AppendUtf8(std::string& out, std::uint32_t point) {
  if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
  } else {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (point & 0x3F));
}

// The code point of the well-formed UTF-8 character at text[at] and its length in bytes;
// length 0 when none starts there.
struct Character {
  std::uint32_t point = 0;
  std::size_t length = 0;
};

// The caller ensures at < text.size().
Character DecodeAt(std::string_view text, std::size_t at) {
  auto const lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  std::uint32_t point = 0;
  std::uint32_t smallest = 0;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07, smallest = 0x10000;
  } else {
    return {};
  }
  // Subtracting cannot wrap, since at lies inside the text.
  if (text.size() - at < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    auto const next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return {};
    point = (point << 6) | (next & 0x3F);
  }
  // These need the whole value: E0 80 80 decodes to 0, below the smallest three-byte point 0x800,
  // and ED A0 80 to the surrogate U+D800.
  if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {};
  return {point, length};
}

// The Windows-1251 byte of a code point, or nullopt when the code page has none.
std::optional<char> ByteOf(std::uint32_t point) {
  if (point < 0x80) return static_cast<char>(point);
  if (point >= 0x0410 && point <= 0x044F) return static_cast<char>(0xC0 + (point - 0x0410));
  for (std::size_t i = 0; i < std::size(UpperHalf); ++i)
    if (i != UndefinedByte && UpperHalf[i] == point) return static_cast<char>(0x80 + i);
  return std::nullopt;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char const c : text) {
    // Plain char may be signed; without the cast bytes from 0x80 up could compare as negative.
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

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    Character const character = DecodeAt(text, at);
    if (character.length == 0) return false;
    at += character.length;
  }
  return true;
}

std::optional<std::string> Utf8ToCp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    Character const character = DecodeAt(text, at);
    if (character.length == 0) return std::nullopt;
    std::optional<char> const byte = ByteOf(character.point);
    if (!byte) return std::nullopt;
    out += *byte;
    at += character.length;
  }
  return out;
}

std::string Utf8ToCp1251ForDisplay(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    Character const character = DecodeAt(text, at);
    if (character.length == 0) {
      out += '?';
      ++at;
      continue;
    }
    out += ByteOf(character.point).value_or('?');
    at += character.length;
  }
  return out;
}

}  // namespace Corvantis::Framework::Kernel::CodePage
