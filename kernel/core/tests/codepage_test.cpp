/*
 * Checks the test for well-formed UTF-8 and the conversions between UTF-8 and Windows-1251. Two
 * tables hold chosen texts with their expected results, and a loop takes single bytes through both
 * conversions. Ill-formed texts are written as byte escapes, since a u8 literal cannot express
 * them as characters.
 */
#include "kernel/core/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace Corvantis::Framework::Kernel {
namespace {

using CodePage::Utf8;

// C0 AF would decode to 2F, a slash that fits in one byte; ED A0 80 to the surrogate U+D800; F4 90
// 80 80 to U+110000, one past the U+10FFFF of the largest case.
TEST(CodePage, TellsWellFormedUtf8) {
  struct {
    char const* name;
    std::string text;
    bool utf8;
  } const cases[] = {
      {"empty", "", true},
      {"ascii with nul", std::string("a\0b", 3), true},
      {"cyrillic", Utf8(u8"Привет"), true},
      {"four bytes", Utf8(u8"\U0001F600"), true},
      {"largest", "\xF4\x8F\xBF\xBF", true},
      {"windows-1251 word", "\xCF\xF0\xE8\xE2\xE5\xF2", false},
      {"stray continuation", "a\x80", false},
      {"cut short", "\xD0", false},
      {"cut short before ascii",
       "\xE2\x82"
       "a",
       false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above the last code point", "\xF4\x90\x80\x80", false},
      {"lead byte F5", "\xF5\x80\x80\x80", false},
  };
  for (auto const& c : cases) EXPECT_EQ(CodePage::IsUtf8(c.text), c.utf8) << c.name;
}

// Every byte the code page defines comes back from its UTF-8 form.
TEST(CodePage, EveryDefinedByteRoundTrips) {
  // An int, because an unsigned char counter would wrap from 0xFF to 0 and never end the loop.
  for (int byte = 0; byte <= 0xFF; ++byte) {
    // Windows-1251 assigns no character to 0x98, so no round trip is expected of it.
    if (byte == 0x98) continue;
    std::string const text(1, static_cast<char>(byte));
    std::string const utf8 = CodePage::Cp1251ToUtf8(text);
    EXPECT_TRUE(CodePage::IsUtf8(utf8)) << "byte 0x" << std::hex << byte;
    EXPECT_EQ(CodePage::Utf8ToCp1251(utf8), text) << "byte 0x" << std::hex << byte;
  }
}

// One character without a byte makes the strict conversion give no text at all. The display form
// puts one question mark per character, so the three bytes of the Han character become a single
// "?".
TEST(CodePage, RefusesWhatTheCodePageLacks) {
  struct {
    char const* name;
    std::string text;
    std::optional<std::string> strict;
    std::string shown;
  } const cases[] = {
      {"cyrillic", Utf8(u8"Привет"), "\xCF\xF0\xE8\xE2\xE5\xF2", "\xCF\xF0\xE8\xE2\xE5\xF2"},
      {"euro and numero", Utf8(u8"€№"), "\x88\xB9", "\x88\xB9"},
      {"han", Utf8(u8"a中b"), std::nullopt, "a?b"},
      {"replacement character", Utf8(u8"\uFFFD"), std::nullopt, "?"},
      {"not utf-8",
       "a\xCF"
       "b",
       std::nullopt, "a?b"},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(CodePage::Utf8ToCp1251(c.text), c.strict) << c.name;
    EXPECT_EQ(CodePage::Utf8ToCp1251ForDisplay(c.text), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
