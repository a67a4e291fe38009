// substr (of a value's text) and copy (of its bytes), in the forms (value, n), (value, start,
// count), (value, start, any, tail) and the engine's (value, "*", n) and (value, "%", n).

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/expressions/functions.h"

namespace Corvantis::Framework::Kernel::Expressions {

namespace {

// A part [begin, end) of a sequence. Positions are 64-bit, so that no sum of two 32-bit
// numbers wraps.
struct Slice {
  int64_t begin;
  int64_t end;
};

// A position or count as the dialect reads it: signed, or unsigned, so that a negative one is
// a very large one.
int64_t Position(int32_t number, Dialect const& dialect) {
  return dialect.slicePositionsSigned ? number : static_cast<int64_t>(static_cast<uint32_t>(number));
}

int64_t EvalPosition(std::string_view text, EvaluationContext& context) {
  return Position(context.EvalNum(text), context.dialect);
}

// The engine's forms (value, "*", n), the last n, and substr's (value, "%", n); false for any
// other form. The last n of copy exclude the whole length; those of substr include it.
bool TailSlice(std::vector<std::string_view> const& items, int64_t length, bool text,
               EvaluationContext& context, Slice& slice) {
  if (items.size() != 3 || !context.dialect.sliceHasTailForms) return false;
  if (items[1] == "*") {
    int64_t const n = EvalPosition(items[2], context);
    bool const fits = n > 0 && (text ? n <= length : n < length);
    slice = fits ? Slice{length - n, length} : Slice{length, length};
    return true;
  }
  if (items[1] == "%" && text) {
    int64_t const n = EvalPosition(items[2], context);
    if (n > length) throw std::out_of_range("substr: more characters asked than the text has");
    slice = Slice{length - n, length};
    return true;
  }
  return false;
}

// The part of a sequence of length that the items of substr (text) or copy select; the item
// count is 2, 3 or 4.
Slice Select(std::vector<std::string_view> const& items, int64_t length, bool text,
             EvaluationContext& context) {
  Dialect const& dialect = context.dialect;
  Slice slice{length, length};
  if (items.size() == 2) {
    // Decimal text, not evaluated: 0 keeps everything, a negative count nothing.
    int32_t const n = Strtol32(std::string(items[1]));
    if (n >= 0) slice.begin = std::min<int64_t>(n, length);
    return slice;
  }
  if (TailSlice(items, length, text, context, slice)) return slice;
  if (items.size() == 3) {
    int64_t const count = EvalPosition(items[2], context);
    int64_t const start = EvalPosition(items[1], context);
    slice = Slice{start, count < 0 ? length : start + count};
  } else {
    int64_t const start = EvalPosition(items[1], context);
    int64_t const tail = EvalPosition(items[3], context);
    if (text && start > length && dialect.substrThrowsForStartPastEnd)
      throw std::out_of_range("substr: start past the end of the text");
    slice = Slice{start, length - tail};
    // An end before the start: the rest of the text from start, or no bytes.
    if (slice.end < slice.begin) slice.end = text ? length : slice.begin;
  }
  slice.begin = std::clamp<int64_t>(slice.begin, 0, length);
  slice.end = std::clamp<int64_t>(slice.end, slice.begin, length);
  return slice;
}

// substr and copy: Sequence is the text or the bytes of the first item.
template <class Sequence>
int EvalSlice(std::string_view arguments, EvaluationContext& context, Variant& result) {
  Dialect const& dialect = context.dialect;
  std::vector<std::string_view> const items = Utils::InstructionViews(arguments);
  bool const counted = items.size() >= 2 && items.size() <= 4;
  if (!counted && !dialect.sliceEmptyForOtherCounts) return 0;
  SmartPointer<Variant> value = items.empty() ? SmartPointer<Variant>() : context.SelectString(items[0]);
  if (!items.empty() && !value) return dialect.argumentWithoutValue;
  if (!counted) {
    result = Sequence();
    return 0;
  }
  Sequence const whole = value->ConvertTo<Sequence>();
  bool constexpr text = std::is_same_v<Sequence, std::string>;
  Slice const slice = Select(items, static_cast<int64_t>(whole.size()), text, context);
  result = Sequence(whole.begin() + slice.begin, whole.begin() + slice.end);
  return 0;
}

}  // namespace

int EvalSubstr(std::string_view arguments, EvaluationContext& context, Variant& result) {
  return EvalSlice<std::string>(arguments, context, result);
}

int EvalCopy(std::string_view arguments, EvaluationContext& context, Variant& result) {
  return EvalSlice<std::vector<unsigned char>>(arguments, context, result);
}

}  // namespace Corvantis::Framework::Kernel::Expressions
