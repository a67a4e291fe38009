// append, MakeByteVector, GetBytes and ToHex, and the unchecked reading of hexadecimal text.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/expressions/functions.h"
#include "kernel/expressions/valueforms.h"

namespace Corvantis::Framework::Kernel::Expressions {

namespace {

using Bytes = std::vector<unsigned char>;

// The text without the leading characters that the C library counts as space.
std::string_view WithoutLeadingSpace(std::string_view text) {
  // The lambda takes unsigned char because std::isspace is undefined for negative values. Text
  // that is all space gives first == end, so substr starts at the size and yields an empty view.
  auto const first = std::find_if(text.begin(), text.end(), [](unsigned char c) { return !std::isspace(c); });
  return text.substr(static_cast<size_t>(first - text.begin()));
}

// The tester's reading: hexadecimal text, evaluated first only when it is an expression.
Bytes BytesOfHexText(std::string_view arguments, EvaluationContext& context) {
  std::string_view const text = WithoutLeadingSpace(arguments);
  Bytes bytes;
  // A lone "<" is too short to be a reference and goes to the hexadecimal reading below.
  if (text.size() > 1 && text[0] == '<') {
    // Without a value, bytes stays empty. The string from ConvertTo lives until the call ends, so
    // the trimmed view of it stays valid.
    if (SmartPointer<Variant> value = context.SelectString(Utils::TrimmedView(text)))
      fromHexAppend(Utils::TrimmedView(value->ConvertTo<std::string>()), bytes);
  } else {
    fromHexAppend(Utils::TrimmedView(text), bytes);
  }
  return bytes;
}

}  // namespace

void fromHexAppend(std::string_view text, Bytes& bytes) {
  auto digit = [](char c) -> unsigned int {
    // The cast keeps the table index from going negative for characters above 127 where char is
    // signed.
    signed char const value = HexDigitValues[static_cast<unsigned char>(c)];
    return value < 0 ? 255u : static_cast<unsigned int>(value);
  };
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned int const high = digit(text[i]);
    unsigned int const low = i + 1 < text.size() ? digit(text[i + 1]) : 255u;
    // A non-digit arrives as 255. In the high place the cast leaves 0xF0 of it, so "G4" gives
    // 0xF4; in the low place it sets all eight bits, so "4G" and a lone "4" give 0xFF.
    bytes.push_back(static_cast<unsigned char>((high * 16) | low));
  }
}

int EvalAppend(std::string_view arguments, EvaluationContext& context, Variant& result) {
  // The bytes gather in a local, so an item without value returns with result untouched even after
  // earlier items were read.
  Bytes bytes;
  for (std::string_view item : Utils::InstructionViews(arguments)) {
    SmartPointer<Variant> value = context.SelectString(item);
    if (!value) return context.dialect.itemWithoutValue;
    Bytes const more = value->ConvertTo<Bytes>();
    bytes.insert(bytes.end(), more.begin(), more.end());
  }
  result = bytes;
  return 0;
}

int EvalMakeByteVector(std::string_view arguments, EvaluationContext& context, Variant& result) {
  if (context.dialect.byteVectorInput == Dialect::ByteVectorInput::Text) {
    result = BytesOfHexText(arguments, context);
    return 0;
  }
  SmartPointer<Variant> value = context.SelectString(arguments);
  if (!value) return context.dialect.argumentWithoutValue;
  // Returns success without assigning, so the caller finds in result whatever it held before.
  if (value->GetType() != VariantType::String) return 0;
  Bytes bytes;
  // Text that is no even run of hexadecimal digits gives no byte at all.
  if (!Utils::FromHex(value->ConvertTo<std::string>(), bytes)) bytes.clear();
  result = bytes;
  return 0;
}

int EvalGetBytes(std::string_view arguments, EvaluationContext& context, Variant& result) {
  SmartPointer<Variant> value =
      context.SelectString(context.dialect.trimsWholeArgument ? Utils::TrimmedView(arguments) : arguments);
  if (!value) return context.dialect.itemWithoutValue;
  Bytes bytes;
  // The cast keeps the bit pattern of a negative number: -1 gives four bytes of 0xFF. Other types
  // fall through both tests and still assign an empty vector.
  if (value->GetType() == VariantType::Int32)
    bytes = BigEndianBytes(static_cast<uint32_t>(value->ConvertTo<int>()));
  else if (value->GetType() == VariantType::String)
    bytes = TextBytes(value->ConvertTo<std::string>());
  result = bytes;
  return 0;
}

int EvalToHex(std::string_view arguments, EvaluationContext& context, Variant& result) {
  std::string text;
  for (std::string_view item : Utils::InstructionViews(arguments)) {
    SmartPointer<Variant> value = context.SelectString(item);
    // This code is separate from the one append uses: the tester answers 30 here and 32 there,
    // while the engine answers 1 for both.
    if (!value) return context.dialect.hexItemWithoutValue;
    text += Utils::ToHex(value->ConvertTo<Bytes>());
  }
  result = text;
  return 0;
}

}  // namespace Corvantis::Framework::Kernel::Expressions
