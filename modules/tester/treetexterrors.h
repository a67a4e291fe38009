#pragma once

// The tester's text for a TreeText parse result, followed by the parser's own message.
//
// Threading: a plain function.

#include <string>

namespace Corvantis::Framework::Kernel::Tester {

// code: the hive's parse result (1 DuplicateKey, 2 HierarchyError, 3 ValueError).
std::string FormatTreeTextParserError(int code, char const* parserMessage);

}  // namespace Corvantis::Framework::Kernel::Tester
