#pragma once

// Splitting of registry paths: names separated by "/" or "\" in any mix.

#include <string_view>

namespace Corvantis::Framework::Kernel {

struct RegistryPathStep {
  std::string_view root;
  // What follows the separator after root; may be empty ("a/" names the child "" of a).
  std::string_view rest;
  // False when the path is one name.
  bool hasRest = false;
};

inline bool IsRegistryPathSeparator(char c) {
  return c == '/' || c == '\\';
}

// Leading separators are dropped; root ends at the next separator. An empty path, or one of
// separators only, is the one empty name. Gives the same split as Utils::GetRootAndRelative
// without copying the texts.
inline RegistryPathStep SplitRegistryPath(std::string_view path) {
  size_t start = 0;
  while (start < path.size() && IsRegistryPathSeparator(path[start])) ++start;
  path.remove_prefix(start);
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsRegistryPathSeparator(path[i])) return {path.substr(0, i), path.substr(i + 1), true};
  }
  return {path, {}, false};
}

}  // namespace Corvantis::Framework::Kernel
