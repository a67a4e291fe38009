// The value tests that a Receive or Verify section may give in place of an expected value:
// one-of, range, bit and prefix.
//
// Each test receives the text that evaluation left in the expected value. That is the test
// itself ("<range:...>") whether it was written in place or reached through a variable, so
// the fixed head is cut from the text the test really is, never from the reference that led
// to it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/core/enumeration.h"
#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "kernel/engine/statemachine.h"

namespace Corvantis::Framework::Kernel {

namespace {

constexpr size_t OneOfHead = 7;        // "<oneof:"
constexpr size_t RangeHead = 7;        // "<range:"
constexpr size_t BitHead = 10;         // "<CheckBit:"
constexpr size_t StartsWithHead = 12;  // "<StartsWith:"

// The text between a head of the given length and the closing character; false when the
// text is too short to hold both.
bool Body(std::string const& pattern, size_t head, std::string& body) {
  if (pattern.size() < head + 1) return false;
  body = pattern.substr(head, pattern.size() - head - 1);
  return true;
}

// The C library's strtol with base 10 as it reads with a 32-bit long.
int32_t Strtol32(std::string const& text) {
  long long const value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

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
  if (!Body(pattern, OneOfHead, body)) return false;
  for (std::string const& item : Utils::ParseInstructions(body)) {
    SmartPointer<IVariant> candidate = Adopt<IVariant>(SelectString(item, protocol, generation));
    // A reference without a value, or a test, stands for its own text.
    if (!candidate) candidate = Adopt<IVariant>(new Variant(item));
    if (Variant::IsEqual(value, candidate)) return true;
  }
  return false;
}

bool StateMachine::CheckRange(std::string const& pattern, IVariant* value) {
  int const number = Variant::ConvertTo<int>(value);
  std::string body;
  if (!Body(pattern, RangeHead, body)) return false;
  std::vector<std::string> const items = Utils::ParseInstructions(body);
  if (items.size() < 2) return false;
  for (size_t i = 0; i < items.size(); i += 2) {
    // A bound without its partner is a malformed pair like any other.
    if (i + 1 == items.size()) return false;
    int const found = CheckRange(number, items[i], items[i + 1]);
    if (found == 0) return true;
    if (found == 2) return false;
  }
  return false;
}

int StateMachine::CheckRange(int number, std::string const& low, std::string const& high) {
  if (low.empty() || high.empty()) return 2;
  char const lowKind = low.front();
  char const highKind = high.back();
  if (lowKind != '[' && lowKind != '(') return 2;
  if (highKind != ']' && highKind != ')') return 2;
  std::string const lowText = EvalStr(low.substr(1));
  std::string const highText = EvalStr(high.substr(0, high.size() - 1));
  int32_t const lower = lowText == ".." ? INT32_MIN : Strtol32(lowText);
  int32_t const upper = highText == ".." ? INT32_MAX : Strtol32(highText);
  if (lower > number || (lower == number && lowKind == '(')) return 1;
  if (upper < number || (upper == number && highKind == ')')) return 1;
  return 0;
}

bool StateMachine::CheckBit(IVariant* value, std::string const& pattern) {
  std::string body;
  if (!Body(pattern, BitHead, body)) return false;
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
  if (!Body(pattern, StartsWithHead, body) || !value) return false;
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
