// concat and ToString.

#include <string>
#include <string_view>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/expressions/functions.h"
#include "kernel/expressions/valueforms.h"

namespace Corvantis::Framework::Kernel::Expressions {

namespace {

// The text that concat joins for one value.
std::string JoinedText(Variant const& value, Dialect const& dialect) {
  // A byte vector goes in as a braced list only where the dialect asks for it: 0x0A and 0xFF join
  // as "{0x0A, 0xFF}". Otherwise the variant's own text conversion decides.
  if (value.GetType() == VariantType::ByteVector && dialect.concatJoinsBytesInHexadecimal)
    return "{" + HexByteList(value.ConvertTo<std::vector<unsigned char>>()) + "}";
  return value.ConvertTo<std::string>();
}

// Only the first character counts, so a text with a leading blank is no reference here; the empty
// test keeps text[0] from being read where there is none.
bool BeginsAsReference(std::string const& text) {
  return !text.empty() && (text[0] == '?' || text[0] == '<');
}

}  // namespace

// Joins in a local string, so an item without a value ends the call with the dialect's code and
// leaves result as it came. No items give an empty text.
int EvalConcat(std::string_view arguments, EvaluationContext& context, Variant& result) {
  Dialect const& dialect = context.dialect;
  std::string joined;
  for (std::string_view item : Utils::InstructionViews(arguments)) {
    SmartPointer<Variant> value = context.SelectString(item);
    if (!value) return dialect.itemWithoutValue;
    joined += JoinedText(*value, dialect);
  }
  result = joined;
  // A joined text may form a reference, which is then resolved.
  if (dialect.concatEvaluatesOnlyReferences && !BeginsAsReference(joined)) return 0;
  return context.TryEvalVariable(result);
}

int EvalToString(std::string_view arguments, EvaluationContext& context, Variant& result) {
  SmartPointer<Variant> value = context.SelectString(arguments);
  if (!value) {
    if (!context.dialect.toStringEmptyWithoutValue) return context.dialect.argumentWithoutValue;
    result = std::string();
    return 0;
  }
  switch (value->GetType()) {
    case VariantType::Array:
    case VariantType::ByteVector: {
      // Each byte becomes one character, so 0x41, 0x42 gives "AB"; building the text from the
      // range keeps zero bytes as well.
      std::vector<unsigned char> const bytes = value->ConvertTo<std::vector<unsigned char>>();
      result = std::string(bytes.begin(), bytes.end());
      break;
    }
    case VariantType::Exportable:
      // An object that is no message leaves the result as it came.
      if (SmartPointer<IMessage> message = HeldMessage(value)) result = context.MessageText(message);
      break;
    default:
      result = static_cast<IVariant const*>(value);
      break;
  }
  return 0;
}

}  // namespace Corvantis::Framework::Kernel::Expressions
