#include "modules/filesystem/pathchecks.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

// The characters that no segment holds besides the dividers ("*" is decided apart).
bool IsForbidden(char c) {
  return c == '\\' || c == '/' || c == '|' || c == '<' || c == '>' || c == ':' || c == '"' || c == '?';
}

// Whether the text is a non-empty segment; a "*" only when stars are allowed.
bool IsSegment(std::string_view text, bool starAllowed) {
  if (text.empty()) return false;
  for (char c : text)
    if (IsForbidden(c) || (c == '*' && !starAllowed)) return false;
  return true;
}

// The pieces of text between the dividers, empty ones kept.
std::vector<std::string_view> Pieces(std::string_view text, char divider) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    size_t const at = text.find(divider, start);
    pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

// One or more groups of a divider and a segment, the segments with stars when starsAllowed.
bool IsGroups(std::string_view text, char divider, bool starsAllowed) {
  if (text.empty() || text.front() != divider) return false;
  auto const pieces = Pieces(text.substr(1), divider);
  for (auto piece : pieces)
    if (!IsSegment(piece, starsAllowed)) return false;
  return true;
}

bool IsAbsolute(std::string_view path, char divider) {
  // An optional divider at the end, after at least one group.
  if (path.size() > 1 && path.back() == divider) path.remove_suffix(1);
  if (IsGroups(path, divider, false)) return true;
  // A second leading divider (a network path) or a drive.
  if (path.size() > 1 && path[0] == divider && IsGroups(path.substr(1), divider, false)) return true;
  return path.size() > 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         IsGroups(path.substr(2), divider, false);
}

// A first segment and one or more groups; stars in the groups when starsAllowed.
bool IsRelative(std::string_view path, char divider, bool starsAllowed) {
  size_t const first = path.find(divider);
  if (first == std::string_view::npos) return false;
  return IsSegment(path.substr(0, first), false) && IsGroups(path.substr(first), divider, starsAllowed);
}

int Check(std::string_view path, char divider, bool wildcardsAllowed) {
  if (IsAbsolute(path, divider)) return 1;
  if (IsRelative(path, divider, false)) return 0;
  if (IsGroups(path, divider, true)) return wildcardsAllowed ? 1 : -1;
  if (IsRelative(path, divider, true)) return wildcardsAllowed ? 0 : -1;
  return -1;
}

}  // namespace

int CheckPath(std::string const& path, bool wildcardsAllowed) {
  if (path.find("...") != std::string::npos) return -1;
  int const windows = Check(path, '\\', wildcardsAllowed);
  if (windows != -1 || path.find('/') == std::string::npos) return windows;
  return Check(path, '/', wildcardsAllowed);
}

bool CheckMask(std::string const& mask) {
  if (mask.empty()) return false;
  for (char c : mask)
    if (c == '/' || c == '|' || c == '<' || c == '>' || c == ':' || c == '"' || c == '?') return false;
  return true;
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
