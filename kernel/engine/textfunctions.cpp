// The text built-ins of handler expressions: ToString, Concat and Format.

#include <string>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "kernel/engine/builtinarguments.h"
#include "kernel/engine/statemachine.h"

namespace Corvantis::Framework::Kernel {

using Builtins::Owned;

namespace {

bool LooksLikeReference(std::string const& text) {
  return !text.empty() && (text[0] == '?' || text[0] == '<');
}

// The texts of the argument values, in order; false at the first argument without a value.
bool ValueTexts(StateMachine& machine, std::vector<std::string> const& items, size_t first, bool braces,
                char const* protocol, int generation, std::vector<std::string>& texts) {
  for (size_t i = first; i < items.size(); ++i) {
    SmartPointer<Variant> value = Owned(machine.SelectString(items[i], protocol, generation));
    if (!value) return false;
    if (value->GetType() == VariantType::ByteVector) {
      std::string const bytes = Builtins::HexByteList(value->ConvertTo<std::vector<unsigned char>>());
      texts.push_back(braces ? "{" + bytes + "}" : bytes);
    } else {
      texts.push_back(value->ConvertTo<std::string>());
    }
  }
  return true;
}

// Every "{n}" replaced by the value text numbered n, in one pass: inserted text is not
// searched again. A placeholder that names no value text stays as written.
std::string ReplacePlaceholders(std::string const& format, std::vector<std::string> const& values) {
  std::string text = format;
  size_t scan = 0;
  while (true) {
    size_t const open = text.find('{', scan);
    if (open == std::string::npos || open + 1 >= text.size()) break;
    size_t const close = text.find('}', open + 1);
    if (close == std::string::npos) break;
    int32_t const number = Builtins::ReadDecimal(text.substr(open + 1, close - open - 1));
    if (number < 0 || static_cast<size_t>(number) >= values.size()) {
      scan = close + 1;
      continue;
    }
    std::string const& value = values[static_cast<size_t>(number)];
    text.replace(open, close - open + 1, value);
    scan = open + value.size();
  }
  return text;
}

}  // namespace

int StateMachine::EvalToString(std::string const& args, char const* protocol, int generation,
                               Variant* result) {
  SmartPointer<Variant> value = Owned(SelectString(args, protocol, generation));
  if (!value) return 1;
  switch (value->GetType()) {
    case VariantType::Array:
    case VariantType::ByteVector: {
      std::vector<unsigned char> const bytes = value->ConvertTo<std::vector<unsigned char>>();
      *result = std::string(bytes.begin(), bytes.end());
      break;
    }
    case VariantType::Exportable: {
      SmartPointer<IMessage> message = Builtins::HeldMessage(value);
      if (message) *result = MessageToString("", message);
      break;
    }
    default:
      *result = static_cast<IVariant const*>(value);
      break;
  }
  return 0;
}

int StateMachine::EvalConcat(std::string const& args, char const* protocol, int generation, Variant* result) {
  std::vector<std::string> texts;
  if (!ValueTexts(*this, Utils::ParseInstructions(args), 0, true, protocol, generation, texts)) return 1;
  std::string joined;
  for (std::string const& text : texts) joined += text;
  *result = joined;
  if (LooksLikeReference(joined)) return TryEvalVariable(result, protocol, generation);
  return 0;
}

int StateMachine::EvalFormat(std::string const& args, char const* protocol, int generation, Variant* result) {
  std::vector<std::string> const items = Utils::ParseInstructions(args);
  if (items.empty()) {
    *result = "";
    return 0;
  }
  SmartPointer<Variant> format = Owned(SelectString(items[0], protocol, generation));
  if (!format) return 1;
  std::string const pattern = format->ConvertTo<std::string>();
  std::vector<std::string> values;
  if (!ValueTexts(*this, items, 1, false, protocol, generation, values)) return 1;
  std::string const text = ReplacePlaceholders(pattern, values);
  *result = text;
  if (LooksLikeReference(text)) return TryEvalVariable(result, protocol, generation);
  return 0;
}

}  // namespace Corvantis::Framework::Kernel
