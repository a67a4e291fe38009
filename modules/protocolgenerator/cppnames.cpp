#include "modules/protocolgenerator/cppnames.h"

#include <map>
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

// What a macro replaces: every use of its name, none (it stands for its own name, as stdin
// does, and names a declaration of the headers beside it), or a name with a "(" behind it.
enum class MacroKind { Replacing, OwnName, Called };

bool IsMacro(std::string const& text, NameUse use) {
  static std::map<std::string_view, MacroKind> const macros = {
  // The macros that the framework's wrapper header (kernel/protocolwrapper.h) and all it
  // includes define, the standard library's among them (EOF, NULL, errno, INT_MAX, EINVAL,
  // stdin, offsetof, ...), and those the compiler predefines, in the standard and in the GNU
  // mode (unix, linux): listed by the build from its compiler, each with its kind.
#include "headermacros.inc"
      // The macros of the wrapper header itself, should the list above lack them.
      {"BEGIN_PROTOCOL", MacroKind::Called},
      {"END_PROTOCOL", MacroKind::Called},
      {"BEGIN_MESSAGE", MacroKind::Called},
      {"END_MESSAGE", MacroKind::Called},
      {"ARGUMENT", MacroKind::Called},
      {"ENUM", MacroKind::Called},
      {"FLAG", MacroKind::Called},
      {"STRUCT", MacroKind::Called},
      {"ALIAS", MacroKind::Called},
      {"BEGIN_WRAPPER", MacroKind::Called},
      {"END_WRAPPER", MacroKind::Called},
      {"BEGIN_IMPLEMENTATION", MacroKind::Called},
      {"END_IMPLEMENTATION", MacroKind::Called},
      {"FAIL_IF", MacroKind::Called}};
  auto const found = macros.find(text);
  if (found == macros.end()) return false;
  switch (use) {
    case NameUse::Standalone:
      return found->second == MacroKind::Replacing;
    case NameUse::Called:
      return found->second != MacroKind::OwnName;
    case NameUse::Namespace:
      return true;
  }
  return true;
}

}  // namespace

bool IsIdentifierText(std::string const& text) {
  for (char c : text)
    if (!IsIdentifierCharacter(c, false)) return false;
  return !text.empty();
}

NameFault NameFaultOf(std::string const& text, NameUse use) {
  if (text.empty()) return NameFault::NoIdentifier;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!IsIdentifierCharacter(text[i], i == 0)) return NameFault::NoIdentifier;
  if (IsKeyword(text)) return NameFault::NoIdentifier;
  if (IsReservedToTheCompiler(text)) return NameFault::ReservedToTheCompiler;
  if (IsMacro(text, use)) return NameFault::Macro;
  return NameFault::None;
}

bool IsCppName(std::string const& text) {
  return NameFaultOf(text, NameUse::Namespace) == NameFault::None;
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
