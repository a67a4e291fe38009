/*
 * Decides whether a number lies in one of several bound pairs written as text. CheckRangeList cuts
 * the list out of the test, splits it by the dialect and hands neighbouring items to CheckRange,
 * whose 0 or 2 ends the search while 1 moves on to the next pair.
 */
#include "kernel/expressions/rangetest.h"

#include <climits>
#include <vector>

#include "kernel/core/utils.h"

namespace Corvantis::Framework::Kernel::Expressions {

namespace {

constexpr size_t RangeHeadLength = 7;  // "<range:"

// The items of the list, split as the dialect splits them.
std::vector<std::string> RangeItems(std::string const& list, Dialect const& dialect) {
  if (!dialect.rangeSplitsAtEveryComma) return Utils::ParseInstructions(list);
  std::vector<std::string> items;
  for (std::string const& item : Utils::Split(Utils::Trim(list), ',')) items.push_back(Utils::Trim(item));
  return items;
}

}  // namespace

bool ValueTestBody(std::string const& test, size_t headLength, std::string& body) {
  // Keeps the unsigned subtraction below from wrapping; a test of exactly headLength + 1
  // characters gives an empty body.
  if (test.size() < headLength + 1) return false;
  body = test.substr(headLength, test.size() - headLength - 1);
  return true;
}

int CheckRange(int number, std::string const& lower, std::string const& upper, EvaluationContext& context) {
  if (lower.empty() || upper.empty()) return 2;
  char const lowerKind = lower.front();
  char const upperKind = upper.back();
  if (lowerKind != '[' && lowerKind != '(') return 2;
  if (upperKind != ']' && upperKind != ')') return 2;
  // Both brackets are checked before this, so a pair that lacks one evaluates neither bound.
  std::string const lowerText = context.EvalStr(lower.substr(1));
  std::string const upperText = context.EvalStr(upper.substr(0, upper.size() - 1));
  int32_t const low = lowerText == ".." ? INT32_MIN : Strtol32(lowerText);
  int32_t const high = upperText == ".." ? INT32_MAX : Strtol32(upperText);
  // Equality excludes only beside a parenthesis: for "(1" and "5]", 1 is outside and 5 inside.
  if (low > number || (low == number && lowerKind == '(')) return 1;
  if (high < number || (high == number && upperKind == ')')) return 1;
  return 0;
}

RangeVerdict CheckRangeList(std::string const& test, IVariant* value, EvaluationContext& context) {
  int const number = Variant::ConvertTo<int>(value);
  std::string list;
  if (!ValueTestBody(test, RangeHeadLength, list)) return RangeVerdict::NoVerdict;
  std::vector<std::string> const items = RangeItems(list, context.dialect);
  if (items.size() < 2) return RangeVerdict::NoVerdict;
  // Items "[1", "5)", "[7", "9]" with 7: the first pair gives 1, the second 0, so the verdict is
  // Inside.
  for (size_t i = 0; i + 1 < items.size(); i += 2) {
    int const found = CheckRange(number, items[i], items[i + 1], context);
    if (found == 0) return RangeVerdict::Inside;
    if (found == 2) return RangeVerdict::NoVerdict;
  }
  return RangeVerdict::Outside;
}

}  // namespace Corvantis::Framework::Kernel::Expressions
