#pragma once

// The name tables of the expression languages call a function by the value that its name
// stands for; this builds such a table, an array indexed by those values, from the pairs of a
// value and its call, at compile time.
//
// Threading: the tables are constants.

#include <array>
#include <cstddef>
#include <utility>

namespace Corvantis::Framework::Kernel::Expressions {

// An array of Size calls; the call of each pair at the index of its value, null where no pair
// names the index. A value of Size or more, or one that two pairs name, does not compile.
template <size_t Size, class Value, class Call, size_t Count>
constexpr std::array<Call, Size> FunctionTable(std::pair<Value, Call> const (&entries)[Count]) {
  std::array<Call, Size> table{};
  std::array<bool, Size> named{};
  for (auto const& [value, call] : entries) {
    auto const index = static_cast<size_t>(value);
    if (named.at(index)) throw "two calls for one value";
    named[index] = true;
    table[index] = call;
  }
  return table;
}

}  // namespace Corvantis::Framework::Kernel::Expressions
