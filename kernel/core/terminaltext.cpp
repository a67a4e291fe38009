/*
 * Turns Windows-1251 text into UTF-8 for a UTF-8 terminal on standard output and copies it
 * unchanged for other streams. ForStream asks StandardOutputIsUtf8Terminal, which joins isatty
 * with the code set of the environment's locale. The first call fixes that static answer, so a
 * later redirection or locale change goes unnoticed.
 */
#include "kernel/core/terminaltext.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cctype>

namespace Corvantis::Framework::Kernel::TerminalText {
namespace {

bool EnvironmentReadsUtf8() {
  // The process's own locale stays as it is: a locale of the environment is made for the
  // question only.
  locale_t const environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (environment == static_cast<locale_t>(0)) return false;
  bool const utf8 = IsUtf8CodeSet(nl_langinfo_l(CODESET, environment));
  // Freed after the comparison, because the string from nl_langinfo_l may belong to the locale.
  freelocale(environment);
  return utf8;
}

}  // namespace

bool IsUtf8CodeSet(char const* codeSet) {
  if (!codeSet) return false;
  std::string letters;
  for (char const* c = codeSet; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c)))
      letters += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  // "UTF-8" is reduced to "utf8" and matches; "UTF-16" becomes "utf16" and does not.
  return letters == "utf8";
}

bool StandardOutputIsUtf8Terminal() {
  static bool const answer = isatty(STDOUT_FILENO) == 1 && EnvironmentReadsUtf8();
  return answer;
}

std::string ForStream(std::FILE* stream, std::string_view text) {
  if (stream == stdout && StandardOutputIsUtf8Terminal()) return Cp1251ToUtf8(text);
  return std::string(text);
}

}  // namespace Corvantis::Framework::Kernel::TerminalText
