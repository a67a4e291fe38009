#pragma once

// The hexadecimal conversions of the hex module: one digit to its value, a text of digit
// pairs to bytes and bytes to upper-case digit pairs. Texts are bytes: no code page is
// involved. Pure functions, safe on any thread.

#include <string>
#include <string_view>
#include <vector>

namespace Corvantis::Framework::Kernel::Hex {

// The value (0 to 15) of one hexadecimal digit, upper or lower case. Any other character,
// the NUL character included, throws std::bad_cast.
unsigned char hex2nibble(char digit);

// Appends one byte per pair of characters of text, the first of a pair giving the high four
// bits. The text must have an even length (std::invalid_argument otherwise); a character that
// is no hexadecimal digit throws std::bad_cast, with bytes left appended only for the pairs
// before it.
void fromHexAppend(std::string_view text, std::vector<unsigned char>& bytes);

// Appends the two upper-case digits of byte, the high four bits first.
void byteToHexAppend(unsigned char byte, std::string& text);

// The upper-case digits of every byte, in order, without separators.
std::string ByteVectorToString(std::vector<unsigned char> const& bytes);

// The upper-case digits of every character of text, each taken as an unsigned byte.
std::string TextToHexString(std::string_view text);

}  // namespace Corvantis::Framework::Kernel::Hex
