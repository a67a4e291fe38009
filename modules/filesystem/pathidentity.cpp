/*
 * Answers questions of path identity in two ways: presence and link tests look at the name itself
 * through lstat, while containment and root tests compare the texts that ResolvedPath builds.
 * Nothing is cached, so an answer holds only for the moment of the call.
 */
#include "modules/filesystem/pathidentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/paths.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

// realpath of an existing path, or the empty text.
std::string RealPath(std::string const& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

std::string WorkingDirectory() {
  std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
  // Without a readable working directory, relative paths start at the root.
  return folder ? std::string(folder.get()) : std::string("/");
}

// The path without a "/" at its end, unless it is the root.
std::string WithoutTrailingDivider(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

bool PathIsPresent(std::string const& path) {
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool IsSymbolicLink(std::string const& path) {
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string ResolvedPath(std::string const& path) {
  std::string absolute = !path.empty() && path[0] == '/' ? path : WorkingDirectory() + "/" + path;
  absolute = WithoutTrailingDivider(Paths::Canonicalize(absolute));
  // The longest existing prefix is resolved; what follows it does not exist yet.
  std::string head = absolute, tail;
  // Each failed round moves the last component from head to tail. If only /a exists and links to
  // /r, "/a/b/c" leaves head "/a" and tail "b/c", giving "/r/b/c". An emptied head is tried as
  // "/".
  for (;;) {
    std::string const real = RealPath(head.empty() ? "/" : head);
    if (!real.empty()) {
      std::string joined = tail.empty() ? real : (real == "/" ? real + tail : real + "/" + tail);
      return WithoutTrailingDivider(Paths::Canonicalize(joined));
    }
    size_t const slash = head.rfind('/');
    if (slash == std::string::npos || head.size() <= 1) return absolute;
    std::string const last = head.substr(slash + 1);
    tail = tail.empty() ? last : last + "/" + tail;
    head = head.substr(0, slash);
  }
}

bool IsSameOrInside(std::string const& inner, std::string const& outer) {
  std::string const in = ResolvedPath(inner), out = ResolvedPath(outer);
  if (in == out) return true;
  // The closing divider keeps "/a/bc" from counting as inside "/a/b"; the root already ends in
  // one.
  std::string const prefix = out == "/" ? out : out + "/";
  return in.compare(0, prefix.size(), prefix) == 0;
}

bool IsRootFolder(std::string const& path) {
  // An empty path would otherwise resolve to the working directory, which may be the root.
  return !path.empty() && ResolvedPath(path) == "/";
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
