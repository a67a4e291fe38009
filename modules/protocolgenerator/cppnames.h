#pragma once

// Which texts of a protocol description can stand as names in the C++ header made from it,
// and why the others cannot.
//
// Threading: pure functions over constant tables; callable from any thread.

#include <string>

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

enum class NameFault {
  None,
  // Not a C++ identifier of ASCII letters, digits and underscores that does not start with a
  // digit, or a keyword (alternative tokens such as "and" included).
  NoIdentifier,
  // A name reserved to the compiler and its library: a double underscore anywhere, or an
  // underscore and a capital letter in front. The compiler's built-in macros (__LINE__,
  // __FILE__, __COUNTER__, __DATE__, __cplusplus, _Pragma, ...) are such names.
  ReservedToTheCompiler,
  // The name of a macro that the generated header sees and that would replace it: those the
  // compiler predefines in the standard or the GNU mode the framework's headers are compiled
  // in (unix, linux, and i386 on a 32-bit x86 compiler), those of the framework's wrapper
  // header, which the generated text expands, and those of every header it includes (EOF, NULL,
  // errno, ...). A macro that stands for its own name (stdin) replaces nothing; a function-like
  // one replaces a name only where a "(" follows it.
  Macro,
};

// Where the generated header writes a name: with a "(" behind it (a function, a class whose
// constructor it declares), as a namespace, for which the name of any macro is refused (the
// outermost stands beside the C library's own names, such as the stdin a macro stands for), or
// anywhere else.
enum class NameUse { Standalone, Called, Namespace };

// Why the text cannot stand as a name where the header uses it so, or None.
NameFault NameFaultOf(std::string const& text, NameUse use = NameUse::Standalone);

// True for a text that can stand as a name anywhere, as a namespace too: NameFaultOf gives None
// for every use.
bool IsCppName(std::string const& text);

// True for a text of identifier characters only (letters, digits, "_"): what a name may be
// that the header writes only behind a prefix ("Set", "m_"), where its own first character
// and keywords do not matter.
bool IsIdentifierText(std::string const& text);

// What a refusal says of a name with the fault (not None), in the system's code page, to
// follow "Имя <what the name is> ": that it is no C++ name, or whose it is and to rename it.
std::string WhyNoName(NameFault fault);

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
