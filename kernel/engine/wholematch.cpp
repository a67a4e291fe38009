#include "kernel/engine/wholematch.h"

#include <optional>
#include <regex>

namespace Corvantis::Framework::Kernel {

bool MatchesWhole(std::string const& pattern, std::string const& text) {
  // The standard library's default matcher recurses once per character of the text, so a
  // long message text would overflow the stack. Its polynomial matcher (an extension of the
  // library this kernel is built with) walks the text in a loop and accepts the same texts;
  // it only refuses back-references.
  std::optional<std::regex> flat;
  try {
    flat.emplace(pattern, std::regex::ECMAScript | std::regex_constants::__polynomial);
  } catch (std::regex_error const&) {
  }
  if (flat) return std::regex_match(text, *flat);
  std::regex const expression(pattern, std::regex::ECMAScript);
  if (text.size() > MaxBackReferenceText) throw std::regex_error(std::regex_constants::error_stack);
  return std::regex_match(text, expression);
}

}  // namespace Corvantis::Framework::Kernel
