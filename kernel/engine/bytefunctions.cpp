// The engine's own byte built-in of handler expressions, MakeByteVectorMap. The ones that the
// tester's scripts share lie in kernel/expressions/.

#include <string>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "kernel/engine/statemachine.h"
#include "kernel/expressions/valueforms.h"

namespace Corvantis::Framework::Kernel {

namespace {

// The value of a "key=value" item of MakeByteVectorMap, or null when it gives none.
SmartPointer<Variant> ByteMapValue(StateMachine& machine, std::string const& text, char const* protocol,
                                   int generation) {
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    std::string const inside = text.substr(1, text.size() - 2);
    SmartPointer<Variant> hex = Adopt(machine.SelectString(inside, protocol, generation));
    if (!hex) return hex;
    std::string const digits = hex->GetType() == VariantType::String ? hex->ConvertTo<std::string>() : inside;
    std::vector<unsigned char> bytes;
    if (!Utils::FromHex(digits, bytes)) bytes.clear();
    return Adopt(new Variant(bytes));
  }
  SmartPointer<Variant> value = Adopt(machine.SelectString(text, protocol, generation));
  if (!value) return value;
  if (value->GetType() == VariantType::Int32)
    return Adopt(new Variant(Expressions::BigEndianBytes(static_cast<uint32_t>(value->ConvertTo<int>()))));
  if (value->GetType() == VariantType::String)
    return Adopt(new Variant(Expressions::TextBytes(value->ConvertTo<std::string>())));
  return value;
}

}  // namespace

int StateMachine::EvalMakeByteVectorMap(std::string const& args, char const* protocol, int generation,
                                        Variant* result) {
  std::vector<SmartPointer<Variant>> list;
  for (std::string const& item : Utils::ParseInstructions(args)) {
    size_t const equals = item.find('=');
    if (equals == 0) continue;
    // Without "=" the whole item is both the key and the value text.
    std::string const keyText = item.substr(0, equals);
    std::string const valueText = equals == std::string::npos ? item : item.substr(equals + 1);
    SmartPointer<Variant> key = Adopt(SelectString(keyText, protocol, generation));
    SmartPointer<Variant> value = ByteMapValue(*this, valueText, protocol, generation);
    // A pair with no key or no value is left out whole, so keys and values keep alternating.
    if (!key || !value) continue;
    list.push_back(key);
    list.push_back(value);
  }
  std::vector<IVariant*> values(list.begin(), list.end());
  *result = Variant(values);
  return 0;
}

}  // namespace Corvantis::Framework::Kernel
