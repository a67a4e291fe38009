#pragma once

// Which texts of a protocol description can stand as names in the C++ header made from it.
//
// Threading: pure functions over constant tables; callable from any thread.

#include <string>

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

// True for a C++ identifier of ASCII letters, digits and underscores that does not start with
// a digit and is neither a keyword (alternative tokens such as "and" included) nor the name of
// a macro that the generated header sees: those of the framework's wrapper header, which the
// generated text expands, and those of every header it includes (EOF, NULL, errno, ...).
bool IsCppName(std::string const& text);

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
