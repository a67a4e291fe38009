/*
 * Looks up spans and failures by object address alone, and turns byte offsets into line numbers
 * through a table that SetText must build first.
 */
#include "kernel/formats/treetextsourcemap.h"

#include <algorithm>

namespace Corvantis::Framework::Kernel {

void TreeTextSourceMap::SetText(std::string const& text) {
  lineStarts.assign(1, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A final LF adds a start equal to the text's size.
    if (text[i] == '\n') lineStarts.push_back(i + 1);
  }
}

TreeTextKeySpan const* TreeTextSourceMap::Find(IRegistryKey const* key) const {
  auto const found = spans.find(key);
  return found == spans.end() ? nullptr : &found->second;
}

std::size_t const* TreeTextSourceMap::FailureOf(IRegistryHive const* hive) const {
  auto const found = failures.find(hive);
  return found == failures.end() ? nullptr : &found->second;
}

std::size_t TreeTextSourceMap::LineOf(std::size_t offset) const {
  auto const after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
  return static_cast<std::size_t>(after - lineStarts.begin());
}

}  // namespace Corvantis::Framework::Kernel
