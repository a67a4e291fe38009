#pragma once

// Whole-text matching of regular expressions that stays within a thread's stack.

#include <cstddef>
#include <string>

namespace Corvantis::Framework::Kernel {

// The longest text that a pattern with back-references is matched against: such patterns
// need the recursive matcher, whose depth grows with the text.
inline constexpr size_t MaxBackReferenceText = 1024;

// Whether text matches pattern (ECMAScript grammar) as a whole. Throws std::regex_error for a
// pattern that does not compile, with the compiler's own error, and for a pattern with
// back-references over a text longer than MaxBackReferenceText.
bool MatchesWhole(std::string const& pattern, std::string const& text);

}  // namespace Corvantis::Framework::Kernel
