#include "modules/protocolgenerator/cppnames.h"

#include <set>
#include <string_view>

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

namespace {

bool IsIdentifierCharacter(char c, bool first) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (!first && c >= '0' && c <= '9');
}

bool IsKeyword(std::string const& text) {
  static std::set<std::string_view> const keywords = {
      // C++20 keywords and alternative tokens.
      "alignas",     "alignof",   "and",        "and_eq",    "asm",      "auto",         "bitand",
      "bitor",       "bool",      "break",      "case",      "catch",    "char",         "char8_t",
      "char16_t",    "char32_t",  "class",      "compl",     "concept",  "const",        "consteval",
      "constexpr",   "constinit", "const_cast", "continue",  "co_await", "co_return",    "co_yield",
      "decltype",    "default",   "delete",     "do",        "double",   "dynamic_cast", "else",
      "enum",        "explicit",  "export",     "extern",    "false",    "float",        "for",
      "friend",      "goto",      "if",         "inline",    "int",      "long",         "mutable",
      "namespace",   "new",       "noexcept",   "not",       "not_eq",   "nullptr",      "operator",
      "or",          "or_eq",     "private",    "protected", "public",   "register",     "reinterpret_cast",
      "requires",    "return",    "short",      "signed",    "sizeof",   "static",       "static_assert",
      "static_cast", "struct",    "switch",     "template",  "this",     "thread_local", "throw",
      "true",        "try",       "typedef",    "typeid",    "typename", "union",        "unsigned",
      "using",       "virtual",   "void",       "volatile",  "wchar_t",  "while",        "xor",
      "xor_eq"};
  return keywords.count(text) != 0;
}

// Reserved wherever it stands: the compiler's own names and its built-in macros, which no list
// of definitions prints.
bool IsReservedToTheCompiler(std::string const& text) {
  return text.find("__") != std::string::npos ||
         (text.size() > 1 && text[0] == '_' && text[1] >= 'A' && text[1] <= 'Z');
}

bool IsMacro(std::string const& text) {
  static std::set<std::string_view> const macros = {
  // The macros that the framework's wrapper header (kernel/protocolwrapper.h) and all it
  // includes define, the standard library's among them (EOF, NULL, errno, INT_MAX, EINVAL,
  // ...), and those the compiler predefines, in the standard and in the GNU mode (unix,
  // linux): listed by the build from its compiler.
#include "headermacros.inc"
      // The macros of the wrapper header itself, should the list above lack them.
      "BEGIN_PROTOCOL", "END_PROTOCOL", "BEGIN_MESSAGE", "END_MESSAGE", "ARGUMENT", "ENUM", "FLAG", "STRUCT",
      "ALIAS", "BEGIN_WRAPPER", "END_WRAPPER", "BEGIN_IMPLEMENTATION", "END_IMPLEMENTATION", "FAIL_IF",
      // What the GNU modes of a 32-bit x86 compiler predefine beside unix and linux.
      "i386"};
  return macros.count(text) != 0;
}

}  // namespace

NameFault NameFaultOf(std::string const& text) {
  if (text.empty()) return NameFault::NoIdentifier;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!IsIdentifierCharacter(text[i], i == 0)) return NameFault::NoIdentifier;
  if (IsKeyword(text)) return NameFault::NoIdentifier;
  if (IsReservedToTheCompiler(text)) return NameFault::ReservedToTheCompiler;
  if (IsMacro(text)) return NameFault::Macro;
  return NameFault::None;
}

bool IsCppName(std::string const& text) {
  return NameFaultOf(text) == NameFault::None;
}

std::string WhyNoName(NameFault fault) {
  switch (fault) {
    case NameFault::ReservedToTheCompiler:
      return "зарезервировано за компилятором (два подчеркивания подряд "
             "или подчеркивание и заглавная буква в начале): переименуйте его";
    case NameFault::Macro:
      return "совпадает с именем макроса, который компилятор видит в сгенерированном заголовке: "
             "переименуйте его";
    default:
      return "не является допустимым именем C++";
  }
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
