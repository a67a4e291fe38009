// The engine's own text built-in of handler expressions, Format. ToString and Concat, which
// the tester's scripts share, lie in kernel/expressions/.

#include <string>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "kernel/engine/statemachine.h"
#include "kernel/expressions/valueforms.h"

namespace Corvantis::Framework::Kernel {

namespace {

// The texts of the values of the items from the second on, in order: a byte vector as its
// bytes in hexadecimal, any other value as its text form; false at the first item without a
// value.
bool FormatValueTexts(StateMachine& machine, std::vector<std::string> const& items, char const* protocol,
                      int generation, std::vector<std::string>& texts) {
  for (size_t i = 1; i < items.size(); ++i) {
    SmartPointer<Variant> value = Adopt(machine.SelectString(items[i], protocol, generation));
    if (!value) return false;
    if (value->GetType() == VariantType::ByteVector)
      texts.push_back(Expressions::HexByteList(value->ConvertTo<std::vector<unsigned char>>()));
    else
      texts.push_back(value->ConvertTo<std::string>());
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
    int32_t const number = Strtol32(text.substr(open + 1, close - open - 1));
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

int StateMachine::EvalFormat(std::string const& args, char const* protocol, int generation, Variant* result) {
  std::vector<std::string> const items = Utils::ParseInstructions(args);
  if (items.empty()) {
    *result = "";
    return 0;
  }
  SmartPointer<Variant> format = Adopt(SelectString(items[0], protocol, generation));
  if (!format) return 1;
  std::string const pattern = format->ConvertTo<std::string>();
  std::vector<std::string> values;
  if (!FormatValueTexts(*this, items, protocol, generation, values)) return 1;
  std::string const text = ReplacePlaceholders(pattern, values);
  *result = text;
  // A formatted text may form a reference, which is then resolved.
  if (!text.empty() && (text[0] == '?' || text[0] == '<'))
    return TryEvalVariable(result, protocol, generation);
  return 0;
}

}  // namespace Corvantis::Framework::Kernel
