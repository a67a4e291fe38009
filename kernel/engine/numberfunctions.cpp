// The engine's own integer built-ins of handler expressions: Not, HexToInt and BcdToInt. The
// ones that the tester's scripts share lie in kernel/expressions/.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "kernel/engine/statemachine.h"

namespace Corvantis::Framework::Kernel {

namespace {

// Unsigned text read as strtoul reads it with base 16 and a 32-bit unsigned long: a value
// beyond 32 bits gives all bits set.
uint32_t ReadHexadecimal(std::string const& text) {
  unsigned long long const value = std::strtoull(text.c_str(), nullptr, 16);
  return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

}  // namespace

int StateMachine::EvalNot(std::string const& args, char const* protocol, int generation, Variant* result) {
  SmartPointer<Variant> value = Adopt(SelectString(args, protocol, generation));
  if (!value) return 1;
  *result = !value->ConvertTo<bool>();
  return 0;
}

int StateMachine::EvalHex2Int(std::string const& args, char const* protocol, int generation,
                              Variant* result) {
  SmartPointer<Variant> value = Adopt(SelectString(args, protocol, generation));
  if (!value) return 1;
  if (value->GetType() != VariantType::String) return 0;
  // Read behind a "0x" of its own, so that a text with its own prefix, a sign or a blank
  // reads as 0.
  *result = static_cast<int>(ReadHexadecimal("0x" + value->ConvertTo<std::string>()));
  return 0;
}

int StateMachine::EvalBcdToInt(std::string const& args, char const* protocol, int generation,
                               Variant* result) {
  std::vector<std::string> const items = Utils::ParseInstructions(args);
  if (items.size() != 1) return 1;
  SmartPointer<Variant> value = Adopt(SelectString(items[0], protocol, generation));
  if (!value) return 1;
  *result = static_cast<unsigned int>(Utils::BcdToInt(value->ConvertTo<std::vector<unsigned char>>()));
  return 0;
}

}  // namespace Corvantis::Framework::Kernel
