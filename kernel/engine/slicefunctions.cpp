// The slicing built-ins of handler expressions: copy (of the bytes of a value) and substr
// (of its text). Both take the forms (value, n), (value, "*", n), (value, start, n) and
// (value, start, any, tail); substr also (value, "%", n).

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "kernel/engine/builtinarguments.h"
#include "kernel/engine/statemachine.h"

namespace Corvantis::Framework::Kernel {

namespace {

// Positions are computed in 64 bits, so that no sum of two 32-bit counts wraps.
struct Range {
  uint64_t begin = 0;
  uint64_t end = 0;
};

// The count of the (value, n) form: decimal text, not evaluated; a negative one counts as
// a large unsigned number.
uint64_t LeadingCount(std::string const& text) {
  return static_cast<uint32_t>(Builtins::ReadDecimal(text));
}

}  // namespace

int StateMachine::EvalCopy(std::string const& args, char const* protocol, int generation, Variant* result) {
  std::vector<std::string> const items = Utils::ParseInstructions(args);
  if (items.size() < 2 || items.size() > 4) return 0;
  SmartPointer<Variant> value = Builtins::Owned(SelectString(items[0], protocol, generation));
  if (!value) return 1;
  std::vector<unsigned char> const bytes = value->ConvertTo<std::vector<unsigned char>>();
  uint64_t const length = bytes.size();

  // Every form gives a range inside the bytes; one that does not fit is empty.
  Range range{length, length};
  if (items.size() == 2) {
    range.begin = std::min(LeadingCount(items[1]), length);
  } else if (items.size() == 3 && items[1] == "*") {
    uint64_t const n = EvalNum(items[2]);
    if (n > 0 && n < length) range.begin = length - n;
  } else if (items.size() == 3) {
    uint64_t const n = EvalNum(items[2]);
    uint64_t const start = EvalNum(items[1]);
    range.begin = std::min(start, length);
    range.end = std::min(range.begin + n, length);
  } else {
    uint64_t const start = EvalNum(items[1]);
    uint64_t const tail = EvalNum(items[3]);
    if (start + tail < length) range = Range{start, length - tail};
  }
  *result = std::vector<unsigned char>(bytes.begin() + static_cast<std::ptrdiff_t>(range.begin),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(range.end));
  return 0;
}

int StateMachine::EvalSubstr(std::string const& args, char const* protocol, int generation, Variant* result) {
  std::vector<std::string> const items = Utils::ParseInstructions(args);
  if (items.size() < 2 || items.size() > 4) return 0;
  SmartPointer<Variant> value = Builtins::Owned(SelectString(items[0], protocol, generation));
  if (!value) return 1;
  std::string const text = value->ConvertTo<std::string>();
  uint64_t const length = text.size();

  Range range{length, length};
  if (items.size() == 2) {
    range.begin = std::min(LeadingCount(items[1]), length);
  } else if (items.size() == 3 && items[1] == "*") {
    uint64_t const n = EvalNum(items[2]);
    if (n > 0 && n <= length) range.begin = length - n;
  } else if (items.size() == 3 && items[1] == "%") {
    uint64_t const n = EvalNum(items[2]);
    if (n > length) throw std::out_of_range("substr: more characters asked than the text has");
    range.begin = length - n;
  } else if (items.size() == 3) {
    uint64_t const n = EvalNum(items[2]);
    uint64_t const start = EvalNum(items[1]);
    range.begin = std::min(start, length);
    range.end = std::min(range.begin + n, length);
  } else {
    uint64_t const start = EvalNum(items[1]);
    uint64_t const tail = EvalNum(items[3]);
    if (start > length) throw std::out_of_range("substr: start past the end of the text");
    range = Range{start, start + tail > length ? length : length - tail};
  }
  *result = text.substr(static_cast<size_t>(range.begin), static_cast<size_t>(range.end - range.begin));
  return 0;
}

}  // namespace Corvantis::Framework::Kernel
