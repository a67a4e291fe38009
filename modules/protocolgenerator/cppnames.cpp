#include "modules/protocolgenerator/cppnames.h"

#include <set>
#include <string_view>

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

namespace {

bool IsIdentifierCharacter(char c, bool first) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (!first && c >= '0' && c <= '9');
}

bool IsReserved(std::string const& text) {
  static std::set<std::string_view> const reserved = {
      // C++20 keywords and alternative tokens.
      "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
      "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval",
      "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype",
      "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern",
      "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
      "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public",
      "register", "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
      "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true",
      "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
      "wchar_t", "while", "xor", "xor_eq",
      // The macros of kernel/protocolwrapper.h.
      "BEGIN_PROTOCOL", "END_PROTOCOL", "BEGIN_MESSAGE", "END_MESSAGE", "ARGUMENT", "ENUM", "FLAG", "STRUCT",
      "ALIAS", "BEGIN_WRAPPER", "END_WRAPPER", "BEGIN_IMPLEMENTATION", "END_IMPLEMENTATION", "FAIL_IF"};
  return reserved.count(text) != 0;
}

// The macros of the headers that the generated header includes (kernel/protocolwrapper.h and
// all it includes, the standard library's among them: EOF, NULL, errno, INT_MAX, EINVAL, ...),
// listed by the build from its compiler.
bool IsHeaderMacro(std::string const& text) {
  static std::set<std::string_view> const macros = {
#include "headermacros.inc"
  };
  return macros.count(text) != 0;
}

}  // namespace

bool IsCppName(std::string const& text) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!IsIdentifierCharacter(text[i], i == 0)) return false;
  return !IsReserved(text) && !IsHeaderMacro(text);
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
