#include "kernel/core/terminaltext.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace Corvantis::Framework::Kernel {
namespace {

using TerminalText::Cp1251ToUtf8;

TEST(Cp1251ToUtf8, ConvertsTheSystemsTexts) {
  struct {
    char const* name;
    std::string text;
    std::string expected;
  } const cases[] = {
      {"ascii and escapes", "\x1b[0;40m\x1b[1;32m[OK]\n", "\x1b[0;40m\x1b[1;32m[OK]\n"},
      // Literals of this project compile to Windows-1251.
      {"cyrillic", "Эхо не вернуло мяч", reinterpret_cast<char const*>(u8"Эхо не вернуло мяч")},
      {"letters at both ends", "АяЁё", reinterpret_cast<char const*>(u8"АяЁё")},
      {"progress cells", "\xBB\xBB\xB7", reinterpret_cast<char const*>(u8"»»·")},
      {"euro and numero", "\x88\xB9", reinterpret_cast<char const*>(u8"€№")},
      {"undefined byte", "\x98", reinterpret_cast<char const*>(u8"\uFFFD")},
      {"nul stays", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"empty", "", ""},
  };
  for (auto const& c : cases) EXPECT_EQ(Cp1251ToUtf8(c.text), c.expected) << c.name;
}

// Every byte of the upper half against the C library's own converter, where it has one.
TEST(Cp1251ToUtf8, AgreesWithTheCLibraryOnEveryByte) {
  iconv_t const converter = iconv_open("UTF-8", "CP1251");
  if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP1251 converter here";
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPointer = in;
    char* outPointer = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1)) continue;
    EXPECT_EQ(Cp1251ToUtf8(std::string(1, static_cast<char>(byte))), std::string(out, outPointer))
        << "byte 0x" << std::hex << byte;
  }
  iconv_close(converter);
}

TEST(TerminalText, RecognisesUtf8CodeSets) {
  struct {
    char const* codeSet;
    bool utf8;
  } const cases[] = {
      {"UTF-8", true},   {"utf8", true},    {"UTF8", true}, {"ANSI_X3.4-1968", false},
      {"CP1251", false}, {"UTF-16", false}, {"", false},    {nullptr, false},
  };
  for (auto const& c : cases)
    EXPECT_EQ(TerminalText::IsUtf8CodeSet(c.codeSet), c.utf8) << (c.codeSet ? c.codeSet : "null");
}

// Off a terminal (a pipe or a file, as under the test runner) the bytes pass unchanged; a
// stream other than standard output is never converted.
TEST(TerminalText, KeepsTheBytesOffATerminal) {
  if (isatty(STDOUT_FILENO)) GTEST_SKIP() << "standard output is a terminal";
  EXPECT_FALSE(TerminalText::StandardOutputIsUtf8Terminal());
  EXPECT_EQ(TerminalText::ForStream(stdout, "Мяч"), "Мяч");
  EXPECT_EQ(TerminalText::ForStream(stderr, "Мяч"), "Мяч");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
