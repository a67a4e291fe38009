/*
 * Puts a fixed prefix chosen by the parse result before the parser's own text; a null
 * parserMessage adds nothing, since a null pointer cannot be appended to a std::string.
 */
#include "modules/tester/treetexterrors.h"

namespace Corvantis::Framework::Kernel::Tester {

std::string FormatTreeTextParserError(int code, char const* parserMessage) {
  std::string text;
  switch (code) {
    case 1:
      text = "TreeText Parser Error : DuplicateKey. ";
      break;
    case 2:
      text = "TreeText Parser Error : HierarchyError. ";
      break;
    case 3:
      text = "TreeText Parser Error : ValueError. ";
      break;
    // Also taken for 0 and negative codes.
    default:
      text = "TreeText Parser Error : Unknown Error (parser incompatibility). ";
  }
  return text + (parserMessage ? parserMessage : "");
}

}  // namespace Corvantis::Framework::Kernel::Tester
