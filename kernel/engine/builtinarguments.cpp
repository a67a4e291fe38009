/*
 * Converts between text, numbers and bytes for the built-in functions and takes the message out of
 * a value. The functions keep no state and don't depend on one another, so they can be called in
 * any order.
 */
#include "kernel/engine/builtinarguments.h"

#include <cstdlib>

#include "kernel/core/utils.h"

namespace Corvantis::Framework::Kernel::Builtins {

int32_t ReadDecimal(std::string const& text) {
  // strtoll saturates at 64 bits; the clamp then gives what a 32-bit strtol gives.
  long long const value = std::strtoll(text.c_str(), nullptr, 10);
  // Clamping comes before the cast, which would otherwise wrap: 3000000000 gives 2147483647 and
  // not a negative number.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

uint32_t ReadHexadecimal(std::string const& text) {
  unsigned long long const value = std::strtoull(text.c_str(), nullptr, 16);
  return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

std::vector<unsigned char> BigEndianBytes(uint32_t value) {
  // Each cast keeps the low eight bits of the shifted number, so 0x01020304 gives 1, 2, 3, 4.
  return {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
          static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
}

std::vector<unsigned char> TextBytes(std::string const& text) {
  return std::vector<unsigned char>(text.begin(), text.end());
}

SmartPointer<IMessage> HeldMessage(IVariant* value) {
  SmartQiPointer<IMessage> message;
  if (!value || value->GetType() != VariantType::Exportable) return message;
  message.Attach(Variant::ConvertTo<IExportable*>(value));
  return message;
}

std::string HexByteList(std::vector<unsigned char> const& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The separator goes before each byte but the first, so no trailing one needs removing.
    if (i) text += ", ";
    text += "0x";
    Utils::byteToHexAppend(bytes[i], text);
  }
  return text;
}

}  // namespace Corvantis::Framework::Kernel::Builtins
