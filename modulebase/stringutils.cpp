#include "modulebase/stringutils.h"

#include <algorithm>
#include <cctype>

namespace Corvantis::Framework::Kernel::Utils {

namespace {
// isspace takes the byte as unsigned char: a Cyrillic byte held in a signed char is negative,
// which the C library does not accept.
bool IsBlank(char byte) {
  return std::isspace(static_cast<unsigned char>(byte)) != 0;
}
}  // namespace

std::string& TrimLeft(std::string& text) {
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), IsBlank));
  return text;
}

std::string& TrimRight(std::string& text) {
  text.erase(std::find_if_not(text.rbegin(), text.rend(), IsBlank).base(), text.end());
  return text;
}

std::string TrimEnd(std::string const& text) {
  std::string::size_type const last = text.find_last_not_of(" \n\r\t");
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

bool StartsWith(std::string const& text, std::string const& prefix) {
  return prefix.size() <= text.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(std::string const& text, std::string const& suffix) {
  return suffix.size() <= text.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string ToUpper(std::string const& text) {
  std::string upper = text;
  // Only ASCII letters change: the bytes of the system's code page above 0x7F stay, whatever
  // locale the process runs in.
  for (char& byte : upper)
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  return upper;
}

bool CheckBounds(std::string const& text, char first, char last) {
  return !text.empty() && text.front() == first && text.back() == last;
}

}  // namespace Corvantis::Framework::Kernel::Utils
