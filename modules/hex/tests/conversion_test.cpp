/*
 * Exercises the conversion functions directly, without a kernel. One test takes all 256 byte
 * values to digits and back, with snprintf as the independent reference; the other feeds malformed
 * texts and checks both the exception type and what is left in the output vector.
 */
#include "modules/hex/conversion.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace Corvantis::Framework::Kernel::Hex {
namespace {

TEST(HexConversion, EveryByteGoesToTwoUpperCaseDigitsAndBackInEitherCase) {
  std::vector<unsigned char> all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<unsigned char>(byte));
  std::string const digits = ByteVectorToString(all);
  ASSERT_EQ(digits.size(), 512u);
  for (int byte = 0; byte < 256; ++byte) {
    char expected[3];
    std::snprintf(expected, sizeof expected, "%02X", byte);
    // Byte 31 has its digits, 1F, at offsets 62 and 63.
    ASSERT_EQ(digits.substr(2 * byte, 2), expected) << byte;
  }
  std::string lower = digits;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string const& text : {digits, lower}) {
    std::vector<unsigned char> back;
    fromHexAppend(text, back);
    EXPECT_EQ(back, all);
  }
  // Text and bytes give the same digits.
  EXPECT_EQ(TextToHexString(std::string(all.begin(), all.end())), digits);
}

TEST(HexConversion, NoDigitIsRefusedWithTheBytesBeforeItLeftAppended) {
  struct Case {
    char const* name;
    std::string text;
    std::vector<unsigned char> before;
  };
  // In "12 4" the first pair is complete before the blank stops the second, so 0x12 remains. The
  // text with a NUL needs its explicit length, or the string would end at "0a".
  Case const cases[] = {
      {"letter past F", "0G", {}},
      {"x of a C prefix", "0x1F", {}},
      {"NUL inside", std::string("0a\0b", 4), {0x0A}},
      {"blank", "12 4", {0x12}},
      {"sign", "-1", {}},
      {"byte above 0x7F",
       "\xE9"
       "0",
       {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes;
    EXPECT_THROW(fromHexAppend(c.text, bytes), std::bad_cast);
    EXPECT_EQ(bytes, c.before);
  }
  std::vector<unsigned char> bytes;
  EXPECT_THROW(fromHexAppend("ABC", bytes), std::invalid_argument);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Hex
