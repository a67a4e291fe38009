/*
 * Turns a value into one line of text for display. PrintedValue picks the form by the value's
 * type, and the forms that break out of its switch meet in one length check at the end. Null and
 * byte vectors return before that check, the latter through the printer passed in, which is
 * DecimalBytes by default.
 */
#include "kernel/expressions/printedvalue.h"

#include "kernel/core/enumeration.h"
#include "kernel/expressions/valueforms.h"

namespace Corvantis::Framework::Kernel::Expressions {

std::string DecimalBytes(std::vector<unsigned char> const& bytes) {
  return "Array[" + std::to_string(bytes.size()) + "] : " + Variant(bytes).ConvertTo<std::string>();
}

std::string PrintedValue(IVariant* value, BytePrinter bytes) {
  if (!value) return "null pointer";
  std::string text;
  bool quoted = false;
  switch (value->GetType()) {
    case VariantType::String:
      text = "\"" + Variant::ConvertTo<std::string>(value) + "\"";
      quoted = true;
      break;
    case VariantType::Array: {
      SmartPointer<IEnumeration<IVariant*>> list = Adopt(Variant::ConvertTo<IEnumeration<IVariant*>*>(value));
      // An array without an element list shows as empty.
      int const count = list ? list->GetCount() : 0;
      text = "Array[" + std::to_string(count) + "] : " + Variant::ConvertTo<std::string>(value);
      break;
    }
    case VariantType::Exportable:
      text = HeldMessage(value) ? std::string("Message[]") : Variant::ConvertTo<std::string>(value);
      break;
    case VariantType::ByteVector:
      // Byte vectors are never cut.
      return bytes(Variant::ConvertTo<std::vector<unsigned char>>(value));
    default:
      text = Variant::ConvertTo<std::string>(value);
      break;
  }
  if (text.size() <= PrintedTextLimit) return text;
  // The note leaves out the two added quotes, but the cut counts them: a String of 600 characters
  // prints "[600 bytes]", the opening quote and its first 511 characters, with no closing quote.
  size_t const length = quoted ? text.size() - 2 : text.size();
  return "[" + std::to_string(length) + " bytes]" + text.substr(0, PrintedTextLimit);
}

}  // namespace Corvantis::Framework::Kernel::Expressions
