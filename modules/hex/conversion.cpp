/*
 * Converts between bytes and hexadecimal digit pairs. Each direction rests on one small step,
 * hex2nibble for reading and byteToHexAppend for writing, which the functions for whole texts
 * repeat in order.
 */
#include "modules/hex/conversion.h"

#include <stdexcept>
#include <typeinfo>

namespace Corvantis::Framework::Kernel::Hex {

namespace {

// Upper-case digits first: a character's first position, modulo 16, is its value.
constexpr std::string_view hex = "0123456789ABCDEF0123456789abcdef";
constexpr char hexSymb[] = "0123456789ABCDEF";

template <class Bytes>
std::string DigitsOf(Bytes const& bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  // Elements may be plain, signed char; as an unsigned byte, 0xE9 gives the table indexes 14 and 9
  // rather than a negative one.
  for (auto byte : bytes) byteToHexAppend(static_cast<unsigned char>(byte), text);
  return text;
}

}  // namespace

unsigned char hex2nibble(char digit) {
  // A string_view holds no terminator, so NUL is not found either.
  size_t const position = hex.find(digit);
  if (position == std::string_view::npos) throw std::bad_cast();
  // 'B' is found at 11 and 'b' at 27; both leave 11.
  return static_cast<unsigned char>(position % 16);
}

void fromHexAppend(std::string_view text, std::vector<unsigned char>& bytes) {
  // Tested before anything is appended, so an odd text leaves bytes untouched and text[i + 1]
  // below stays in range.
  if (text.size() % 2 != 0) throw std::invalid_argument("odd length of a hexadecimal text");
  bytes.reserve(bytes.size() + text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2)
    bytes.push_back(static_cast<unsigned char>(hex2nibble(text[i]) << 4 | hex2nibble(text[i + 1])));
}

void byteToHexAppend(unsigned char byte, std::string& text) {
  text.push_back(hexSymb[byte >> 4]);
  text.push_back(hexSymb[byte & 0x0F]);
}

std::string ByteVectorToString(std::vector<unsigned char> const& bytes) {
  return DigitsOf(bytes);
}

std::string TextToHexString(std::string_view text) {
  return DigitsOf(text);
}

}  // namespace Corvantis::Framework::Kernel::Hex
