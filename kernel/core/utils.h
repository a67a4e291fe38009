#pragma once

// Text and number helpers shared by every deliverable. Texts are byte strings; nothing here
// interprets a code page.

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Corvantis::Framework::Kernel {

// Hexadecimal digit values by byte (read as unsigned): 0 to 15 for a digit, -1 otherwise.
extern signed char const HexDigitValues[256];

// Parses a non-negative decimal number with the results of a 32-bit long: values beyond
// the 32-bit range fail and leave the clamped limit in value.
bool StrToLong(char const* text, long& value);

// Text read as the C library's strtol reads it with base 10 and a 32-bit long: leading white
// space, an optional sign, digits up to the first other character; no digit gives 0, and a
// number beyond the 32-bit range gives the limit it passes.
int32_t Strtol32(std::string const& text);

namespace Utils {

// The complete printf-style text, of any length.
std::string FormatString(char const* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatString(char const* format, va_list arguments) __attribute__((format(printf, 1, 0)));

// With count all bits set: formats when the text and its zero fit into size bytes and returns
// its length; else writes what fits, zero-terminated, and returns -1. Any other count is plain
// vsnprintf. The arguments are read from a copy, so the caller's list stays usable.
int vsnprintf_s(char* buffer, unsigned int size, unsigned int count, char const* format, va_list arguments)
    __attribute__((format(printf, 4, 0)));

// Without leading and trailing space, LF, CR and tab.
std::string Trim(std::string const& text);
// The same part of text, not copied.
std::string_view TrimmedView(std::string_view text);

// Every occurrence of what replaced by with, left to right; inserted text is not searched.
std::string ReplaceAll(std::string const& text, std::string const& what, std::string const& with);
std::string ReplaceAll(char const* text, char const* what, char const* with);

// The non-empty pieces between separators, read up to the first zero byte.
std::vector<std::string> Split(std::string const& text, char separator);

// The items of a comma-separated argument list, read up to the first zero byte; quotes, <...>
// and {...} are kept whole.
std::vector<std::string> ParseInstructions(std::string const& text);
// The same items as parts of text, not copied: valid while text is.
std::vector<std::string_view> InstructionViews(std::string_view text);

// Copies text into this thread's export buffer; valid until this thread's next call.
char const* ExportLocal(std::string const& text);

// Splits at the last "/". Without any "/", both receive the whole path.
void ExtractPath(std::string const& path, std::string& directory, std::string& name);

// True for a non-empty text of the digits 0 to 9 only.
bool IsNumber(std::string const& text);

// Splits a registry path after its first name (separators "/" and "\"); true when a further
// part follows that name.
bool GetRootAndRelative(std::string const& path, std::string& root, std::string& relative);

// The value of one hexadecimal digit; std::bad_cast for any other character.
int hex2nibble(char character);

// Appends the bytes of an even-length hexadecimal text; see the definition for failures.
bool FromHex(std::string const& text, std::vector<unsigned char>& bytes);

void byteToHexAppend(unsigned char byte, std::string& text);
std::string ToHex(std::vector<unsigned char> const& bytes);
std::string ToHex(unsigned char byte);
// Low byte first, then high byte: 0x1234 gives "3412".
std::string ToHex(unsigned short value);

// Packed BCD, most significant byte first.
int BcdToInt(std::vector<unsigned char> const& bytes);

// Appends length in the definite form of ASN.1 BER/DER.
void EncodeLength(std::vector<unsigned char>& bytes, unsigned int length);

}  // namespace Utils
}  // namespace Corvantis::Framework::Kernel
