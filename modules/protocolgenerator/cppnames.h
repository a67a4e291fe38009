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
  // The name of a macro that the generated header sees: those the compiler predefines in both
  // the standard and the GNU modes the framework's headers are compiled in (unix, linux, and
  // i386 on a 32-bit x86 compiler), those of the framework's wrapper header, which the generated
  // text expands, and those of every header it includes (EOF, NULL, errno, ...).
  Macro,
};

// Why the text cannot stand as a name, or None.
NameFault NameFaultOf(std::string const& text);

// True for a text that can stand as a name: NameFaultOf gives None.
bool IsCppName(std::string const& text);

// What a refusal says of a name with the fault (not None), in the system's code page, to
// follow "Имя <what the name is> ": that it is no C++ name, or whose it is and to rename it.
std::string WhyNoName(NameFault fault);

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
