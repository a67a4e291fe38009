// The hexadecimal conversions of the hex module: digit pairs to bytes and back. A text is
// refused only as documented (std::invalid_argument for an odd length, std::bad_cast for a
// character that is no digit); what is accepted comes back as the same digits in upper case.

#include <cctype>
#include <stdexcept>
#include <typeinfo>

#include "fuzz/fuzzsupport.h"
#include "modules/hex/conversion.h"

using namespace Corvantis::Framework::Kernel;
using FuzzSupport::Require;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  std::string const text = FuzzSupport::Text(data, size);

  // Every byte's digits read back as the byte.
  std::string const digits = Hex::TextToHexString(text);
  Require(digits.size() == 2 * text.size());
  std::vector<unsigned char> back;
  Hex::fromHexAppend(digits, back);
  Require(std::string(back.begin(), back.end()) == text);

  std::vector<unsigned char> bytes = {0xAB};
  try {
    Hex::fromHexAppend(text, bytes);
  } catch (std::invalid_argument const&) {
    Require(text.size() % 2 == 1 && bytes.size() == 1);
    return 0;
  } catch (std::bad_cast const&) {
    // The pairs before the first bad character are appended, and no more.
    size_t bad = 0;
    while (std::isxdigit(static_cast<unsigned char>(text[bad]))) ++bad;
    Require(bad < text.size() && bytes.size() == 1 + bad / 2);
    return 0;
  }
  Require(bytes.size() == 1 + text.size() / 2);
  std::string upper;
  for (char c : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Require(Hex::ByteVectorToString(bytes) == "AB" + upper);
  return 0;
}
