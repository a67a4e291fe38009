#pragma once

// Turns the keywords of declarative texts into enumeration values through a fixed table.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>

namespace Corvantis::Framework::Kernel {

// Names compare byte for byte: case matters and nothing is trimmed. Built once from a
// constant table and only read afterwards, so look-ups need no lock.
template <class E, E Fallback>
class IdentifierParser {
 public:
  template <size_t N>
  explicit IdentifierParser(std::pair<char const*, E> const (&table)[N]) {
    Add(table);
  }

  // A name that occurs twice keeps its first value.
  template <size_t N>
  void Add(std::pair<char const*, E> const (&table)[N]) {
    for (auto const& entry : table) names.emplace(entry.first, entry.second);
  }

  E Recognize(std::string const& name, E otherwise) const {
    auto found = names.find(name);
    return found == names.end() ? otherwise : found->second;
  }

  E Recognize(char const* name, E otherwise) const { return Recognize(std::string(name), otherwise); }

  E operator[](std::string const& name) const { return Recognize(name, Fallback); }

 private:
  std::unordered_map<std::string, E> names;
};

}  // namespace Corvantis::Framework::Kernel
