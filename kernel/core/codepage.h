#pragma once

// The system's code page, Windows-1251, beside UTF-8. The system's texts (messages, TreeText
// files, console lines) are Windows-1251 bytes; source code, and so every C++ header the
// system writes, is UTF-8. These functions carry text across that border.
//
// Threading: pure functions; callable from any thread.

#include <optional>
#include <string>
#include <string_view>

namespace Corvantis::Framework::Kernel::CodePage {

// The UTF-8 form of Windows-1251 text. ASCII bytes stay as they are, so escape sequences pass
// unchanged; the one byte that Windows-1251 leaves undefined (0x98) becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view text);

// Whether text is well-formed UTF-8: no stray continuation byte, no sequence cut short, no
// overlong form, no surrogate and nothing above U+10FFFF. ASCII text is UTF-8.
bool IsUtf8(std::string_view text);

// The Windows-1251 form of UTF-8 text; nullopt when the text is not well-formed UTF-8 or
// holds a character that Windows-1251 does not have.
std::optional<std::string> Utf8ToCp1251(std::string_view text);

// The Windows-1251 form of UTF-8 text for showing it: a character that Windows-1251 does not
// have, and a byte that belongs to no well-formed character, become "?".
std::string Utf8ToCp1251ForDisplay(std::string_view text);

// The bytes of a u8 literal as an ordinary string: text that stays UTF-8 whatever code page
// the build gives ordinary literals.
inline std::string Utf8(char8_t const* text) {
  return reinterpret_cast<char const*>(text);
}

}  // namespace Corvantis::Framework::Kernel::CodePage
