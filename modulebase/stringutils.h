#pragma once

// The small text functions that modules share. Texts are byte strings in the system's code
// page (Windows-1251): a byte at or above 0x80 is a letter, never a blank.

#include <string>

namespace Corvantis::Framework::Kernel::Utils {

// Remove, in place, the leading (trailing) bytes that the C library's isspace calls blank
// in the current locale; return the same text.
std::string& TrimLeft(std::string& text);
std::string& TrimRight(std::string& text);

// A copy without trailing blanks, tabs, carriage returns and line feeds.
std::string TrimEnd(std::string const& text);

// Byte-wise; false when the prefix (suffix) is longer than the text, true for an empty one.
bool StartsWith(std::string const& text, std::string const& prefix);
bool EndsWith(std::string const& text, std::string const& suffix);

// Every byte passed through the C library's toupper in the "C" locale: only ASCII letters
// change.
std::string ToUpper(std::string const& text);

// True when the text's first byte is first and its last byte is last (one byte can be
// both); false for an empty text.
bool CheckBounds(std::string const& text, char first, char last);

// The text is wrapped in angle brackets: "<a.b>".
inline bool IsExpression(std::string const& text) {
  return CheckBounds(text, '<', '>');
}

inline bool IsStringEmpty(std::string const& text) {
  return text.empty();
}
inline bool IsStringNotEmpty(std::string const& text) {
  return !text.empty();
}

}  // namespace Corvantis::Framework::Kernel::Utils
