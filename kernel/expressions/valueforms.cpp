/*
 * Turns numbers, texts and variants into the byte, hexadecimal, message and item forms that the
 * expression functions work with; the functions keep no state and none calls another.
 */
#include "kernel/expressions/valueforms.h"

#include "kernel/core/utils.h"

namespace Corvantis::Framework::Kernel::Expressions {

std::vector<unsigned char> BigEndianBytes(uint32_t value) {
  // The casts keep the low eight bits of each shift: 0x01020304 gives 1, 2, 3, 4.
  return {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
          static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
}

std::vector<unsigned char> TextBytes(std::string const& text) {
  return std::vector<unsigned char>(text.begin(), text.end());
}

std::string HexByteList(std::vector<unsigned char> const& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // No separator goes before the first byte, so an empty vector gives an empty text.
    if (i) text += ", ";
    text += "0x";
    Utils::byteToHexAppend(bytes[i], text);
  }
  return text;
}

SmartPointer<IMessage> HeldMessage(IVariant* value) {
  SmartQiPointer<IMessage> message;
  if (!value || value->GetType() != VariantType::Exportable) return message;
  message.Attach(Variant::ConvertTo<IExportable*>(value));
  return message;
}

ExportableEnumeration<IVariant> ItemsOf(Variant const& value) {
  if (value.GetType() != VariantType::ByteVector) return value.ConvertTo<ExportableEnumeration<IVariant>>();
  ExportableEnumeration<IVariant> items;
  for (unsigned char byte : value.ConvertTo<std::vector<unsigned char>>()) {
    // The byte is unsigned, so 0xFF becomes 255 and not -1.
    SmartPointer<IVariant> item = Adopt<IVariant>(new Variant(static_cast<int>(byte)));
    items.Add(item);
  }
  return items;
}

}  // namespace Corvantis::Framework::Kernel::Expressions
