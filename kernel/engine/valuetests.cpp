// The value tests that a Receive or Verify section may give in place of an expected value:
// one-of, range, bit and prefix. The range test, which the tester's scripts share, lies in
// kernel/expressions/rangetest.h.
//
// Each test receives the text that evaluation left in the expected value. That is the test
// itself ("<range:...>") whether it was written in place or reached through a variable, so
// the fixed head is cut from the text the test really is, never from the reference that led
// to it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/enumeration.h"
#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "kernel/engine/machinecontext.h"
#include "kernel/engine/statemachine.h"
#include "kernel/expressions/rangetest.h"

namespace Corvantis::Framework::Kernel {

namespace {

using Expressions::ValueTestBody;

constexpr size_t OneOfHead = 7;        // "<oneof:"
constexpr size_t BitHead = 10;         // "<CheckBit:"
constexpr size_t StartsWithHead = 12;  // "<StartsWith:"

// The list of an Array value; an Array without an element list counts as empty.
SmartPointer<IEnumeration<IVariant*>> ListOf(IVariant* value) {
  SmartPointer<IEnumeration<IVariant*>> list;
  list.Attach(Variant::ConvertTo<IEnumeration<IVariant*>*>(value));
  return list;
}

bool ArrayStartsWith(IVariant* value, IVariant* prefix) {
  SmartPointer<IEnumeration<IVariant*>> items = ListOf(value);
  SmartPointer<IEnumeration<IVariant*>> head = ListOf(prefix);
  int32_t const count = items ? items->GetCount() : 0;
  int32_t const headCount = head ? head->GetCount() : 0;
  if (headCount > count) return false;
  for (int32_t i = 0; i < headCount; ++i) {
    SmartPointer<IVariant> item = Adopt(items->GetItem(i));
    SmartPointer<IVariant> expected = Adopt(head->GetItem(i));
    if (!Variant::IsEqual(item, expected)) return false;
  }
  return true;
}

}  // namespace

bool StateMachine::CheckOneOf(std::string const& pattern, IVariant* value, char const* protocol,
                              int generation) {
  std::string body;
  if (!ValueTestBody(pattern, OneOfHead, body)) return false;
  for (std::string const& item : Utils::ParseInstructions(body)) {
    SmartPointer<IVariant> candidate = Adopt<IVariant>(SelectString(item, protocol, generation));
    // A reference without a value, or a test, stands for its own text.
    if (!candidate) candidate = Adopt<IVariant>(new Variant(item));
    if (Variant::IsEqual(value, candidate)) return true;
  }
  return false;
}

bool StateMachine::CheckRange(std::string const& pattern, IVariant* value) {
  MachineContext context(*this, "", 1);
  return Expressions::CheckRangeList(pattern, value, context) == Expressions::RangeVerdict::Inside;
}

bool StateMachine::CheckBit(IVariant* value, std::string const& pattern) {
  std::string body;
  if (!ValueTestBody(pattern, BitHead, body)) return false;
  std::vector<std::string> const items = Utils::ParseInstructions(body);
  if (items.size() != 2) return false;
  uint32_t const number = static_cast<uint32_t>(Variant::ConvertTo<int>(value));
  unsigned int const bit = EvalNum(items[0]);
  // Bit 1 is the least significant of 32; any other number names no bit.
  if (bit < 1 || bit > 32) return false;
  bool const set = (number & (uint32_t{1} << (bit - 1))) != 0;
  return EvalStr(items[1]) == "0" ? !set : set;
}

bool StateMachine::CheckStartsWith(std::string const& pattern, IVariant* value, char const* protocol,
                                   int generation) {
  std::string body;
  if (!ValueTestBody(pattern, StartsWithHead, body) || !value) return false;
  SmartPointer<IVariant> prefix = Adopt<IVariant>(SelectString(body, protocol, generation));
  if (!prefix) return false;
  switch (value->GetType()) {
    case VariantType::String: {
      std::string const text = Variant::ConvertTo<std::string>(value);
      std::string const head = Variant::ConvertTo<std::string>(prefix);
      return head.size() <= text.size() && text.compare(0, head.size(), head) == 0;
    }
    case VariantType::ByteVector: {
      std::vector<unsigned char> const bytes = Variant::ConvertTo<std::vector<unsigned char>>(value);
      std::vector<unsigned char> const head = Variant::ConvertTo<std::vector<unsigned char>>(prefix);
      return head.size() <= bytes.size() && std::equal(head.begin(), head.end(), bytes.begin());
    }
    case VariantType::Array:
      return ArrayStartsWith(value, prefix);
    default:
      return false;
  }
}

}  // namespace Corvantis::Framework::Kernel
