#pragma once

// Filling a text template: every marker, a variable's name between two percent signs, is
// replaced by the variable's value. Pure functions, safe on any thread.

#include <map>
#include <string>
#include <string_view>

namespace Corvantis::Framework::Kernel::TextFormatter {

// The variables by marker ("%" + name + "%"), names compared byte by byte.
using Variables = std::map<std::string, std::string, std::less<>>;

// The marker of the variable name.
std::string MarkerOf(std::string_view name);

// The template with its markers filled, scanning left to right: from a "%" to the next "%"
// is a marker; a known one is replaced by its value, which is never scanned again, and the
// scan goes on behind it; an unknown one stays, and its closing "%" may open the next marker.
// A "%" with no further "%" behind it, and the text after it, stay as they are.
std::string FillTemplate(std::string_view templateText, Variables const& variables);

}  // namespace Corvantis::Framework::Kernel::TextFormatter
