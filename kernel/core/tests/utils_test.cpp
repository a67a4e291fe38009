/*
 * Checks text, path, hex, BCD and length-encoding helpers, mostly by tables of inputs with the
 * exact result expected. The tables also pin down odd results that callers may depend on, such as
 * a failed parse that still writes its output. Where a helper appends to or overwrites a caller's
 * variable, that variable starts with a marker value, so that a lost prefix or a missing write
 * shows. The buffer test at the end needs a second thread, because what it checks is that threads
 * do not share the buffer.
 */
#include "kernel/core/utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace Corvantis::Framework::Kernel {
namespace {

using Bytes = std::vector<unsigned char>;
using Texts = std::vector<std::string>;

TEST(FormatString, GivesTheCompleteTextAtEveryLength) {
  // The result is three characters longer than the filler: length 0 gives "42!" and length 98
  // gives 101 characters.
  for (size_t length : {0u, 1u, 98u, 99u, 100u, 101u, 199u, 200u, 1000u, 70000u}) {
    SCOPED_TRACE(length);
    std::string filler(length, 'x');
    // Several arguments: every attempt must read them from the start again.
    EXPECT_EQ(Utils::FormatString("%s%d%s", filler.c_str(), 42, "!"), filler + "42!");
  }
}

TEST(FormatString, TruncatingFormatterReportsAShortBuffer) {
  char buffer[8];
  // The function under test takes a va_list, so a variadic lambda builds one for each call and
  // must end it before returning.
  auto format = [&](unsigned int size, unsigned int count, char const* text, ...) {
    va_list arguments;
    va_start(arguments, text);
    int result = Utils::vsnprintf_s(buffer, size, count, text, arguments);
    va_end(arguments);
    return result;
  };
  EXPECT_EQ(format(8, static_cast<unsigned int>(-1), "%s", "1234567"), 7);
  EXPECT_STREQ(buffer, "1234567");
  // Eight characters and the terminator need nine bytes. With room for eight, seven characters and
  // the terminator are kept and -1 tells of the cut.
  EXPECT_EQ(format(8, static_cast<unsigned int>(-1), "%s", "12345678"), -1);
  EXPECT_STREQ(buffer, "1234567");
  // With a count of 0 the call gives the full length of the text, 8, instead of reporting a cut.
  EXPECT_EQ(format(8, 0, "%s", "12345678"), 8);
}

TEST(Utils, Trim) {
  struct {
    char const* text;
    char const* expected;
  } const cases[] = {
      {"", ""}, {" \t\r\n", ""}, {"  a b \n", "a b"}, {"\tx", "x"}, {"x", "x"},
  };
  for (auto const& c : cases) EXPECT_EQ(Utils::Trim(c.text), c.expected) << c.text;
}

// An empty search text leaves the input unchanged, and an empty replacement deletes: "abcabc"
// without "bc" is "aa".
TEST(Utils, ReplaceAll) {
  struct {
    char const* text;
    char const* what;
    char const* with;
    char const* expected;
  } const cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},  // the insertion is never searched again
      {"a\"b\"", "\"", "\"\"", "a\"\"b\"\""},
      {"line\nnext\n", "\n", "\\x0A", "line\\x0Anext\\x0A"},
      {"abc", "", "x", "abc"},
      {"abcabc", "bc", "", "aa"},
      {"", "a", "b", ""},
      {"xyz", "q", "w", "xyz"},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(Utils::ReplaceAll(std::string(c.text), std::string(c.what), std::string(c.with)), c.expected)
        << c.text;
    EXPECT_EQ(Utils::ReplaceAll(c.text, c.what, c.with), c.expected) << c.text;
  }
}

// Empty pieces are dropped, so "/a//b/" gives two items and "///" none. A zero byte ends the text:
// what follows it in the last case is lost.
TEST(Utils, Split) {
  struct {
    std::string text;
    Texts expected;
  } const cases[] = {
      {"/a//b/", {"a", "b"}},
      {"", {}},
      {"///", {}},
      {"one", {"one"}},
      {std::string("a/b\0/c", 6), {"a", "b"}},
  };
  for (auto const& c : cases) EXPECT_EQ(Utils::Split(c.text, '/'), c.expected) << c.text;
}

// Unlike Split, this keeps an empty item between two commas, yet a comma at the very end adds
// none. Commas inside quotes, angle brackets or braces do not separate, and an opening quote
// without its partner runs to the end of the text.
TEST(Utils, ParseInstructions) {
  struct {
    std::string text;
    Texts expected;
  } const cases[] = {
      {"x,,y", {"x", "", "y"}},
      {"x,", {"x"}},
      {"  x  ,  y", {"x", "y"}},
      {"", {}},
      {"   ", {}},
      {"name, \"a, b\", <f(1, 2)>, {1, {2, 3}}", {"name", "\"a, b\"", "<f(1, 2)>", "{1, {2, 3}}"}},
      {"<a<b,c>d>,e", {"<a<b,c>d>", "e"}},
      {"<\">,y", {"<\">", "y"}},  // quotes are not special inside angle brackets
      {"\"open, to the end", {"\"open, to the end"}},
      {"a \t\r\n,b", {"a", "b"}},
      {"\t,b", {"\t", "b"}},  // the first character of an item is never cut
      {std::string("a,b\0,c", 6), {"a", "b"}},
  };
  for (auto const& c : cases) EXPECT_EQ(Utils::ParseInstructions(c.text), c.expected) << c.text;
}

// The cut is at the last forward slash; a backslash does not count. Without a slash both outputs
// get the whole path, so a caller cannot take an equal directory and name as a sign of a
// directory.
TEST(Utils, ExtractPath) {
  struct {
    char const* path;
    char const* directory;
    char const* name;
  } const cases[] = {
      {"dir/sub/file.txt", "dir/sub", "file.txt"},
      {"dir/", "dir", ""},
      {"/file", "", "file"},
      {"plain", "plain", "plain"},
      {"a\\b", "a\\b", "a\\b"},
  };
  for (auto const& c : cases) {
    std::string directory, name;
    Utils::ExtractPath(c.path, directory, name);
    EXPECT_EQ(directory, c.directory) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

// Both kinds of slash separate here, and leading ones are skipped. The result tells whether a
// separator followed the root, not whether anything is left: "Kernel/" gives true with an empty
// relative part.
TEST(Utils, GetRootAndRelative) {
  struct {
    char const* path;
    char const* root;
    char const* relative;
    bool further;
  } const cases[] = {
      {"", "", "", false},
      {"Kernel", "Kernel", "", false},
      {"Kernel/Host/Options", "Kernel", "Host/Options", true},
      {"Kernel\\Host", "Kernel", "Host", true},
      {"//\\Kernel/Host", "Kernel", "Host", true},
      {"Kernel/", "Kernel", "", true},
      {"/", "", "", false},
  };
  for (auto const& c : cases) {
    // Both outputs start with a text that no case expects, so an output left unwritten fails the
    // test.
    std::string root = "old", relative = "old";
    EXPECT_EQ(Utils::GetRootAndRelative(c.path, root, relative), c.further) << c.path;
    EXPECT_EQ(root, c.root) << c.path;
    EXPECT_EQ(relative, c.relative) << c.path;
  }
}

TEST(Utils, IsNumber) {
  EXPECT_TRUE(Utils::IsNumber("0123456789"));
  for (char const* text : {"", "-1", "+1", " 1", "1 ", "1a", "1.5"})
    EXPECT_FALSE(Utils::IsNumber(text)) << text;
}

TEST(Hex, DigitTableAndNibbles) {
  for (int byte = 0; byte < 256; ++byte) {
    char c = static_cast<char>(byte);
    int expected = (c >= '0' && c <= '9')   ? c - '0'
                   : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                   : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                            : -1;
    ASSERT_EQ(HexDigitValues[byte], expected) << byte;
    if (expected < 0)
      EXPECT_THROW(Utils::hex2nibble(c), std::bad_cast);
    else
      EXPECT_EQ(Utils::hex2nibble(c), expected);
  }
}

// The two failures differ in what they leave behind: an odd length is refused before the vector is
// touched, while a bad digit empties it, including the 7 that was there before the call.
TEST(Hex, FromHex) {
  struct {
    char const* text;
    bool result;
    Bytes expected;  // appended to the prefix {7}
  } const cases[] = {
      {"0aFF", true, {7, 0x0A, 0xFF}},
      {"", true, {7}},
      {"0g", false, {}},
      {"000g", false, {}},
      {"abc", false, {7}},  // odd length: unchanged
      {"\xff\xff", false, {}},
  };
  for (auto const& c : cases) {
    Bytes bytes{7};
    EXPECT_EQ(Utils::FromHex(c.text, bytes), c.result) << c.text;
    EXPECT_EQ(bytes, c.expected) << c.text;
  }
}

// A two-byte number is written low byte first, so 0x1234 becomes "3412", while a byte vector keeps
// its order.
TEST(Hex, Writers) {
  EXPECT_EQ(Utils::ToHex(Bytes{0x00, 0x0A, 0xFF, 0x5c}), "000AFF5C");
  EXPECT_EQ(Utils::ToHex(Bytes{}), "");
  EXPECT_EQ(Utils::ToHex(static_cast<unsigned char>(0xAB)), "AB");
  EXPECT_EQ(Utils::ToHex(static_cast<unsigned short>(0x1234)), "3412");
  EXPECT_EQ(Utils::ToHex(static_cast<unsigned short>(0x00FF)), "FF00");
  std::string text = "x";
  Utils::byteToHexAppend(0x0F, text);
  EXPECT_EQ(text, "x0F");
}

// Each byte adds its high half times ten plus its low half, after the sum so far is multiplied by
// 100: 0x12, 0x34 gives 12 * 100 + 34 = 1234, and 0x1A gives 1 * 10 + 10 = 20.
TEST(Bcd, BcdToInt) {
  struct {
    Bytes bytes;
    int expected;
  } const cases[] = {
      {{}, 0},           {{0x12, 0x34}, 1234},
      {{0x09}, 9},       {{0x1A}, 20},  // a half above 9 enters the sum as it is
      {{0x00, 0x01}, 1},
  };
  for (auto const& c : cases) EXPECT_EQ(Utils::BcdToInt(c.bytes), c.expected);
}

// Lengths up to 127 take one byte. Longer ones take 0x80 plus the number of length bytes, then
// those bytes from the highest down without leading zeros: 256 needs two, so 0x82, 0x01, 0x00.
TEST(Asn1, EncodeLength) {
  struct {
    unsigned int length;
    Bytes expected;
  } const cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x81, 0x80}},
      {255, {0x81, 0xFF}},
      {256, {0x82, 0x01, 0x00}},
      {65535, {0x82, 0xFF, 0xFF}},
      {65536, {0x83, 0x01, 0x00, 0x00}},
      {1u << 24, {0x84, 0x01, 0x00, 0x00, 0x00}},
      {0xFFFFFFFFu, {0x84, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (auto const& c : cases) {
    // The marker byte in front shows that the length is appended to what the vector already holds.
    Bytes bytes{0xEE};
    Utils::EncodeLength(bytes, c.length);
    Bytes expected{0xEE};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(bytes, expected) << c.length;
  }
}

// The value is written even when the result is false: "12x" stores 12 and "-5" stores -5. Numbers
// beyond 32 bits are clamped to the nearest limit and refused, also where long has 64 bits.
TEST(StrToLong, KeepsTheResultsOfA32BitLong) {
  struct {
    char const* text;
    bool result;
    long value;
  } const cases[] = {
      {"0", true, 0},
      {"00", false, 0},
      {"-0", false, 0},
      {"-5", false, -5},
      {"12", true, 12},
      {"12 ", true, 12},
      {" 12", true, 12},
      {"12\t", true, 12},
      {"12\xC0", true, 12},  // a byte from 128 up reads as a negative signed byte
      {"12x", false, 12},
      {"abc", false, 0},
      {"", false, 0},
      {"2147483647", true, 2147483647},  // the limit itself, read without a range error
      {"2147483646", true, 2147483646},
      {"2147483648", false, 2147483647},
      {"3000000000", false, 2147483647},
      {"99999999999999999999", false, 2147483647},
      {"-3000000000", false, -2147483647L - 1},
  };
  for (auto const& c : cases) {
    // No case expects 99, so a call that leaves the value unwritten is caught.
    long value = 99;
    EXPECT_EQ(StrToLong(c.text, value), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(ExportLocal, EachThreadHasItsOwnBuffer) {
  char const* mine = Utils::ExportLocal("main thread");
  std::string seenByOther;
  std::thread other([&] {
    char const* theirs = Utils::ExportLocal(std::string(1000, 'o'));
    // Copied while the thread still runs, since the pointer leads into a buffer that belongs to
    // that thread.
    seenByOther = theirs;
  });
  other.join();
  // This must come before the next ExportLocal call on this thread, which may reuse the buffer
  // behind the pointer.
  EXPECT_STREQ(mine, "main thread");
  EXPECT_EQ(seenByOther, std::string(1000, 'o'));
  EXPECT_STREQ(Utils::ExportLocal(""), "");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
